// A language made by mrv_ziror_language from calc.zr, with its driver: the generated recovery
// rules open and close error contexts, and the conflict regions are decided by trial parses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

// The generated header declares with the kit's names: they come first.
#include <stdvm.h>
#include <vtp.h>

#include "Calc_f.h"

#include <treekit/lrengine.h>
#include <treekit/parser.h>
#include <treekit/scanner.h>
#include <treekit/vtp_make.h>

#include "Calc_scan.h"
#include "Calc_tokens.h"
#include "ziror_test_util.h"

extern const LR_TablesS Calc_ParseTables;

namespace {

namespace tok = Calc_tokens;

int ReadToken(int* index);
int Dispatch(int rule, const int* values);

LR_Engine& Engine() {
  static LR_Engine engine(Calc_ParseTables, ReadToken, Dispatch, Parser_PrintSyntaxError,
                          &CALC_1_op_errortree, {});
  return engine;
}

#include <treekit/lr_actions.inc>
#include <treekit/lr_ziror_actions.inc>

#include "Calc_actions.inc"

int Dispatch(int rule, const int* values) { return Calc_Dispatch(rule, values); }

int ReadChar() { return CIO_InputGetChar(yystream) & 0xff; }

int Action() {
  const int rule = Parser_Scan(calc_scan_words, calc_scan_classes, ReadChar);
  if (rule == 0) return yywrap() ? 0 : -1;
  if (rule < 0 || rule > CALC_SCAN_RULE_COUNT) return -1;
  switch (calc_scan_actions[rule]) {
    case CALC_SCAN_SKIP: return -1;
    case CALC_SCAN_RETURN: return calc_scan_returns[rule];
    case CALC_SCAN_NUM: return tok::NUM;
    case CALC_SCAN_IDENTIFIER: {
      const int code = Parser_SearchCountedTable(keywdtab, keywdind, keywdmax, tok::KWRD0);
      return code >= 0 ? code : tok::ID;
    }
    default: return tok::ERROR_TOKEN;
  }
}

int ReadToken(int* index) { return Parser_ReadToken(Action, index); }

VTP_TreeP CalcParse(CIO_InputP input) {
  CALC_1_Init();
  yytoken = Klean_TokenS{};
  Parser_BeginParse(input, CALC_SCAN_SC_INITIAL);
  drops.clear();
  Engine().Run();
  return PopTree();
}

TEST(GeneratedLanguage, ParsesRecoversAndDecidesConflictsByTrial) {
  struct Case {
    const char* text;
    const char* tree;
    int errors;
  };
  // A statement's tree is its expression's, its span stretched to the ";"; atoms made inside an
  // action (the names of let and cast) get no span of their own.
  const Case cases[] = {
      {"1 + 2 * 3 ;",
       "(stmts@1:0-1:11 (plus@1:0-1:11 num\"1\"@1:0-1:1 (times@1:4-1:9 num\"2\"@1:4-1:5 "
       "num\"3\"@1:8-1:9)))",
       0},
      {"let x = (a) 1 ;\n(a) + 1 ;",
       "(stmts@1:0-2:9 (let@1:0-1:15 name\"x\" (cast@1:8-1:13 name\"a\" num\"1\"@1:12-1:13)) "
       "(plus@2:0-2:9 name\"a\"@2:0-2:3 num\"1\"@2:6-2:7))",
       0},
      {"1 + ; 2 ;", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ziror_test::Result r = ziror_test::Parse(c.text, CalcParse);
    EXPECT_EQ(static_cast<int>(r.errors.size()), c.errors);
    if (*c.tree != 0) {
      EXPECT_EQ(r.sexp, c.tree);
    }
    if (c.errors == 0) continue;
    // The statement in error becomes an error tree; the parse goes on after its ";".
    EXPECT_EQ(r.sexp.rfind("(stmts", 0), 0u) << r.sexp;
    EXPECT_NE(r.sexp.find("errortree"), std::string::npos) << r.sexp;
    EXPECT_NE(r.sexp.find("num\"2\""), std::string::npos) << r.sexp;
  }
}

// The end of the text met inside a trial parse is read again, from the look-ahead queue, when
// the parse goes back to the conflict: the parse then stops at it as it does outside a trial, the
// whole text one error tree.
TEST(GeneratedLanguage, TextEndingInsideATrialParse) {
  struct Case {
    const char* text;
    const char* tree;
    int errors;
  };
  const Case cases[] = {
      {"(a) 1 ;\n(a) + (b)", "errortree\"(a) 1 ;\n(a) + (b)\"@1:0-2:9", 1},
      {"1 ;\n(a) 2", "errortree\"1 ;\n(a) 2\"@1:0-2:5", 1},
      {"(a", "errortree\"(a\"@1:0-1:2", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ziror_test::Result r = ziror_test::Parse(c.text, CalcParse);
    EXPECT_EQ(static_cast<int>(r.errors.size()), c.errors);
    EXPECT_EQ(r.sexp, c.tree);
  }
}

}  // namespace
