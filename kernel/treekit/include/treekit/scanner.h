// Table-driven scanner engine: the run time of generated scanners.
//
// A generated scanner is a word table, a class table and a rule dispatcher. The engine
// follows the tables over characters from a read function, remembers the accepting rules
// it passes and returns the rule of the longest match. Its state is process-wide and read
// and written directly by generated code; one scan runs at a time.
#pragma once

#include <vmcore/cio.h>

// Returns the next character (0 to 255), 0 at the end of the input.
typedef int (*Klean_ReadFunc)(void);

// Positions of the current token, written by the generated token function.
typedef struct Klean_TokenS {
  int unused;
  CIO_PositionS start;      // where the token starts
  CIO_PositionS scanStart;  // where the scan for it began, before skipped layout and comments
} Klean_TokenS;

// Request flags of yylflags, set by rule actions for the next scan.
enum { KLEAN_MORE = 1, KLEAN_REJECT = 2 };

// Accept-list entry bits of the word table.
enum { KLEAN_RULE_MASK = 0x1fff, KLEAN_BOL = 0x2000, KLEAN_TAIL = 0x4000, KLEAN_HEAD = 0x8000 };

extern char* yytext;         // matched text (and the characters read beyond it)
extern int yyleng;           // length of the match
extern char* yyetext;        // one past the last character read by the last scan
extern int yylflags;         // KLEAN_MORE / KLEAN_REJECT for the next scan
extern int yylstart;         // current start condition
extern int yyprevious;       // last character of the previous match (10 at a parse start)
extern CIO_InputP yystream;  // character input of the current parse
extern Klean_TokenS yytoken;
extern int kleanDebug;  // non-zero: KleanDParse prints its trace

// Runs the tables: rule number of the longest match, 0 at end of input with nothing
// matched, -1 when no rule matched (one character consumed) or memory ran out.
int RovazArida(const unsigned short* words, const unsigned char* classes, Klean_ReadFunc read);
// The same engine, tracing on standard output while kleanDebug is set.
int KleanDParse(const unsigned short* words, const unsigned char* classes, Klean_ReadFunc read);

// Reads the next character of yystream (0 to 255); the engine reads with it inline.
int Klean_ReadStream(void);

int yywrap(void);     // 1: end of input is final
int yyKlInput(void);  // next character of the standard input, pushed-back ones first
void yyKlUnput(int ch);

// Keyword lookup of yytext/yyleng: texts[L-1] holds the keywords of length L back to back,
// sorted by first character; firstCodes[L-1] is the code of the first of them minus one.
// Returns the keyword's code or -1.
int Parser_SearchTable(const char* const* texts, const int* firstCodes, int longest);
// The same, where a character of yytext also matches the keyword's character plus 32.
int Parser_SearchITable(const char* const* texts, const int* firstCodes, int longest);
// Lookup of yytext in a table as the ZIROR compiler writes it (<name>tab, <name>ind, <name>max):
// texts of length L begin at the ind[L-1]-th text, and the n-th text (from 1) has the code
// zero + n. Returns the code or -1.
int Parser_SearchCountedTable(const char* const* texts, const int* ind, int longest, int zero);

// In-place edits of the matched text, keeping yyleng right.
void Parser_DelLeft(int n);
void Parser_DelRight(int n);
void Parser_DelFirst(int ch);
void Parser_DelChar(int ch);
void Parser_SubstChar(int from, int to);
void Parser_AdjustChar(int ch);
void Parser_UpperCase(void);
void Parser_LowerCase(void);
