// The driver of ZIROR's parser as zirorc makes it from its own description: the scanner
// actions of the hand-kept rules, the keyword and entry lookup in the generated tables, the
// token reader and the comments, around the generated tables, actions and scanner.
#include "generated/zirorx.h"

#include <cstdio>

// The generated header declares with the kit's names: they come first.
#include <stdvm.h>
#include <vtp.h>

#include "ZirorX_f.h"

#include <treekit/lrengine.h>
#include <treekit/parser.h>
#include <treekit/scanner.h>
#include <treekit/vtp_make.h>
#include <vmcore/exception.h>

#include "ZirorX_scan.h"
#include "ZirorX_tokens.h"

// Scans and parses with generated tables while keeping the text handling by hand. ZIRORX_Parse
// resets the shared state and runs the engine, which takes tokens from Action through ReadToken
// and sends rules through Dispatch to the generated actions. Words are looked up in generated
// tables, and rules that only return a token share one action.
extern const LR_TablesS ZirorX_ParseTables;

namespace {

namespace tok = ZirorX_tokens;

// Both are declared early because Engine takes their addresses, while their bodies need Action and
// the included actions further down.
int ReadToken(int* index);
int Dispatch(int rule, const int* values);

LR_Engine& Engine() {
  // The handle of the error-tree operator goes in by address, not by value. The engine itself is
  // built once, at the first parse, after ZIRORX_1_Init has run.
  static LR_Engine engine(ZirorX_ParseTables, ReadToken, Dispatch, Parser_PrintSyntaxError,
                          &ZIRORX_1_op_errortree, {});
  return engine;
}

#include <treekit/lr_actions.inc>
#include <treekit/lr_ziror_actions.inc>

#include "ZirorX_actions.inc"

int Dispatch(int rule, const int* values) { return ZirorX_Dispatch(rule, values); }

int ReadChar() { return CIO_InputGetChar(yystream) & 0xff; }

void AttachComment(VTP_TreeP node, void* data, int where, CIO_PositionS*, CIO_PositionS*) {
  VTP_TreeP comment =
      Parser_AtomTreeCreate(ZIRORX_1_op_comment, vtp_at_string, static_cast<char*>(data));
  Parser_FreeCommentText(data);
  Parser_HangComment(node, comment, where, ZIRORX_1_op_comment_s, ZIRORX_1_fr_prefix,
                     ZIRORX_1_fr_postfix);
}

// One scan: a token code, or -1 to scan again.
int Action() {
  const int rule = Parser_Scan(zirorx_scan_words, zirorx_scan_classes, ReadChar);
  // At the end of the text a nonzero yywrap gives token 0, the end of input; otherwise scanning
  // goes on.
  if (rule == 0) return yywrap() ? 0 : -1;
  if (rule < 0 || rule > ZIRORX_SCAN_RULE_COUNT) return -1;
  switch (zirorx_scan_actions[rule]) {
    case ZIRORX_SCAN_SKIP: return -1;
    case ZIRORX_SCAN_COMMENT: Parser_PendComment(AttachComment); return -1;
    case ZIRORX_SCAN_ENTRY_MARKER: {
      yylstart = ZIRORX_SCAN_SC_INITIAL;
      Parser_DelLeft(1);
      Parser_DelRight(1);
      const int code = Parser_SearchCountedTable(entrytab, entryind, entrymax, tok::ENTR0);
      // A negative result means the word isn't in the table.
      return code >= 0 ? code : tok::ERROR_TOKEN;
    }
    case ZIRORX_SCAN_TO_NORMAL:
      yylstart = ZIRORX_SCAN_SC_INITIAL;
      // The start condition must already be INITIAL here, or the text put back would match this
      // same rule again.
      CIO_InputUnputString(yystream, yytext);
      return -1;
    // The returns table is indexed by rule, not by action, since many rules share this action and
    // differ only in their token.
    case ZIRORX_SCAN_RETURN: return zirorx_scan_returns[rule];
    case ZIRORX_SCAN_IDENTIFIER: {
      const int code = Parser_SearchCountedTable(keywdtab, keywdind, keywdmax, tok::KWRD0);
      return code >= 0 ? code : tok::IDENT;
    }
    case ZIRORX_SCAN_BRACKET_KEYWORD: {
      const int code = Parser_SearchCountedTable(keywdtab, keywdind, keywdmax, tok::KWRD0);
      return code >= 0 ? code : tok::ERROR_TOKEN;
    }
    case ZIRORX_SCAN_INT: return tok::INT;
    case ZIRORX_SCAN_META: Parser_DelLeft(1); return tok::META;
    case ZIRORX_SCAN_STRING: Parser_AdjustChar('"'); return tok::STRING;
    case ZIRORX_SCAN_QUOTED: Parser_AdjustChar('\''); return tok::QUOTED;
    case ZIRORX_SCAN_GENERIC:
      // These delimiters are two characters wide, so two go from each end; those of a CBLOCK are
      // one wide.
      Parser_DelLeft(2);
      Parser_DelRight(2);
      return tok::GENERIC;
    case ZIRORX_SCAN_CBLOCK:
      Parser_DelLeft(1);
      Parser_DelRight(1);
      return tok::CBLOCK;
    default: return tok::ERROR_TOKEN;
  }
}

int ReadToken(int* index) { return Parser_ReadToken(Action, index); }

}  // namespace

VTP_TreeP ZIRORX_Parse(CIO_InputP input) {
  ZIRORX_1_Init();
  yytoken = Klean_TokenS{};
  // Scanning starts in the entry condition, where a leading marker can select a fragment; without
  // one, ZIRORX_SCAN_TO_NORMAL leads on to a full description.
  Parser_BeginParse(input, ZIRORX_SCAN_SC_ENTRY);
  drops.clear();
  Engine().Run();
  return PopTree();
}
