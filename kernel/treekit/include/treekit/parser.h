// Parser run time: what generated LR parsers and their scanners share. Token stack, tree
// stack, atom creation, coordinates of built nodes, syntax errors, recovery contexts and the
// comments kept aside during a parse and hung on the finished tree. All state is
// process-wide and exported because generated code reads and writes it; one parse at a time.
#pragma once

#include <cstring>

#include <vmcore/cio.h>
#include <vmcore/exception.h>
#include <vmcore/list.h>

#include "treekit/scanner.h"
#include "treekit/vtp.h"

struct Parser_TokenS {
  char* text;  // refreshed by Parser_GetToken: the text buffer can move
  CIO_PositionS start;
  CIO_PositionS end;
  long textOffset;  // of the text in the token text buffer
};
typedef Parser_TokenS* Parser_TokenP;

typedef void (*Parser_AttachF)(VTP_TreeP node, void* data, int after, CIO_PositionS* start,
                               CIO_PositionS* end);
typedef void (*Parser_ReleaseF)(void* data);

// A comment met by the scanner, waiting for the finished tree.
struct Parser_AnnotS {
  Parser_AttachF attach;
  Parser_ReleaseF release;
  void* data;  // owned until attached or released
  CIO_PositionS start;
  CIO_PositionS end;
};
typedef Parser_AnnotS* Parser_AnnotP;

// A recovery context: what to cut back to when the construct it guards fails.
struct Parser_ContextS {
  CIO_PositionS position;
  int annotCount;
  int treeCount;
  int value;  // chosen by the generated parser (its state-stack depth)
};
typedef Parser_ContextS* Parser_ContextP;

// Value of EX_PARSER.
struct Parser_ErrorS {
  int line;
  int column;
  long offset;
  int code;
};

typedef int (*Parser_ErrorHandlerF)(int code, CIO_PositionS* position);
typedef VTP_TreeP (*Parser_ErrorTreeF)(CIO_PositionS* start, CIO_PositionS* end);

extern TListS _parser_TreeStackS;  // of VTP_TreeP
extern TListS _parser_AnnotStack;  // of Parser_AnnotP
extern Parser_ContextP parser_ContextStack;
extern Parser_ContextP parser_ContextPtr;  // next free entry
extern int parser_ContextStackLen;
extern int parser_NbrError;
extern int parser_buildCoord;
extern int _parser_ErrorMode;
EXCEPTION_DECLARE(EX_PARSER);

// Several operations take the parser's lookahead state: its lookahead code (> 0: a token is
// held, 0: end of input, < 0: none), the read position and end of its buffer of token
// indexes to read again, and the index of the held token.

// ---- tokens ----
// The token store: records and their texts (each NUL-terminated), kept across parses; both only
// grow. The scanner pushes every token and the actions read them back, so both are inline.
struct Parser_TokenStoreS {
  Parser_TokenS* tokens;
  int count;
  int capacity;
  char* text;
  long used;
  long size;
};
extern Parser_TokenStoreS _parser_tokens;
// Room for one more token of length characters; false when memory ran out, the store emptied.
bool _Parser_ReserveToken(int length);

// Stores a copy of the token; its index, or -1 when memory ran out.
inline int Parser_PushToken(const char* text, int length, const CIO_PositionS* start,
                            const CIO_PositionS* end) {
  if (length < 0) length = 0;
  Parser_TokenStoreS& store = _parser_tokens;
  if ((store.count >= store.capacity || store.used + length + 1 > store.size) &&
      !_Parser_ReserveToken(length))
    return -1;
  Parser_TokenS& t = store.tokens[store.count];
  char* copy = store.text + store.used;
  if (length > 0) std::memcpy(copy, text, length);
  copy[length] = 0;
  t.text = copy;
  t.textOffset = store.used;
  store.used += length + 1;
  t.start = start ? *start : CIO_PositionS{};
  t.end = end ? *end : CIO_PositionS{};
  return store.count++;
}
// Null out of range.
inline Parser_TokenP Parser_GetToken(int index) {
  Parser_TokenStoreS& store = _parser_tokens;
  if (index < 0 || index >= store.count) return nullptr;
  Parser_TokenS& t = store.tokens[index];
  t.text = store.text + t.textOffset;
  return &t;
}
void _Parser_PopUntilToken(int index, int code, int* position, int* end);
void _Parser_CurrentCoord(int code, int* position, int* end, int index, CIO_PositionS* out);

// ---- nodes and coordinates ----
VTP_TreeP Parser_AtomTreeCreate(VTP_OperatorP atomOperator, VTP_AtomTypeP type, const char* text);
void _Parser_SetCoordTT(VTP_TreeP node, int first, int last);
void _Parser_SetCoordTN(VTP_TreeP node, int token, VTP_TreeP last);
void _Parser_SetCoordNT(VTP_TreeP node, VTP_TreeP first, int token);
void _Parser_SetCoordNN(VTP_TreeP node, VTP_TreeP first, VTP_TreeP last);
void _Parser_SetCoordYY(VTP_TreeP node, int code, int* position, int* end, int index);

// ---- errors and recovery ----
int Parser_SyntaxError(Parser_ErrorHandlerF handler, int code, int* position, int* end, int index);
int _Parser_ErrorCallback(int code, CIO_PositionS* position);
void _Parser_PushContext(int code, int* position, int* end, int index, int value);
VTP_TreeP _Parser_Recover(VTP_OperatorP errorOp, Parser_ErrorTreeF errorTree, int code,
                          int* position, int* end, int index);
VTP_TreeP _Parser_RecoverAbort(VTP_OperatorP errorOp, Parser_ErrorTreeF errorTree);
VTP_TreeP _Parser_RecoverCallback(CIO_PositionS* start, CIO_PositionS* end);

// ---- comments and the end of a parse ----
void Parser_SetAnnotCallback(Parser_AttachF attach, Parser_ReleaseF release, void* data,
                             const CIO_PositionS* start, const CIO_PositionS* end);
// The matched text (yytext) as a pending comment from the token's start to the input's current
// position: a copy in the default memory space that attach receives (and then frees with
// Parser_FreeCommentText) or that the run time frees when the parse drops it.
void Parser_PendComment(Parser_AttachF attach);
void Parser_FreeCommentText(void* text);
void Parser_TerminateParsing(void);
void Parser_Abort(void);
void Parser_Init(void);

// ---- what the description-language drivers share ----
// The rule of the longest match (RovazArida's result), with the characters read beyond the match
// given back to the input and the match NUL-terminated.
int Parser_Scan(const unsigned short* words, const unsigned char* classes, Klean_ReadFunc read);
// Reads one token through scan (a token code, or -1 to scan again), stores it on the token stack
// and returns its code, with its index; EX_NOMEM when the stack cannot grow.
int Parser_ReadToken(int (*scan)(), int* index);
// The default syntax-error handler: "Syntax error at line %d, col %d\n" on the standard error
// stream; 0.
int Parser_PrintSyntaxError(int code, CIO_PositionS* position);
// Hangs a comment atom on node: before (where 0) or after (1) it, in the list of listOp that the
// prefix or postfix frame's annotation holds (made when missing); for any other where, as the
// node's last element.
void Parser_HangComment(VTP_TreeP node, VTP_TreeP comment, int where, VTP_OperatorP listOp,
                        VTP_FrameP prefix, VTP_FrameP postfix);

// The first steps of a parse driver: scanner state, error count and the base context.
void Parser_BeginParse(CIO_InputP input, int firstStart);
