// Scanner of the C and C++ parsers: turns a source into parser tokens, reading directive
// lines, comments and configured macros itself (no preprocessing is done).
#pragma once

#include <vmcore/cio.h>

// Token codes of the two parsers (C_<name> and Cxx_<name>), in the order of their lists.
enum C_TokenCode {
  C_TOKEN_BEFORE_FIRST = 256,
#define TOK(n) C_##n,
#define KW(n, t) C_##n,
#define ENTRY(n, t) C_##n,
#include "../../scanner/c_tokens.def"
#undef TOK
#undef KW
#undef ENTRY
};

enum Cxx_TokenCode {
  Cxx_TOKEN_BEFORE_FIRST = 256,
#define TOK(n) Cxx_##n,
#define KW(n, t) Cxx_##n,
#define ENTRY(n, t) Cxx_##n,
#include "../../scanner/cxx_tokens.def"
#undef TOK
#undef KW
#undef ENTRY
};

// Start of a parse: resets the scanner's flags (directive skipping, SQL text, macro calls)
// and the engine's state, and reads from input. The parse driver calls it before parsing.
void C_ScannerBegin(CIO_InputP input);
void Cxx_ScannerBegin(CIO_InputP input);

// Action routines: a token code, -1 when the text read gives no token (call again), or 0 at
// the end of the input. yytext/yyleng hold the token's text.
int C_ScannerAction(void);
int Cxx_ScannerAction(void);

// Token functions: the next token code (0 at the end), its text and positions pushed on the
// parser's token stack; *index receives the token's index there. Raises EX_NOMEM when the
// token cannot be stored.
int C_ScannerToken(int* index);
int Cxx_ScannerToken(int* index);

// Word kinds of the dialect configuration (0: not configured).
int C_CurrentConfGetType(const char* word);
