/*
 * Runs the scanner generator in process through kleangen::Run and checks its status, its messages
 * and the files it writes. Status 0 means success, 1 a description that can't be read or used, and
 * 2 a wrong command line. Generate serves the tests with a single description; the fragment test
 * calls Run itself, because it passes several inputs and reads both outputs.
 */
#include "kleangen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include "mrv_test/support.h"

namespace fs = std::filesystem;

namespace {

// The outcome of one run, held by value so that it doesn't depend on the scratch files. wrote is
// true if either output exists, and header stays empty if there is none.
struct Gen {
  int status;
  std::string err;
  bool wrote;
  std::string header;
};

Gen Generate(const std::string& desc, std::vector<std::string> extra = {}) {
  mrv::test::ScratchDir dir("kleangen_test");
  fs::path in = dir.Write("t.scan", desc), cpp = dir / "t.cpp", h = dir / "t.h";
  std::vector<std::string> args = extra;
  args.insert(args.end(), {in.string(), cpp.string(), h.string()});
  std::ostringstream err;
  // Braced initialisers are evaluated from left to right, so Run has finished before err is read
  // and the outputs are looked for. Moving status from first place would break this.
  Gen g{kleangen::Run(args, err), err.str(), fs::exists(cpp) || fs::exists(h), ""};
  if (fs::exists(h)) g.header = mrv::test::ReadFile(h);
  return g;
}

struct Bad {
  const char* desc;
  const char* message;
};

class BadDescriptions : public ::testing::TestWithParam<Bad> {};

// The message is matched as a substring, so text around it may vary. A rejected description must
// leave neither the source nor the header behind.
TEST_P(BadDescriptions, RejectedWithMessageAndNoOutput) {
  Gen g = Generate(GetParam().desc);
  EXPECT_EQ(g.status, 1);
  EXPECT_NE(g.err.find(GetParam().message), std::string::npos) << g.err;
  EXPECT_FALSE(g.wrote);
}

// Each entry breaks one rule. For instance, a* can match nothing, b* after the slash allows an
// empty trailing context, and R refers to itself, so its expansion runs into the nesting limit.
INSTANTIATE_TEST_SUITE_P(
    Kleangen, BadDescriptions,
    ::testing::Values(Bad{"%start A\n<A>{NOPE} X\n", "undefined name {NOPE}"},
                      Bad{"%start A\n<A>a* X\n", "matches the empty text"},
                      Bad{"%start A\n<B>a X\n", "unknown start condition 'B'"},
                      Bad{"%start A\n<A>[ab X\n", "']' expected"},
                      Bad{"%start A\n<A>a/b*  X\n", "trailing context may be empty"},
                      Bad{"%start A\n<A>a\n", "action name expected"},
                      Bad{"%start A\n%else\n", "%else without %ifdef"},
                      Bad{"%start A\n%ifdef X\n<A>a X\n", "%ifdef without %endif"},
                      Bad{"%start A\n", "no rules"},
                      Bad{"%def R ({R})\n%start A\n<A>{R} X\n", "nested too deeply"}));

// One description is generated twice. Without PLUS only the rule for a counts; with it the count
// is 2, and Y, the second action named, gets number 2 after X.
TEST(Kleangen, ConditionalRulesFollowDefines) {
  const char* desc = "%prefix t\n%start A\n<A>a X\n%ifdef PLUS\n<A>b Y\n%endif\n";
  EXPECT_NE(Generate(desc).header.find("T_RULE_COUNT 1"), std::string::npos);
  Gen g = Generate(desc, {"-D", "PLUS"});
  EXPECT_EQ(g.status, 0) << g.err;
  EXPECT_NE(g.header.find("T_RULE_COUNT 2"), std::string::npos);
  EXPECT_NE(g.header.find("T_Y = 2"), std::string::npos);
}

TEST(Kleangen, UsageErrors) {
  std::ostringstream err;
  EXPECT_EQ(kleangen::Run({"only-one"}, err), 2);
  EXPECT_EQ(kleangen::Run({"-q", "a", "b", "c"}, err), 2);
  // The argument count is right here, so the missing input gives 1 and not the usage status 2.
  EXPECT_EQ(kleangen::Run({"/nonexistent/x.scan", "/tmp/x.cpp", "/tmp/x.h"}, err), 1);
}

}  // namespace

namespace {

// A main description and a scanner fragment of return(TOKEN) rules, as the ZIROR compiler
// writes them.
TEST(Kleangen, FragmentRulesGoInAtInsertAndReturnTheirTokens) {
  mrv::test::ScratchDir dir("kleangen_test");
  // The fragment's two rules land between SKIP and ERROR. The place matters: "." also matches "+"
  // at the same length, and by lex's convention the earlier rule wins such a tie.
  const std::string main = dir.Write("m.scan",
                                     "%prefix m\n%start INITIAL\n<INITIAL>[ ]+ SKIP\n%insert\n"
                                     "<INITIAL>. ERROR\n");
  const std::string more =
      dir.Write("m2.l", "<INITIAL>\"+\" return(T_053);\n<INITIAL>\"->\" return(T_055076);\n\n");
  // Only T_053 is defined, yet the run must succeed with T_055076 as well: token names are written
  // into the table without being checked against this header.
  const std::string tokens =
      dir.Write("M_tokens.h", "namespace M_tokens { enum { T_053 = 300 }; }\n");
  std::ostringstream err;
  ASSERT_EQ(kleangen::Run({"-t", tokens, main, more, dir / "m.cpp", dir / "m.h"}, err), 0)
      << err.str();
  const std::string h = mrv::test::ReadFile(dir / "m.h");
  const std::string cpp = mrv::test::ReadFile(dir / "m.cpp");
  // One rule before the insertion point, two from the fragment and one after it make 4.
  EXPECT_NE(h.find("M_RULE_COUNT 4"), std::string::npos);
  EXPECT_NE(h.find("M_SKIP = 1,\n  M_RETURN = 2,\n  M_ERROR = 3,"), std::string::npos) << h;
  // Rules count from 1, so 4 rules need 5 slots, with slot 0 unused.
  EXPECT_NE(h.find("extern const int m_returns[5];"), std::string::npos);
  // The line numbers are those of each rule's own file: 1 and 2 in the fragment, 5 in the main
  // description.
  EXPECT_NE(cpp.find("  M_RETURN,  // rule 2, line 1\n  M_RETURN,  // rule 3, line 2\n"
                     "  M_ERROR,  // rule 4, line 5\n"),
            std::string::npos)
      << cpp;
  // Rules 1 and 4 return no token through this table and hold 0, like the unused slot.
  EXPECT_NE(cpp.find("const int m_returns[5] = {\n  0,\n  0,\n  M_tokens::T_053,\n"
                     "  M_tokens::T_055076,\n  0,\n};"),
            std::string::npos)
      << cpp;

  struct Bad {
    std::vector<std::string> args;
    const char* message;
  };
  const std::string twice = dir.Write("t.scan", "%start INITIAL\n%insert\n%insert\n<INITIAL>a X\n");
  const std::string directive = dir.Write("d.l", "%start X\n");
  const std::string badReturn = dir.Write("r.l", "<INITIAL>\"+\" return(+);\n");
  // The first case is the successful run above without its -t option; the others each use one
  // faulty description.
  const Bad bad[] = {
      {{main, more}, "need the token header (-t)"},
      {{twice}, "%insert twice"},
      {{main, directive}, "a further description holds rules only"},
      {{"-t", tokens, main, badReturn}, "return(TOKEN); expected"},
  };
  for (const Bad& b : bad) {
    std::vector<std::string> args = b.args;
    args.insert(args.end(), {dir / "x.cpp", dir / "x.h"});
    std::ostringstream e;
    EXPECT_EQ(kleangen::Run(args, e), 1) << b.message;
    EXPECT_NE(e.str().find(b.message), std::string::npos) << e.str();
    // The cases share the output name x.h, so a header written by one would also fail those after
    // it.
    EXPECT_FALSE(fs::exists(dir / "x.h"));
  }
}

}  // namespace
