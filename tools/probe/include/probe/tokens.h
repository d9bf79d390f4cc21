// Token codes of the instrumenter's scanner. A single character without a code of its own comes
// back as its byte taken as a signed 8-bit value (a NUL byte as TK_NUL_BYTE); 0 ends the input.
#pragma once

namespace probe {

enum Token : int {
  TK_EOF = 0,
  TK_IF = 301,
  TK_WHILE = 302,
  TK_SWITCH = 303,
  TK_CASE = 304,
  TK_DO = 305,
  TK_GOTO = 306,
  TK_BREAK = 307,
  TK_RETURN = 308,
  TK_FOR = 309,
  TK_DEFAULT = 310,
  TK_EXTERN = 311,
  TK_STATIC = 312,
  TK_NAMESPACE = 313,
  TK_CLASS = 314,
  TK_UNION = 315,
  TK_STRUCT = 316,
  TK_OPERATOR = 317,
  TK_IDENT = 318,
  TK_WHITE = 319,
  TK_CATCH = 320,
  TK_FINALLY = 321,
  TK_SYNCHRONIZED = 322,
  TK_TYPE_WORD = 324,
  TK_STRING = 325,
  TK_CHAR = 326,
  TK_PP_IF = 327,
  TK_PP_ELSE = 328,
  TK_PP_ELIF = 329,
  TK_PP_ENDIF = 330,
  TK_ALIAS_CASE = 331,
  TK_PP_OTHER = 332,
  TK_TEMPLATE = 333,
  TK_PACKAGE = 334,
  TK_VERBATIM = 335,
  TK_ELSE = 336,
  TK_CONTINUE = 337,
  TK_TRY = 338,
  TK_THROW = 339,
  // A NUL byte outside literals and comments: text like any other character, which its own
  // value (0) cannot be since 0 ends the input.
  TK_NUL_BYTE = 340,
};

// Source languages, as the -lang option and the Tcl variable Language number them.
enum Language : int { kLangC = 0, kLangCpp = 1, kLangJava = 2 };

}  // namespace probe
