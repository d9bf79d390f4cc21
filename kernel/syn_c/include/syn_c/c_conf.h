// Dialect configurations: what each word of a C or C++ source is for the scanner (storage
// class, type specifier, qualifier, access specifier, the kinds of syntax macros, directives
// read as comments). Two built-in dialects, configuration files that add to or replace them,
// and one current configuration that the scanner queries.
#pragma once

#include <cstdio>

#include <vmcore/cio.h>
#include <vmcore/exception.h>
#include <vmcore/list.h>

// A configuration: words indexed by length; slot i holds the entries of words of i + 1
// characters in the order they were added (null until such a word is added).
struct C_ConfS {
  int maxLength;
  TListS** byLength;
};
typedef C_ConfS* C_ConfP;

struct C_ConfEntryS {
  char* word;  // the configuration's own copy
  int kind;    // 1 .. 31
};
typedef C_ConfEntryS* C_ConfEntryP;

// Iteration record owned by the caller; length stays above 0 while it stands on an entry.
struct C_ConfCursorS {
  C_ConfP conf;
  int length;
  int left;   // entries of the current length still to give
  int place;  // index of the current entry in its length's list
};
typedef C_ConfCursorS* C_ConfCursorP;

// Kinds; their names are C_ConfTypeNames[kind].
enum {
  C_CONF_NOT_DEFINED = 0,
  C_CONF_STORAGE_CLASS = 1,
  C_CONF_TYPE_SPECIFIER = 2,
  C_CONF_TYPE_QUALIFIER = 3,
  C_CONF_TYPE_NAME = 4,
  C_CONF_IDENTIFIER = 5,
  C_CONF_ACCESS_SPECIFIER = 6,
  C_CONF_STRING_MACRO = 7,
  C_CONF_EXPRESSION_MACRO = 8,
  C_CONF_STATEMENT_MACRO = 9,
  C_CONF_DECLARATION_MACRO = 10,
  C_CONF_TYPE_MACRO = 11,
  C_CONF_OPEN_BLOCK_MACRO = 12,
  C_CONF_CLOSE_BLOCK_MACRO = 13,
  C_CONF_OPEN_LOOP_MACRO = 14,
  C_CONF_CLOSE_LOOP_MACRO = 15,
  C_CONF_STRING_FUNC_MACRO = 16,
  C_CONF_EXPRESSION_FUNC_MACRO = 17,
  C_CONF_STATEMENT_FUNC_MACRO = 18,
  C_CONF_DECLARATION_FUNC_MACRO = 19,
  C_CONF_TYPE_FUNC_MACRO = 20,
  C_CONF_IDENTIFIER_FUNC_MACRO = 21,
  C_CONF_OPEN_BLOCK_FUNC_MACRO = 22,
  C_CONF_CLOSE_BLOCK_FUNC_MACRO = 23,
  C_CONF_OPEN_LOOP_FUNC_MACRO = 24,
  C_CONF_CLOSE_LOOP_FUNC_MACRO = 25,
  C_CONF_COMMENT_MACRO = 26,
  C_CONF_COMMENT_FUNC_MACRO = 27,
  C_CONF_COMMENT_LINE_MACRO = 28,
  C_CONF_SQL_MACRO_START = 29,
  C_CONF_SQL_MACRO_TYPE = 30,
  C_CONF_PP_AS_COMMENT = 31,
  C_CONF_KIND_COUNT = 32
};

// The 32 kind names by value, then null.
extern const char* const C_ConfTypeNames[33];
// "EMPTY", "ANSI_C", "C++", then null.
extern const char* const C_PredefConfsString[4];
// The built-in configurations in the same order ("EMPTY" is null); filled by C_InitConf.
extern C_ConfP C_PredefConfs[3];

// Raised for unknown and malformed configuration files; its text is the message.
EXCEPTION_DECLARE(EX_C_CONF_PARSE);

void C_InitConf();
C_ConfP C_CreateConf();
C_ConfP C_CopyConf(C_ConfP conf);
// Kind 1-31 adds the word or changes its kind; kind 0 removes it.
void C_ConfSetType(C_ConfP conf, const char* word, int kind);
// The word's kind; a word without a kind, or configured as %IDENTIFIER, answers
// C_CONF_TYPE_NAME when the type-name tables know it as a type name.
int C_ConfGetType(C_ConfP conf, const char* word);
void C_ConfEmpty(C_ConfP conf);
void C_ConfDestroy(C_ConfP conf);
C_ConfP C_SetCurrentConf(C_ConfP conf);
C_ConfP C_GetCurrentConf();
int C_CurrentConfGetType(const char* word);

// Iteration: by decreasing word length, then in the order words were added.
C_ConfEntryP C_Conf_First(C_ConfP conf, C_ConfCursorS* cursor);
C_ConfEntryP C_Conf_Next(C_ConfCursorS* cursor);

// Reads a configuration file; a syntax error raises EX_C_CONF_PARSE and leaves the
// configuration as it was.
void C_ConfRead(C_ConfP conf, CIO_InputP input);
void C_ConfWrite(C_ConfP conf, FILE* file);
// Reads the named file (else data/syn_c++/<name> of the installation) into a new
// configuration and makes it current. A syntax error is reported through the message output
// and the configuration is returned as it was before reading, not current.
C_ConfP C_OpenConf(const char* name);
