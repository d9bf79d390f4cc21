#include "kleangen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include "mrv_test/support.h"

namespace fs = std::filesystem;

namespace {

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
  Gen g{kleangen::Run(args, err), err.str(), fs::exists(cpp) || fs::exists(h), ""};
  if (fs::exists(h)) g.header = mrv::test::ReadFile(h);
  return g;
}

struct Bad {
  const char* desc;
  const char* message;
};

class BadDescriptions : public ::testing::TestWithParam<Bad> {};

TEST_P(BadDescriptions, RejectedWithMessageAndNoOutput) {
  Gen g = Generate(GetParam().desc);
  EXPECT_EQ(g.status, 1);
  EXPECT_NE(g.err.find(GetParam().message), std::string::npos) << g.err;
  EXPECT_FALSE(g.wrote);
}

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
  EXPECT_EQ(kleangen::Run({"/nonexistent/x.scan", "/tmp/x.cpp", "/tmp/x.h"}, err), 1);
}

}  // namespace
