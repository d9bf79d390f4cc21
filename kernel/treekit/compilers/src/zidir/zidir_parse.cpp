// ZIDIR's parser around what zirorc and kleangen make from zidir.zr and zidir.scan: the scanner
// actions of the hand-kept rules (selectors, keywords, quoted texts and code blocks gathered
// over several scans, bad tokens), the token reader, the comments and TRANS_Parse.
#include "treekit/zidir.h"

// The generated header declares with the kit's names: they come first.
#include <stdvm.h>
#include <vtp.h>

#include "Zidir_f.h"

#include <cstdio>

#include <treekit/lrengine.h>
#include <treekit/parser.h>
#include <treekit/scanner.h>
#include <treekit/vtp_make.h>

#include "Zidir_scan.h"
#include "Zidir_tokens.h"

extern const LR_TablesS Zidir_ParseTables;

namespace {

namespace tok = Zidir_tokens;

int ReadToken(int* index);
int Dispatch(int rule, const int* values);

LR_Engine& Engine() {
  static LR_Engine engine(Zidir_ParseTables, ReadToken, Dispatch, Parser_PrintSyntaxError,
                          &TRANS_3_op_errortree, {});
  return engine;
}

#include <treekit/lr_actions.inc>
#include <treekit/lr_ziror_actions.inc>

#include "Zidir_actions.inc"

int Dispatch(int rule, const int* values) { return Zidir_Dispatch(rule, values); }

int ReadChar() { return CIO_InputGetChar(yystream) & 0xff; }

// A quoted text or code block being gathered: the mark that opened a quoted text (kept from one
// parse to the next, like the scanner's condition within a parse) and where the token began.
struct Gathering {
  char quote = '"';
  bool open = false;
  CIO_PositionS start{};
};
Gathering gathering;

// A comment before (0) or after (1) its node joins the node's prefix or postfix comment list.
void AttachComment(VTP_TreeP node, void* data, int where, CIO_PositionS*, CIO_PositionS*) {
  VTP_TreeP comment =
      Parser_AtomTreeCreate(TRANS_3_op_comment, vtp_at_string, static_cast<char*>(data));
  Parser_FreeCommentText(data);
  Parser_HangComment(node, comment, where, TRANS_3_op_comment_s, TRANS_3_fr_prefix,
                     TRANS_3_fr_postfix);
}

// One more piece of the text: the next scan keeps what was gathered.
int Gather() {
  if (!gathering.open) {
    gathering.open = true;
    gathering.start = yytoken.start;
  }
  yylflags |= KLEAN_MORE;
  return -1;
}

// The gathered text as one token that starts at its opening mark.
int Finish(int code, int markLength) {
  Parser_DelRight(markLength);
  yylstart = ZIDIR_SCAN_SC_INITIAL;
  if (gathering.open) yytoken.start = gathering.start;
  gathering.open = false;
  return code;
}

// One scan: a token code, or -1 to scan again.
int Action() {
  const int rule = Parser_Scan(zidir_scan_words, zidir_scan_classes, ReadChar);
  if (rule == 0) return yywrap() ? 0 : -1;
  if (rule < 0 || rule > ZIDIR_SCAN_RULE_COUNT) return -1;  // a line end before a selector
  switch (zidir_scan_actions[rule]) {
    case ZIDIR_SCAN_SKIP: return -1;
    case ZIDIR_SCAN_COMMENT: Parser_PendComment(AttachComment); return -1;
    case ZIDIR_SCAN_SELECTOR: {
      yylstart = ZIDIR_SCAN_SC_INITIAL;
      Parser_DelLeft(1);
      Parser_DelRight(1);
      const int code = Parser_SearchCountedTable(entrytab, entryind, entrymax, tok::ENTR0);
      return code >= 0 ? code : tok::ERROR_TOKEN;
    }
    case ZIDIR_SCAN_TO_NORMAL:
      yylstart = ZIDIR_SCAN_SC_INITIAL;
      CIO_InputUnputString(yystream, yytext);
      return -1;
    case ZIDIR_SCAN_RETURN: return zidir_scan_returns[rule];
    case ZIDIR_SCAN_IDENTIFIER: {
      const int code = Parser_SearchCountedTable(keywdtab, keywdind, keywdmax, tok::KWRD0);
      return code >= 0 ? code : tok::IDENT;
    }
    case ZIDIR_SCAN_NUMBER: return tok::NUMBER;
    case ZIDIR_SCAN_OPEN_QUOTE:
      gathering.quote = yytext[0];
      yylstart = ZIDIR_SCAN_SC_QUOTED;
      Parser_DelLeft(1);
      gathering.open = false;
      return Gather();
    case ZIDIR_SCAN_QUOTE_MARK:
      if (yytext[yyleng - 1] != gathering.quote) return Gather();
      return Finish(gathering.quote == '\'' ? tok::ANAME : tok::STRING, 1);
    case ZIDIR_SCAN_MORE_TEXT: return Gather();
    case ZIDIR_SCAN_OPEN_CODE:
      yylstart = ZIDIR_SCAN_SC_CODE;
      Parser_DelLeft(2);
      gathering.open = false;
      return Gather();
    case ZIDIR_SCAN_CLOSE_CODE: return Finish(tok::CODE, 2);
    default:
      // What was gathered goes with the bad character; a quoted text goes on after it.
      gathering.open = false;
      std::fprintf(stderr, "Bad token at line %d, col %d\n", yystream->pos.line,
                   yystream->pos.column);
      return tok::ERROR_TOKEN;
  }
}

int ReadToken(int* index) { return Parser_ReadToken(Action, index); }

}  // namespace

VTP_TreeP TRANS_Parse(CIO_InputP input) {
  TRANS_3_Init();  // the actions need the handles; binds them once the formalism exists
  yytoken = Klean_TokenS{};
  gathering.open = false;
  Parser_BeginParse(input, ZIDIR_SCAN_SC_ENTRY);
  drops.clear();
  Engine().Run();
  return PopTree();
}
