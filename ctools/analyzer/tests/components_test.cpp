// Components measured through the real front end: declaration counts, parameters, names, lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analyzer/actions.h"
#include "analyzer/metrics.h"
#include "analyzer/session.h"
#include "analyzer/state.h"
#include "analyzer/store.h"
#include "ccfront/input.h"
#include "ccfront/lexer.h"
#include "ccfront/options.h"
#include "ccfront/parser.h"
#include "ccfront/session.h"
#include "ctutil/msg.h"
#include "mrv_test/support.h"

namespace {

// Metric values of a metric file by component display name and metric name.
using metric_table = std::map<std::string, std::map<std::string, std::string>>;

// Collects the quoted strings of a record and drops what stands between them: {"3", "1.00"} gives
// 3 and 1.00. A backslash makes the next character literal, so an escaped quote does not end the
// field.
std::vector<std::string> fields(const std::string& record) {
  std::vector<std::string> out;
  std::string cur;
  bool in = false;
  for (size_t i = 0; i < record.size(); ++i) {
    char c = record[i];
    if (in) {
      if (c == '\\' && i + 1 < record.size()) {
        cur += record[++i];
      } else if (c == '"') {
        in = false;
        out.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    } else if (c == '"') {
      in = true;
    }
  }
  return out;
}

// Joins three sections of the metric file: class_instance and metric map identifiers to names, and
// metric_instance refers to both. The join is made while reading, so the names must come before
// the values that use them.
metric_table read_metrics(const std::string& path) {
  std::ifstream in(path);
  std::string line, section;
  std::map<std::string, std::string> comp_names, metric_names;
  metric_table table;
  while (std::getline(in, line)) {
    // A section opens with a line such as "metric ::= {"; the suffix has six characters, and a
    // longer line ensures a non-empty section name.
    if (line.size() > 6 && line.compare(line.size() - 6, 6, " ::= {") == 0) {
      section = line.substr(0, line.size() - 6);
      continue;
    }
    if (line.empty() || line[0] != '{') continue;
    auto f = fields(line);
    if (section == "class_instance" && f.size() == 3) comp_names[f[0]] = f[1];
    if (section == "metric" && f.size() == 4) metric_names[f[0]] = f[1];
    if (section == "metric_instance" && f.size() == 4) {
      std::string v = f[1];
      // Values may be padded on the left; the tests compare them as bare text such as "1.00".
      v.erase(0, v.find_first_not_of(' '));
      table[comp_names[f[3]]][metric_names[f[2]]] = v;
    }
  }
  return table;
}

class ComponentsTest : public ::testing::Test {
 protected:
  // The dialect, front-end settings, messages and metrics are global to the process, so each test
  // starts by resetting them.
  void SetUp() override {
    msg_reset_all();
    cc_dialect_reset_for_tests();
    cc_select_dialect("ansi");
    cc_front() = cc_front_settings{};
    mtr_reset_run();
  }
  void TearDown() override {
    cc_dialect_reset_for_tests();
    mtr_reset_run();
  }
  // Analyses a text as the run loop does (without a preprocessor program).
  metric_table analyse(const std::string& text) {
    std::string src = dir_ + "/unit.c";
    std::ofstream(src) << text;
    cc_set_current_file_name(src.c_str());
    cc_set_module_name("unit");
    // The results and the file state are opened before parsing and closed after the metrics are
    // written. Each call of analyse rewrites the same unit.c and outputs, so a test reads unit.sta
    // before analysing again.
    cc_results_begin_file(src.c_str());
    cc_begin_file();
    metric_defs_init(src.c_str());
    EXPECT_EQ(cpp_start(src.c_str(), 0), 1);
    cc_analyzer_parse(cc_default_session());
    // Drains the tokens left when the parser returns, until the scanner reports the end with -1.
    while (lex_scan() != -1) {}
    syntax_errors_ = cc_parse_syntax_errors();
    mtr_write_and_clear((dir_ + "/unit.mtr").c_str());
    cc_results_end_file((dir_ + "/unit.sta").c_str(), nullptr, "date", src.c_str());
    cc_end_file();
    cc_set_current_file_name(nullptr);
    cc_set_module_name(nullptr);
    return read_metrics(dir_ + "/unit.mtr");
  }
  // Must stay declared before dir_, whose initializer asks it for the path.
  mrv::test::ScratchDir scratch_{"comp_test"};
  std::string dir_ = scratch_.Path().string();
  int syntax_errors_ = 0;
};

// One row of a table: the metric of a component is expected to have this exact text after the
// source is analysed.
struct metric_case {
  const char* source;
  const char* component;
  const char* metric;
  const char* value;
};

// Each row isolates one counting rule. A component or metric missing from the output reads as an
// empty text through the map's operator, so it fails the comparison rather than passing unnoticed.
TEST_F(ComponentsTest, DeclarationAndParameterCounts) {
  const metric_case cases[] = {
      {"typedef int T; void f(void) { T x; }", "f", "LVAR", "1.00"},
      // The inner T hides the type name; `T = 1;` is then an expression.
      {"typedef int T; void f(void) { int T; T = 1; }", "f", "LVAR", "1.00"},
      {"void f(void) { struct s { int a, b; } v; }", "f", "LVAR", "3.00"},
      {"void f(void) { typedef struct s { int a; } S, *PS; S y; }", "f", "LVAR", "2.00"},
      {"void f(void) { typedef struct node; node *p; }", "f", "LVAR", "1.00"},
      // A parameter written in a prototype inside a body counts too (T and g).
      {"void f(void) { typedef int (*F)(int T); F g; }", "f", "LVAR", "2.00"},
      {"void f(void) { int i = 0, j = 1; int k; }", "f", "LVAR", "3.00"},
      {"void f(void) { int i = 0, j = 1; int k; }", "f", "STMT", "2.00"},
      {"int i = 0; void f(void) { }", "f", "STMT", "0.00"},
      {"int f(int a, int b) { }", "f", "PARA", "2.00"},
      {"int f(int a, ...) { }", "f", "PARA", "2.00"},
      {"int f(void) { }", "f", "PARA", "0.00"},
      {"int f() { }", "f", "PARA", "0.00"},
      {"int f(int) { }", "f", "PARA", "0.00"},
      {"int f(a, b) int a; int b; { }", "f", "PARA", "2.00"},
      {"int f(a, b) int a; int b; { }", "f", "LVAR", "0.00"},
      {"int max(int, int);\nint g(int x) { }", "g", "PARA", "1.00"},
      {"int h(int (*cb)(int a, int b), int n) { }", "h", "PARA", "4.00"},
      {"int k(int (*cb)(int, int), int n) { }", "k", "PARA", "3.00"},
      {"int f(void)\n{\n}\n", "f", "lc_line", "3.00"},
      // Comments: between declarator and body inside, before the return type outside.
      {"/* a */ int f(void) /* b */ { }", "f", "BCOM", "1.00"},
      {"/* a */ int f(void) /* b */ { }", "f", "BCOB", "1.00"},
  };
  for (const auto& c : cases) {
    metric_table t = analyse(c.source);
    EXPECT_EQ(syntax_errors_, 0) << c.source;
    EXPECT_EQ(t[c.component][c.metric], c.value) << c.source << " " << c.metric;
  }
}

TEST_F(ComponentsTest, RecoveryInDeclarationsCountsSkippedTokensAndLines) {
  struct recovery_case {
    const char* source;
    int syntax_errors;
    const char* lc_parse;
  };
  // The expected lc_parse values add up as errors plus dropped tokens plus new lines read while
  // recovering: 1 + 1 = 2, 1 + 4 = 5, 1 + 7 + 2 = 10, and 2 + 2 = 4 for two errors with one token
  // each.
  const recovery_case cases[] = {
      // Recovery inside the parameter list: at `3`, and again after `3` is dropped.
      {"int g(void) { int f(int 3); return 0; }", 1, "2.00"},
      // Four tokens dropped: 3 , char c.
      {"int g(void) { int f(int 3, char c); return 0; }", 1, "5.00"},
      // Seven tokens dropped and the two new lines read while recovering.
      {"int g(void) { int f(int 3,\n char c,\n int d); return 0; }", 1, "10.00"},
      // A broken member declaration is skipped; the struct and v are still read.
      {"int g(void) { struct s { int a; 3; } v; return 0; }", 1, "2.00"},
      // The error state is cleared: the next error, three tokens on, is reported too.
      {"int g(void) { int f(int 3); int h(int 4); return 0; }", 2, "4.00"},
  };
  for (const auto& c : cases) {
    metric_table t = analyse(c.source);
    EXPECT_EQ(syntax_errors_, c.syntax_errors) << c.source;
    EXPECT_EQ(t["g"]["lc_parse"], c.lc_parse) << c.source;
    EXPECT_EQ(t["g"]["PARA"], "0.00") << c.source;
  }
  // The broken member leaves the struct's other declarator counted.
  EXPECT_EQ(analyse("int g(void) { struct s { int a; 3; } v; return 0; }")["g"]["LVAR"], "2.00");
  // An old-style definition without identifiers takes PARA from its declarations.
  EXPECT_EQ(analyse("int f() int a; { }")["f"]["PARA"], "1.00");
}

// Checks the "unit/" prefix, which comes from the module name set in analyse. It applies to static
// functions, to main, and to a function whose name had an earlier static declaration, even one of
// a pointer; a plain function keeps its bare name.
TEST_F(ComponentsTest, FileLocalFunctionsAreNamedAfterTheFile) {
  const metric_case cases[] = {
      {"static int g(int);\nint g(int a) { return a; }", "unit/g", "PARA", "1.00"},
      {"static int g(int a) { return a; }", "unit/g", "PARA", "1.00"},
      {"int main(void) { return 0; }", "unit/main", "PARA", "0.00"},
      {"static int (*p)(int);\nint p(int a) { return a; }", "unit/p", "PARA", "1.00"},
      {"int g(int a) { return a; }", "g", "PARA", "1.00"},
  };
  for (const auto& c : cases) {
    metric_table t = analyse(c.source);
    // Must be checked before the next line, where the map's operator would insert a missing
    // component.
    EXPECT_EQ(t.count(c.component), 1u) << c.source;
    EXPECT_EQ(t[c.component][c.metric], c.value) << c.source;
  }
}

TEST_F(ComponentsTest, SecondDefinitionIsWarnedAndNotMeasured) {
  metric_table t = analyse("int f(void) { int a; return 1; }\nint f(int x, int y) { return 2; }\n");
  EXPECT_EQ(msg_warning_count(), 1);
  EXPECT_EQ(t.size(), 1u);
  EXPECT_EQ(t["f"]["PARA"], "0.00");  // the first definition's
  EXPECT_EQ(t["f"]["LVAR"], "1.00");
  std::string sta = mrv::test::ReadFile(dir_ + "/unit.sta");
  // The first and last occurrence being at the same place shows that the second definition got no
  // block of its own.
  EXPECT_EQ(sta.find("*MO*"), sta.rfind("*MO*"));
}

TEST_F(ComponentsTest, EllipsisWarnings) {
  analyse("int f(...) { }");
  EXPECT_EQ(msg_warning_count(), 1);
  // Warnings add up over analyses within a test, so the count is cleared before each new source.
  msg_reset_all();
  analyse("int f(a) int a; ... { }");
  EXPECT_GE(msg_warning_count(), 1);
  msg_reset_all();
  cc_dialect_reset_for_tests();
  // The same source that warned under "ansi" must stay silent in this dialect.
  cc_select_dialect("kr78");
  analyse("int f(...) { }");
  EXPECT_EQ(msg_warning_count(), 0);
}

// Checks the layout for two functions: the name list has the later one first, while the first
// block belongs to a.
TEST_F(ComponentsTest, ArchiveFramesEveryFunction) {
  analyse("int a(void)\n{\n  return 0;\n}\n\nstatic void b(void)\n{\n}\n");
  std::string sta = mrv::test::ReadFile(dir_ + "/unit.sta");
  std::string src = dir_ + "/unit.c";
  EXPECT_NE(sta.find("CURRENT_VERSION\nunit/b date\na date\n*MO*\na date\n"), std::string::npos)
      << sta;
  // The opening control of each function names the file, because a component's first record has no
  // predecessor to share it with. The closing one checked below has only its line number, as the
  // file is unchanged.
  EXPECT_NE(sta.find(":DEBU ;#1." + src + ",\n"), std::string::npos) << sta;
  EXPECT_NE(sta.find(":DEBU ;#6." + src + ",\n"), std::string::npos) << sta;
  EXPECT_NE(sta.find(":FIN  ;#8.\n"), std::string::npos) << sta;
}

}  // namespace
