// RIRI trees printed back as RIRI text through the printer riric writes from riri.rr: every
// description of the repository reads back into an equal tree, and the layouts of the edge cases.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "riri_test_util.h"

#include "pp_print_util.h"

namespace {

std::string Print(VTP_TreeP tree, int depth) {
  return pp_test::Print(RIRI_1_PP_Dispatch, tree, depth);
}

// Parses text, prints it at depth and returns the printed text; errors fail the test.
std::string Reprint(const std::string& text, int depth = -1) {
  std::vector<std::string> errors;
  VTP_TreeP tree = ziror_test::ParseTree(text, &errors, RIRI_Parse);
  EXPECT_TRUE(errors.empty()) << text;
  std::string printed = Print(tree, depth);
  VTP_TreeDestroy(tree);
  return printed;
}

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(RiriPrint, EveryDescriptionReadsBackIntoAnEqualTree) {
  const std::filesystem::path root = MRV_TEST_SOURCE_DIR;
  int seen = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".rr") continue;
    ++seen;
    SCOPED_TRACE(entry.path().string());
    std::vector<std::string> errors;
    VTP_TreeP tree = ziror_test::ParseTree(ReadFile(entry.path()), &errors, RIRI_Parse);
    ASSERT_TRUE(errors.empty()) << errors[0];
    const std::string printed = Print(tree, -1);
    VTP_TreeP again = ziror_test::ParseTree(printed, &errors, RIRI_Parse);
    EXPECT_TRUE(errors.empty()) << printed;
    EXPECT_TRUE(VTP_TreeEqual(tree, again)) << printed;
    VTP_TreeDestroy(tree);
    VTP_TreeDestroy(again);
  }
  EXPECT_GE(seen, 2);  // riri.rr and the small language's printer at least
}

TEST(RiriPrint, Layouts) {
  const struct {
    const char* text;
    const char* printed;
  } cases[] = {
      {"[VALUE] \"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
      // A quote inside an xident is doubled, so that it reads back.
      {"[IDENT] 'it''s'", "'it''s'"},
      {"[CONTEXTS] # a, -b", "#a,-b"},
      {"[CHILDHOOD] < >", "<>"},
      {"[SEP] <hv>", "<hv>"},
      {"[SEP] <hv 1, k>", "<hv 1,k>"},
      {"[ELEM] f()", "f()"},
      {"[ELEM] if a == 1 then \"x\" elsif b > 2 then \"y\" else \"z\" end if",
       "if a == 1 then \"x\"\nelsif b > 2 then \"y\"\nelse \"z\"\nend if"},
      {"[LIST] l*", "l*"},
  };
  for (const auto& c : cases) EXPECT_EQ(Reprint(c.text), c.printed) << c.text;
}

TEST(RiriPrint, ElisionByDepth) {
  const std::string text =
      "prettyprinter of C version 1 is chapter k : b -> $y; end chapter; : a -> $x; "
      "end prettyprinter";
  EXPECT_EQ(Reprint(text, 0), "#");
  EXPECT_EQ(Reprint("[ZONES] : a -> $x; : b -> $y;", 1), "# #");
  EXPECT_EQ(Reprint("[ZONES] : a -> $x;", 2), "# -> ...;");
  EXPECT_EQ(Reprint("[DECLARATIONS] declare context c := global;", 0), "...");
  EXPECT_EQ(Reprint("[CONTEXT_DEF] global", 0), "global");
}

TEST(RiriPrint, CommentsAndFocus) {
  // Comments before a node on the lines before it, after it on its last line after three spaces.
  EXPECT_EQ(Reprint("[ZONE] -- before\n: a -> $x; -- after\n"),
            "-- before\n:a -> $x;   -- after\n");
  // A focused node is printed one level deeper than its depth allows, once.
  std::vector<std::string> errors;
  VTP_TreeP tree = ziror_test::ParseTree("[ZONE] : a -> $x;", &errors, RIRI_Parse);
  ASSERT_TRUE(errors.empty());
  VTP_TreeAddAnnot(VTP_TreeDown(tree, 0),
                   VTP_AnnotMake(RIRI_1_fr_focus, reinterpret_cast<VTP_AtomP>(intptr_t{1})));
  EXPECT_EQ(Print(tree, 1), "# # # -> ...;");  // the filter, not "#"
  VTP_TreeDestroy(tree);
}

}  // namespace
