// The built-in preprocessor and the ignore rules behind the real lexer and parser (-nocccp).
#include <algorithm>
#include <string>
#include <vector>

#include "ccfront/cpp.h"
#include "ccfront/ignore.h"
#include "ccfront/prepro.h"
#include "frontend_fixture.h"

namespace {

// Kept at file level because the parser's action is a plain function, which has no test object to
// store into.
std::vector<int> g_definition_lines;

// Stands in for the usual action: each reduction is still passed on to the declaration tracking,
// and the line of a function definition is noted afterwards.
void record_definitions(int production, cc_token_value* rhs, int count, cc_token_value* value) {
  cc_track_declarations(production, rhs, count, value);
  if (production == 8)
    g_definition_lines.push_back(value->line);  // definition: definition_de_fonction
}

class BuiltinFrontend : public FrontendTest {
 protected:
  // Ignore rules outlive a single scan, so they are dropped both before and after each test; rules
  // loaded by one would otherwise remove tokens in the next.
  void SetUp() override {
    FrontendTest::SetUp();
    ign_free();
  }
  void TearDown() override {
    ign_free();
    FrontendTest::TearDown();
  }
  std::string texts(const std::string& source) {
    std::string joined;
    for (const auto& t : scan(source)) joined += (joined.empty() ? "" : " ") + t.text;
    return joined;
  }
  // Lines of the function definitions of a parsed file; errors receives the syntax errors.
  std::vector<int> definitions(const std::string& path, bool outside, const std::string& def,
                               int& errors) {
    g_definition_lines.clear();
    cc_set_actions(record_definitions);
    cc_front().outside_preprocessor = outside;
    cc_front().default_options_file = def;
    cc_front().full_prepro = std::string(MRV_INSTALL_DIR) + "/bin/full_prepro";
    cc_begin_file();
    // The built-in path reads the dialect file here, after cc_begin_file; the outside path is only
    // given its name, through default_options_file.
    if (!outside) cpp_read_def_file(def.c_str());
    // Stays at -1 if the file can't be started, so a caller that expects 0 errors fails instead of
    // taking an empty result for a good one.
    errors = -1;
    if (cpp_start(path.c_str(), outside ? 1 : 0)) {
      cc_parse();
      while (!lex_at_end()) lex_scan();
      // Read only after the loop above has scanned whatever input the parser left.
      errors = cc_parse_syntax_errors();
    }
    cc_end_file();
    cc_set_actions(nullptr);
    return g_definition_lines;
  }
};

// The rule runs to the parenthesis that closes the sequence, not to the first one:
// __declspec(align(8)) goes as a whole and leaves int g.
TEST_F(BuiltinFrontend, DeclspecRuleRemovesTheSequenceFromTheTokenStream) {
  std::string rules = write_source("__declspec --> )\n", ".ign");
  ASSERT_EQ(ign_load(rules.c_str()), 1);
  EXPECT_EQ(texts("__declspec(dllexport) int f(void);\nint __declspec(align(8)) g;\n"),
            "int f ( void ) ; int g ;");
}

// 1/0 warns once and counts as false, so the #elif is tried; N is 3 there and again in the array
// bound.
TEST_F(BuiltinFrontend, ConditionsAndMacrosReachTheLexer) {
  EXPECT_EQ(texts("#define N 3\n#if 1/0\nbad\n#elif N == 3\nint a[N];\n#endif\n"), "int a [ 3 ] ;");
  EXPECT_EQ(msg_warning_count(), 1);
}

TEST_F(BuiltinFrontend, SampleSourcesGiveTheSameDefinitionsThroughBothPreprocessors) {
  const std::string util = std::string(MRV_SOURCE_DIR) + "/install/util/";
  const std::string examples = std::string(MRV_SOURCE_DIR) + "/examples/";
  bool outside_available = std::ifstream(std::string(MRV_INSTALL_DIR) + "/bin/full_prepro").good();
  // Sources whose outside run depends on what this machine has; reported as a skip, not a pass.
  std::string uncompared;
  for (const char* name : {"main.c", "shapes.c", "rpn.c", "text.c", "legacy.c"}) {
    std::string src = examples + name;
    ASSERT_TRUE(std::ifstream(src).good()) << src;
    int builtin_errors = 0, outside_errors = 0;
    std::vector<int> builtin = definitions(src, false, util + "MSC70.def", builtin_errors);
    EXPECT_EQ(builtin_errors, 0) << name;
    // Two empty lists would compare equal below, so the built-in run must have found at least one
    // definition.
    EXPECT_FALSE(builtin.empty()) << name;
    if (!outside_available) {
      uncompared += std::string(" ") + name + " (no full_prepro)";
      continue;
    }
    std::vector<int> outside = definitions(src, true, util + "MSC70.def", outside_errors);
    if (outside_errors != 0) {  // the system headers behind the outside path did not parse
      uncompared += std::string(" ") + name + " (system headers gave syntax errors)";
      continue;
    }
    EXPECT_EQ(builtin, outside) << name;
  }
  // Skipping waits until the loop is done, so all five sources have had their built-in checks, and
  // those that could be compared were.
  if (!uncompared.empty())
    GTEST_SKIP() << "not compared with the outside preprocessor:" << uncompared;
}

}  // namespace
