// Lexer kit: hand-written tokenizers over character inputs, with include stacking and
// readers that give back everything they read when they do not match.
#pragma once

#include <cstdint>

#include "vmcore/cio.h"
#include "vmcore/list.h"
#include "vmcore/membuf.h"

struct CLex_LexerS;
typedef CLex_LexerS* CLex_LexerP;

typedef int (*CLex_FunctionF)(CLex_LexerP lexer);

// Most readers a table may hold after its three fixed slots; the list ends at the first null.
constexpr int CLEX_MAX_READERS = 13;

// The client's operation table. CLex_GetToken numbers the slots from skipSpaces (0), so the
// first reader answers 3.
struct CLex_OpsS {
  CLex_FunctionF skipSpaces;
  CLex_FunctionF skipComments;
  CLex_FunctionF endOfToken;
  CLex_FunctionF readers[CLEX_MAX_READERS];
};
typedef const CLex_OpsS* CLex_OpsP;

struct CLex_LexerS {
  TListS inputs;     // include stack of CIO_InputP, last included on top
  CIO_InputP input;  // current input
  char* separators;  // owned copy from the default space (strlen + 1), or null
  char* text;        // last token, NUL-terminated (token.data)
  char* value;       // string value of the last token (content of a quoted string)
  int32_t ivalue;
  double dvalue;
  MemBufS token;    // every character read through the lexer
  MemBufS content;  // content of the last quoted string
  CLex_OpsP ops;
};

CLex_LexerP CLex_Open(CIO_InputP input, CLex_OpsP ops);
void CLex_Close(CLex_LexerP lexer);
// As CLex_Close, but the current input is left to the caller.
void CLex_Detach(CLex_LexerP lexer);
void CLex_Include(CLex_LexerP lexer, CIO_InputP input);

int CLex_Input(CLex_LexerP lexer);
void CLex_Unput(CLex_LexerP lexer, int character);
void CLex_UnputBuf(CLex_LexerP lexer);

int CLex_SkipSpaces(CLex_LexerP lexer);
void CLex_SkipNullTokens(CLex_LexerP lexer);
int CLex_CheckEnd(CLex_LexerP lexer);
int CLex_CheckSeparator(CLex_LexerP lexer);
int CLex_GetChar(CLex_LexerP lexer);
int CLex_CheckOperator(CLex_LexerP lexer, const char* text);
int CLex_CheckIOperator(CLex_LexerP lexer, const char* text);
int CLex_CheckKeyword(CLex_LexerP lexer, const char* word);
int CLex_CheckIKeyword(CLex_LexerP lexer, const char* word);
// Slot number of the reader that matched (3 for the first), 0 when none did, -1 at the end.
int CLex_GetToken(CLex_LexerP lexer);

int CLex_GetSpaces(CLex_LexerP lexer);
int CLex_GetNone(CLex_LexerP lexer);
int CLex_GetCSymbol(CLex_LexerP lexer);
int CLex_GetQString(CLex_LexerP lexer);
int CLex_GetDQString(CLex_LexerP lexer);
int CLex_GetCChar(CLex_LexerP lexer);
int CLex_GetInteger(CLex_LexerP lexer);
int CLex_GetFloat(CLex_LexerP lexer);
int CLex_GetDate(CLex_LexerP lexer);
// -1 for a comment that the input ends inside.
int CLex_GetCComment(CLex_LexerP lexer);
int CLex_GetAdaComment(CLex_LexerP lexer);

// Whether the next symbols are exactly the words (texts), in order. The words matched are
// given back as text, each followed by one blank.
int CheckCommandEnd(CLex_LexerP lexer, TListS* words);
