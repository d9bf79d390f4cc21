// RIRI's parser around what zirorc and kleangen make from riri.zr and riri.scan: the scanner
// actions of the hand-kept rules, the selector and keyword lookup in the generated tables, the
// token reader, the comments and RIRI_Parse.
#include "treekit/riri.h"

// The generated header declares with the kit's names: they come first.
#include <stdvm.h>
#include <vtp.h>

#include "Riri_f.h"

#include <treekit/lrengine.h>
#include <treekit/parser.h>
#include <treekit/scanner.h>
#include <treekit/vtp_make.h>

#include "Riri_scan.h"
#include "Riri_tokens.h"

extern const LR_TablesS Riri_ParseTables;

namespace {

namespace tok = Riri_tokens;

int ReadToken(int* index);
int Dispatch(int rule, const int* values);

LR_Engine& Engine() {
  static LR_Engine engine(Riri_ParseTables, ReadToken, Dispatch, Parser_PrintSyntaxError,
                          &RIRI_1_op_errortree, {});
  [[maybe_unused]] static const bool firstReading = [] {
    engine.SetFirstReadingOnFailure();
    return true;
  }();
  return engine;
}

#include <treekit/lr_actions.inc>
#include <treekit/lr_ziror_actions.inc>

#include "Riri_actions.inc"

int Dispatch(int rule, const int* values) { return Riri_Dispatch(rule, values); }

int ReadChar() { return CIO_InputGetChar(yystream) & 0xff; }

// A comment before (0) or after (1) its node joins the node's prefix or postfix comment list.
void AttachComment(VTP_TreeP node, void* data, int where, CIO_PositionS*, CIO_PositionS*) {
  VTP_TreeP comment =
      Parser_AtomTreeCreate(RIRI_1_op_comment, vtp_at_string, static_cast<char*>(data));
  Parser_FreeCommentText(data);
  Parser_HangComment(node, comment, where, RIRI_1_op_comment_s, RIRI_1_fr_prefix,
                     RIRI_1_fr_postfix);
}

// One scan: a token code, or -1 to scan again.
int Action() {
  const int rule = Parser_Scan(riri_scan_words, riri_scan_classes, ReadChar);
  if (rule == 0) return yywrap() ? 0 : -1;
  if (rule < 0 || rule > RIRI_SCAN_RULE_COUNT) return -1;
  switch (riri_scan_actions[rule]) {
    case RIRI_SCAN_SKIP: return -1;
    case RIRI_SCAN_COMMENT: Parser_PendComment(AttachComment); return -1;
    case RIRI_SCAN_SELECTOR: {
      yylstart = RIRI_SCAN_SC_INITIAL;
      Parser_DelLeft(1);
      Parser_DelRight(1);
      const int code = Parser_SearchCountedTable(entrytab, entryind, entrymax, tok::ENTR0);
      return code >= 0 ? code : tok::ERROR_TOKEN;
    }
    case RIRI_SCAN_TO_NORMAL:
      yylstart = RIRI_SCAN_SC_INITIAL;
      CIO_InputUnputString(yystream, yytext);
      return -1;
    case RIRI_SCAN_RETURN: return riri_scan_returns[rule];
    case RIRI_SCAN_IDENTIFIER: {
      const int code = Parser_SearchCountedTable(keywdtab, keywdind, keywdmax, tok::KWRD0);
      return code >= 0 ? code : tok::IDENT;
    }
    case RIRI_SCAN_XIDENT: Parser_AdjustChar('\''); return tok::XIDENT;
    case RIRI_SCAN_STRING: Parser_AdjustChar('"'); return tok::STRING;
    case RIRI_SCAN_NUMBER: return tok::NUMBER;
    case RIRI_SCAN_CBLOCK:
      Parser_DelLeft(2);
      Parser_DelRight(2);
      return tok::CBLOCK;
    default: return tok::ERROR_TOKEN;
  }
}

int ReadToken(int* index) { return Parser_ReadToken(Action, index); }

}  // namespace

VTP_TreeP RIRI_Parse(CIO_InputP input) {
  RIRI_1_Init();  // the actions need the handles; binds them once the formalism exists
  yytoken = Klean_TokenS{};
  Parser_BeginParse(input, RIRI_SCAN_SC_SELECTOR);
  drops.clear();
  Engine().Run();
  return PopTree();
}
