// Java's parser around what zirorc and kleangen make from java.zr and java.scan: the lexer
// (entry marker, comments gathered whole, keywords), the attachment of comments to the finished
// tree, and JAVA_Parse over the kit's backtracking engine.
#include "syn_java/java.h"

#include <cstring>

#include <treekit/lrengine.h>
#include <treekit/parser.h>
#include <treekit/scanner.h>
#include <treekit/vtp_make.h>

#include "Java_scan.h"
#include "Java_tokens.h"
#include "java_lexer.h"

extern const LR_TablesS Java_ParseTables;

namespace {

namespace tok = Java_tokens;

int ReadToken(int* index);
int Dispatch(int rule, const int* values);

// A recovery that skips tokens stops at a "}": the broken construct ends inside its block, which
// the context around it then closes (a case label that never meets its ':' does not take the
// rest of the file with it).
LR_Engine& Engine() {
  static LR_Engine engine(Java_ParseTables, ReadToken, Dispatch, Parser_PrintSyntaxError,
                          &JAVA_1_op_errortree, {}, {"T_175"});
  return engine;
}

#define MRV_ZIROR_OWN_COORD_NN
#include <treekit/lr_actions.inc>
#include <treekit/lr_ziror_actions.inc>

bool HasExtent(VTP_TreeP tree, CIO_PositionS* start) {
  CIO_PositionS end{};
  return tree != nullptr && VTP_TreeGetCoord(tree, start, &end) == 0 && start->offset < end.offset;
}

// A node spans its first to its last symbol; when the first is empty (type parameters left out
// before a method's result type), the node starts at its first child that holds text, not at the
// end of the token before it.
void Parser_SetCoordNN(VTP_TreeP node, VTP_TreeP first, VTP_TreeP last) {
  _Parser_SetCoordNN(node, first, last);
  CIO_PositionS start{}, end{}, from{};
  if (node == nullptr || first == last || HasExtent(first, &from) ||
      VTP_TreeGetCoord(node, &start, &end) != 0)
    return;
  for (int i = 0, n = VTP_TreeLength(node); i < n; ++i) {
    if (!HasExtent(VTP_TreeDown(node, i), &from)) continue;
    if (from.offset > start.offset) VTP_TreeSetCoord(node, &from, &end);
    return;
  }
}

#include "Java_actions.inc"

int Dispatch(int rule, const int* values) { return Java_Dispatch(rule, values); }

// What the lexer keeps between scans of one parse: where the comment being gathered began, and
// the line of the last comment attached, which decides whether a comment before the first type
// of a file belongs to the file or to that type.
struct LexState {
  bool inComment = false;
  CIO_PositionS commentStart{};
  int lastCommentLine = 0;
};
LexState lex;

int ReadChar() { return CIO_InputGetChar(yystream) & 0xff; }

bool IsEmptyList(VTP_TreeP tree, VTP_OperatorP op) {
  return tree != nullptr && VTP_TreeOperator(tree) == op && VTP_TreeLength(tree) == 0;
}

// A comment before a file's first type, after a blank line, goes to that type rather than to the
// file, once the file has comments of its own: the type's header comment.
VTP_TreeP Receiver(VTP_TreeP node, const CIO_PositionS& start) {
  if (VTP_TreeOperator(node) != JAVA_1_op_comp_unit ||
      VTP_TreeGetAnnotValue(node, JAVA_1_fr_prefix) == nullptr)
    return node;
  VTP_TreeP types = VTP_TreeDown(node, 2);
  if (VTP_TreeOperator(VTP_TreeDown(node, 0)) != JAVA_1_op_none ||
      !IsEmptyList(VTP_TreeDown(node, 1), JAVA_1_op_import_stmt_list) ||
      VTP_TreeOperator(types) != JAVA_1_op_type_decl_list || VTP_TreeLength(types) == 0 ||
      start.line <= lex.lastCommentLine + 1)
    return node;
  return VTP_TreeDown(types, 0);
}

// The list of a class, interface or method spans its comments, so that header comments can be
// found by position.
void SpanComments(VTP_TreeP list, const CIO_PositionS& start, const CIO_PositionS& end) {
  CIO_PositionS from = start, to = end;
  CIO_PositionS oldFrom, oldTo;
  if (VTP_TreeGetCoord(list, &oldFrom, &oldTo) == 0) {
    if (oldFrom.offset < from.offset) from = oldFrom;
    if (oldTo.offset > to.offset) to = oldTo;
  }
  VTP_TreeSetCoord(list, &from, &to);
}

}  // namespace

void JAVA_AttachComment(VTP_TreeP node, void* data, int where, CIO_PositionS* start,
                        CIO_PositionS* end) {
  VTP_TreeP comment =
      Parser_AtomTreeCreate(JAVA_1_op_comment, vtp_at_string, static_cast<char*>(data));
  Parser_FreeCommentText(data);
  VTP_TreeP receiver = where == 0 ? Receiver(node, *start) : node;
  Parser_HangComment(receiver, comment, where, JAVA_1_op_comment_s, JAVA_1_fr_prefix,
                     JAVA_1_fr_postfix);
  lex.lastCommentLine = end->column == 0 ? end->line - 1 : end->line;
  if ((where == 0 || where == 1) &&
      VTP_PhylumHasOperator(JAVA_1_ph_COORD_ON_COMMENT, VTP_TreeOperator(receiver)) == 1) {
    VTP_FrameP frame = where == 0 ? JAVA_1_fr_prefix : JAVA_1_fr_postfix;
    SpanComments(static_cast<VTP_TreeP>(VTP_TreeGetAnnotValue(receiver, frame)), *start, *end);
  }
}

namespace {

// The gathered comment, whole, from its opener on, waits for the finished tree.
void RegisterComment() {
  yytoken.start = lex.commentStart;
  Parser_PendComment(JAVA_AttachComment);
  lex.inComment = false;
  yylstart = JAVA_SCAN_SC_INITIAL;
}

// More of the comment: the next scan keeps what was gathered.
int GatherComment(int state) {
  if (!lex.inComment) {
    lex.inComment = true;
    lex.commentStart = yytoken.start;
  }
  yylstart = state;
  yylflags |= KLEAN_MORE;
  return -1;
}

// One scan: a token code, or -1 to scan again.
int Action() {
  const int rule = Parser_Scan(java_scan_words, java_scan_classes, ReadChar);
  if (rule == 0) return yywrap() ? 0 : -1;
  // A character no rule takes is skipped without a word.
  if (rule < 0 || rule > JAVA_SCAN_RULE_COUNT) return -1;
  switch (java_scan_actions[rule]) {
    case JAVA_SCAN_SKIP: return -1;
    case JAVA_SCAN_ENTRY_MARKER: {
      yylstart = JAVA_SCAN_SC_INITIAL;
      Parser_DelLeft(1);
      Parser_DelRight(1);
      const int code = Parser_SearchCountedTable(entrytab, entryind, entrymax, tok::ENTR0);
      return code >= 0 ? code : tok::ERROR_TOKEN;
    }
    case JAVA_SCAN_TO_NORMAL:
      yylstart = JAVA_SCAN_SC_INITIAL;
      CIO_InputUnputString(yystream, yytext);
      return -1;
    case JAVA_SCAN_OPEN_BLOCK_COMMENT: return GatherComment(JAVA_SCAN_SC_BLOCK_COMMENT);
    case JAVA_SCAN_OPEN_DOC_COMMENT: return GatherComment(JAVA_SCAN_SC_DOC_COMMENT);
    case JAVA_SCAN_OPEN_LINE_COMMENT: return GatherComment(JAVA_SCAN_SC_LINE_COMMENT);
    case JAVA_SCAN_COMMENT_MORE: return GatherComment(yylstart);
    case JAVA_SCAN_COMMENT_END:
      if (!lex.inComment) lex.commentStart = yytoken.start;
      RegisterComment();
      return -1;
    case JAVA_SCAN_RETURN: return java_scan_returns[rule];
    case JAVA_SCAN_IDENTIFIER: {
      const int code = Parser_SearchCountedTable(keywdtab, keywdind, keywdmax, tok::KWRD0);
      return code >= 0 ? code : tok::IDENT;
    }
    case JAVA_SCAN_INTEGER: return tok::INTEGER;
    case JAVA_SCAN_FLOAT: return tok::FLOAT;
    case JAVA_SCAN_CHARACTER: return tok::CHARACTER;
    case JAVA_SCAN_STRING: return tok::STRING;
    default: return -1;
  }
}

int ReadToken(int* index) { return Parser_ReadToken(Action, index); }

}  // namespace

void JAVA_LexBegin(CIO_InputP input) {
  yytoken = Klean_TokenS{};
  lex = LexState{};
  Parser_BeginParse(input, JAVA_SCAN_SC_ENTRY);
}

int JAVA_Lex(int* index) { return ReadToken(index); }

VTP_TreeP JAVA_Parse(CIO_InputP input) {
  JAVA_1_Init();  // the actions need the handles; binds them once the formalism exists
  JAVA_LexBegin(input);
  drops.clear();
  Engine().Run();
  VTP_TreeP root = PopTree();
  return root != nullptr ? root : Parser_AtomTreeCreate(JAVA_1_op_errortree, vtp_at_string, "");
}

Parser_ErrorHandlerF JAVA_SetErrorHandler(Parser_ErrorHandlerF handler) {
  Engine().SetErrorHandler(handler != nullptr ? handler : Parser_PrintSyntaxError);
  return handler;
}
