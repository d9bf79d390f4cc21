// ZIROR's parser made by zirorc from ziror.zr against the kit's own RAROD_Parse: the same trees,
// spans, comments and syntax errors over a corpus of descriptions and fragments.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

// The generated header declares with the kit's names: they come first.
#include <stdvm.h>
#include <vtp.h>

#include "ZirorX_f.h"

#include "generated/zirorx.h"
#include "mrv_test/support.h"
#include "ziror_test_util.h"

namespace {

// Holds the generated parser to the kit's in one process, where both use the same formalism. The
// first test checks that the second Init finds the objects the first one made, so that operators
// are the same pointers. The second parses each text with both parsers and compares the printed
// results, while a validity flag checks the kit's own result against a fixed expectation.
TEST(ZirorGenerated, InitBindsTheHandlesOfTheFormalismTheKitMade) {
  VTP_Init();
  RAROD_1_Init();
  ZIRORX_1_Init();
  EXPECT_EQ(ZIRORX_1_formalism, VTP_FormalismFind("ZIROR", 1));
  EXPECT_EQ(ZIRORX_1_op_meta, RAROD_1_op_meta);
  EXPECT_EQ(ZIRORX_1_op_string, RAROD_1_op_string);
  EXPECT_EQ(ZIRORX_1_ph_NOEDIT, RAROD_1_ph_NOEDIT);
  EXPECT_EQ(ZIRORX_1_fr_focus, RAROD_1_fr_focus);
  // Operators added again to the existing formalism would push the count past 51.
  EXPECT_EQ(ZIRORX_1_formalism->operators.count, 51);
}

// Agreement alone would also hold if both parsers failed alike, so the valid flag pins down what
// the kit must do with each text, and the generated parser is then compared with the kit.
TEST(ZirorGenerated, ParsesTheCorpusAsTheKitParserDoes) {
  const std::string dir = MRV_TEST_SOURCE_DIR;
  struct Case {
    std::string text;
    bool valid;
  };
  std::vector<Case> corpus = {
      {mrv::test::ReadFile(dir + "/tests/data/expr.zr"), true},
      {mrv::test::ReadFile(dir + "/tests/data/extension.zr"), true},
      {mrv::test::ReadFile(dir + "/src/ziror/ziror.zr"), true},
      {"  [RULE] x := y ; z", true},
      {"[ZONE] abstract syntax a -> b c ; p := a ; l -> P * ; m -> P + ; t -> implemented as T ;",
       true},
      {"[FRAME] f -> implemented as tree ; controls copy save ; -- a frame", true},
      {"[FACTOR] :n<a, b.2, :s, :t[\"x\"], :u[%G], l:<.., x>, l:<x, ..>>", true},
      {"[ELEMS] a 'k' \"t\" '[E]' %G %{ c }} d }% %[CBLOCK_BEGIN ]% %[CBLOCK_END ]%", true},
      {"[YACC_HEAD] %[LEFT '+', \"-\" ]% %[RIGHT %POW ]% %[NONASSOC 'x' ]%", true},
      {"[RULE] recover x as y ;", true},
      {"[RULE] recover x ;", true},
      {"[COMMENT]", true},
      {"[INTEGER] 42", true},
      {"[IDENT] 'it''s'", true},
      {"-- before\nrules definition of X version 3 is rules a := b ; c -- after\nend definition",
       true},
      // Syntax errors: the whole input becomes an errortree.
      {"definition of L version 1 is end definition", false},
      {"x [RULE]", false},
      {"[RULE] x := %[FOO ]% ; y", false},
      {"[NOSUCH] x", false},
      {"1a", false},
  };
  for (const Case& c : corpus) {
    // Some texts are whole files, so the trace shows at most their first 60 characters; substr
    // accepts shorter ones.
    SCOPED_TRACE(c.text.substr(0, 60));
    ziror_test::Result kit = ziror_test::Parse(c.text);
    ziror_test::Result generated = ziror_test::Parse(c.text, ZIRORX_Parse);
    EXPECT_EQ(kit.errors.empty(), c.valid);
    // rfind from position 0 can only match at the start, so this asks whether the root is an
    // errortree; one deeper in the tree wouldn't count.
    EXPECT_EQ(kit.sexp.rfind("errortree", 0) == 0, !c.valid) << kit.sexp;
    EXPECT_EQ(generated.sexp, kit.sexp);
    EXPECT_EQ(generated.comments, kit.comments);
    EXPECT_EQ(generated.errors, kit.errors);
  }
}

}  // namespace
