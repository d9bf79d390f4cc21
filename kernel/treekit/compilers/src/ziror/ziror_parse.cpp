// The grammar-description parser: the ZIROR instance of the backtracking LR engine, its
// scanner actions, token reader and comment annotations, and RAROD_Parse.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include <treekit/lrengine.h>
#include <treekit/parser.h>
#include <treekit/scanner.h>
#include <treekit/vtp_make.h>
#include <treekit/word_table.h>
#include <treekit/ziror.h>
#include <vmcore/exception.h>

#include "ziror_scan.h"

// RAROD_Parse resets the scanner and token globals, then runs one engine that is built on first
// use. The engine pulls tokens through ReadToken, which repeats Action while it gives -1, and
// passes grammar rules to Dispatch, whose actions leave the tree that PopTree returns. Scanner,
// token and engine state are shared by successive calls, so one parse must end before the next
// begins.
extern const LR_TablesS Ziror_ParseTables;

namespace {

// Token codes, in the order of the token list (from 257).
enum : int {
  // An entry of the list becomes one enumerator without a value of its own, whichever macro it
  // uses, so the first gets 257 and the second 258. Reordering the list renumbers the tokens.
  kBeforeFirstCode = 256,
#define TOK(n) n,
#define KW(n, t) n,
#define ENTRY(n, t) n,
#include "ziror_tokens.def"
#undef TOK
#undef KW
#undef ENTRY
};

struct Words {
  Parser_WordTable keywords, entries;
  Words() {
#define TOK(n)
#define KW(n, t) keywords.Add(t, n);
#define ENTRY(n, t) entries.Add(t, n);
#include "ziror_tokens.def"
#undef TOK
#undef KW
#undef ENTRY
    // Finish follows the last Add, and the tables are searched only after this constructor has
    // ended.
    keywords.Finish();
    entries.Finish();
  }
};

const Words& WordTables() {
  static const Words words;
  return words;
}

// The mask keeps the result within 0 to 255: a negative return such as -1 becomes 255.
int ReadChar() { return CIO_InputGetChar(yystream) & 0xff; }

// ---------------------------------------------------------------- comments

// A comment before (0) or after (1) its node joins the node's prefix or postfix comment list.
void AttachComment(VTP_TreeP node, void* data, int where, CIO_PositionS*, CIO_PositionS*) {
  // The atom is made from the text before the text is freed; the two steps can't be swapped.
  VTP_TreeP comment =
      Parser_AtomTreeCreate(RAROD_1_op_comment, vtp_at_string, static_cast<char*>(data));
  Parser_FreeCommentText(data);
  Parser_HangComment(node, comment, where, RAROD_1_op_comment_s, RAROD_1_fr_prefix,
                     RAROD_1_fr_postfix);
}

void RegisterComment() { Parser_PendComment(AttachComment); }

// ---------------------------------------------------------------- scanner

// One scan: a token code, or -1 to scan again.
int Action() {
  const int rule = Parser_Scan(ziror_scan_words, ziror_scan_classes, ReadChar);
  if (rule == 0) return yywrap() ? 0 : -1;
  // This test also keeps the index into ziror_scan_actions within 1 to ZIROR_SCAN_RULE_COUNT.
  if (rule < 0 || rule > ZIROR_SCAN_RULE_COUNT) return -1;  // a character no rule takes
  switch (ziror_scan_actions[rule]) {
    case ZIROR_SCAN_SKIP: return -1;
    case ZIROR_SCAN_COMMENT: RegisterComment(); return -1;
    case ZIROR_SCAN_ENTRY_MARKER: {
      // The start condition changes before the lookup, so even an unknown marker ends the entry
      // state. "[NOSUCH]" loses its brackets, isn't found and gives ERROR_TOKEN.
      yylstart = ZIROR_SCAN_SC_NORMAL;
      Parser_DelLeft(1);
      Parser_DelRight(1);
      const int code = WordTables().entries.Search();
      return code >= 0 ? code : ERROR_TOKEN;
    }
    case ZIROR_SCAN_TO_NORMAL:
      yylstart = ZIROR_SCAN_SC_NORMAL;
      // The whole text goes back to be scanned again under the normal rules. Without the new start
      // condition the same rule would match it again, endlessly.
      CIO_InputUnputString(yystream, yytext);
      return -1;
    case ZIROR_SCAN_IDENTIFIER: {
      const int code = WordTables().keywords.Search();
      return code >= 0 ? code : T_IDENT;
    }
    case ZIROR_SCAN_BRACKET_KEYWORD: {
      const int code = WordTables().keywords.Search();
      // Unlike a plain word, a bracketed one has no identifier to fall back on.
      return code >= 0 ? code : ERROR_TOKEN;
    }
    case ZIROR_SCAN_META: Parser_DelLeft(1); return T_META;
    case ZIROR_SCAN_STRING: Parser_AdjustChar('"'); return T_STRING;
    case ZIROR_SCAN_QUOTED: Parser_AdjustChar('\''); return T_QUOTED;
    case ZIROR_SCAN_GENERIC:
      Parser_DelLeft(2);
      Parser_DelRight(2);
      return T_GENERIC;
    case ZIROR_SCAN_CBLOCK:
      Parser_DelLeft(1);
      Parser_DelRight(1);
      return T_CBLOCK;
#define PUNCT(n) \
  case ZIROR_SCAN_##n: return n;
      PUNCT(T_STAR)
      PUNCT(T_PLUS)
      PUNCT(T_COMMA)
      PUNCT(T_ARROW)
      PUNCT(T_DOT)
      PUNCT(T_DOTDOT)
      PUNCT(T_COLON)
      PUNCT(T_DEFINE)
      PUNCT(T_SEMI)
      PUNCT(T_LT)
      PUNCT(T_GT)
      PUNCT(T_LBRACKET)
      PUNCT(T_RBRACKET)
      PUNCT(T_CLOSE)
      PUNCT(T_INT)
#undef PUNCT
    default: return ERROR_TOKEN;
  }
}

int ReadToken(int* index) { return Parser_ReadToken(Action, index); }

// ---------------------------------------------------------------- parser

int Dispatch(int rule, const int* values);

LR_Engine& Engine() {
  static LR_Engine engine(Ziror_ParseTables, ReadToken, Dispatch, Parser_PrintSyntaxError,
                          &RAROD_1_op_errortree, {});
  return engine;
}

#include <treekit/lr_actions.inc>

#include "Ziror_actions.inc"

int Dispatch(int rule, const int* values) { return Ziror_Dispatch(rule, values); }

}  // namespace

VTP_TreeP RAROD_Parse(CIO_InputP input) {
  RAROD_1_Init();  // the actions need the handles; a no-op once the formalism exists
  yytoken = Klean_TokenS{};
  Parser_BeginParse(input, ZIROR_SCAN_SC_ENTRY);
  // drops outlives a parse, so entries left by an earlier one must go before the engine runs.
  drops.clear();
  Engine().Run();
  return PopTree();
}
