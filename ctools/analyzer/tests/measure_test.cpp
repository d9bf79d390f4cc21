// Measurement of snippets through the installed mrv_c: metrics of the metric file, control
// lines of the archive and the basic counts report, against figures worked out by hand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "platform/process.h"

namespace fs = std::filesystem;

namespace {

fs::path InstallDir() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path(); }

using mrv::test::ReadFile;

// One run of mrv_c over a source in a fresh directory.
struct MrvRun {
  mrv::test::ScratchDir scratch{"mrvc_measure"};
  const fs::path& dir = scratch.Path();
  std::string output;
  int status = -1;
  explicit MrvRun(const std::string& name, const std::string& text,
                  std::vector<std::string> options = {}) {
    scratch.Write(name, text);
    std::vector<std::string> argv{(InstallDir() / "bin" / "mrv_c").string(), "-nodate"};
    for (auto& o : options) argv.push_back(o);
    argv.push_back(name);
    plat::SpawnOptions so;
    so.workingDirectory = dir.string();
    so.stdoutFile = (dir / "out.txt").string();
    so.stderrToStdout = true;
    status = plat::RunProcess(argv, so).Code();
    output = ReadFile(dir / "out.txt");
  }
  std::string File(const std::string& name) const { return ReadFile(dir / name); }
};

// Records of a section "name ::= {" of the metric file: the quoted fields of each line.
std::vector<std::vector<std::string>> Section(const std::string& text, const std::string& name) {
  std::vector<std::vector<std::string>> records;
  size_t at = text.find("\n" + name + " ::= {\n");
  if (at == std::string::npos) return records;
  std::istringstream lines(text.substr(at + name.size() + 7));
  std::string line;
  std::regex field("\"([^\"]*)\"");
  while (std::getline(lines, line) && line != "}") {
    std::vector<std::string> fields;
    for (std::sregex_iterator it(line.begin(), line.end(), field), end; it != end; ++it)
      fields.push_back((*it)[1]);
    records.push_back(fields);
  }
  return records;
}

// component name -> metric name -> value
std::map<std::string, std::map<std::string, double>> Metrics(const std::string& mtr) {
  std::map<std::string, std::string> metric_names, component_names;
  for (auto& r : Section(mtr, "metric"))
    if (r.size() >= 2) metric_names[r[0]] = r[1];
  for (auto& r : Section(mtr, "class_instance"))
    if (r.size() >= 2) component_names[r[0]] = r[1];
  std::map<std::string, std::map<std::string, double>> out;
  for (auto& r : Section(mtr, "metric_instance"))
    if (r.size() >= 4 && metric_names.count(r[2]) && component_names.count(r[3]))
      out[component_names[r[3]]][metric_names[r[2]]] = std::stod(r[1]);
  return out;
}

constexpr double kAbsent = -1;

TEST(Measure, SnippetsAgainstFiguresByHand) {
  struct Case {
    const char* name;
    const char* body;  // of void name(int a, int b, int c, int d, int k, int x, int y)
    std::map<std::string, double> expected;  // kAbsent: the metric is not written
  } cases[] = {
      {"if_else",
       "if(a)x;else y;",
       {{"VG", 2}, {"PATH", 2}, {"LEVL", 2}, {"ct_if", 1}, {"STMT", 3}, {"N_OUT", 1}}},
      {"if_alone", "if (a) x;", {{"VG", 2}, {"PATH", 2}}},
      {"two_ifs", "if (a) x; if (b) y;", {{"VG", 3}, {"PATH", 4}, {"LEVL", 2}}},
      {"loop_break",
       "while (c) { if (d) break; x; }",
       {{"PATH", 3},
        {"VG", 3},
        {"LEVL", 3},
        {"ct_while", 1},
        {"ct_break_inloop", 1},
        {"ct_bran", 1},
        {"ct_loop", 1},
        {"COND_STRUCT", 1}}},
      {"switch_default",
       "switch (k) { case 1: case 2: a; break; default: b; }",
       {{"ct_case", 3},
        {"ct_casepath", 2},
        {"VG", 2},
        {"PATH", 2},
        {"ct_switch", 1},
        {"ct_break_inswitch", 1},
        {"ct_decis", 1}}},
      {"switch_no_default",
       "switch (k) { case 1: case 2: a; break; }",
       {{"PATH", 2}, {"VG", 2}, {"ct_casepath", 1}}},
      {"goto_anywhere",
       "retry: x; if (a) goto retry;",
       {{"PATH", kAbsent}, {"GOTO", 1}, {"ct_bran", 1}}},
      {"return_in_loop",
       "if (a) x; while (b) { if (c) return; y; }",
       // 2 paths reach the loop, each leaves it by return once (R = 2) or through it (2 x 2).
       {{"RETU", 1}, {"N_OUT", 2}, {"PATH", 6}}},
      {"do_loop", "do x; while (a);", {{"VG", 2}, {"PATH", 2}, {"ct_dowhile", 1}, {"STMT", 2}}},
      {"for_loop",
       "for (x = 0; x < a; x++) { y; continue; }",
       {{"VG", 2}, {"ct_for", 1}, {"ct_continue", 1}, {"PATH", 2}}},
      {"halstead_assign", "x = a + b;", {{"N1", 4}, {"n1", 4}, {"N2", 3}, {"n2", 3}}},  // = + ; {}
      {"halstead_index", "x = a[k] + a[k];", {{"N1", 6}, {"n1", 5}, {"N2", 5}, {"n2", 3}}},
      {"logic",
       "x = a && b || c ? d : k;",
       {{"ct_andthen", 1}, {"ct_orelse", 1}, {"ct_ternary", 1}, {"N1", 6}, {"N2", 6}, {"n2", 6}}},
      {"calls",
       "f(a); f(b); g(); (*(void (*)(void))x)();",
       {{"CALL", 4}, {"UPRO", 2}, {"CALL_PATHS", 3}}},
      {"nesting", "if (a) { while (b) { if (c) x; } }", {{"LEVL", 4}, {"ct_nest", 3}}},
  };
  std::string source = "void f(int);\nvoid g(void);\n";
  for (const auto& c : cases)
    source += std::string("void ") + c.name +
              "(int a, int b, int c, int d, int k, int x, int y) { " + c.body + " }\n";
  MrvRun run("snippets.c", source);
  ASSERT_EQ(run.status, 0) << run.output;
  auto metrics = Metrics(run.File("snippets.mtr"));
  for (const auto& c : cases) {
    ASSERT_TRUE(metrics.count(c.name)) << c.name << "\n" << run.output;
    const auto& m = metrics.at(c.name);
    for (const auto& [metric, value] : c.expected) {
      if (value == kAbsent)
        EXPECT_FALSE(m.count(metric)) << c.name << " " << metric;
      else
        EXPECT_EQ(m.count(metric) ? m.at(metric) : -99, value) << c.name << " " << metric;
    }
  }
}

TEST(Measure, CallsThroughMembersAndAdjacentStrings) {
  // s.f(1): the object s is an operand, f is not; the call is recorded under f and counts the
  // operator "f()". "ab" "cd" are two operands.
  MrvRun run("members.c",
             "struct S { void (*f)(int); void (*g)(const char *); };\n"
             "void m(struct S s, struct S *p) { s.f(1); p->g(\"ab\" \"cd\"); s.f(2); }\n");
  ASSERT_EQ(run.status, 0) << run.output;
  auto m = Metrics(run.File("members.mtr")).at("m");
  EXPECT_EQ(m["CALL"], 3);
  EXPECT_EQ(m["CALL_PATHS"], 2);
  EXPECT_EQ(m["UPRO"], 2);
  EXPECT_EQ(m["N2"], 7);  // s 1 p "ab" "cd" s 2
  EXPECT_EQ(m["n2"], 6);
  EXPECT_EQ(m["N1"], 7);  // f() g() f() ; ; ; {}
  EXPECT_EQ(m["n1"], 4);
  // Call lines: each site quotes control line 2 (the run of statements) and source line 2.
  std::string sta = run.File("members.sta");
  EXPECT_NE(sta.find("\nf 2#2, 2#2,\ng 2#2,\n"), std::string::npos) << sta;
}

TEST(Measure, GotoGivesItsControlLine) {
  std::string source = "int f(int a)\n{\n";
  source += "retry:\n";
  while (std::count(source.begin(), source.end(), '\n') < 41) source += "  a--;\n";
  source += "  if (a) goto retry;\n  return a;\n}\n";  // the goto on line 42
  MrvRun run("jump.c", source);
  ASSERT_EQ(run.status, 0) << run.output;
  std::string sta = run.File("jump.sta");
  EXPECT_NE(sta.find(":SAUT /retry;#42.\n"), std::string::npos) << sta;
  EXPECT_NE(sta.find("!retry"), std::string::npos) << sta;
  EXPECT_NE(sta.find("If    42 a"), std::string::npos) << sta;
}

TEST(Measure, ControlListingOfAFunction) {
  std::string source =
      "int f(int x, int k)\n{\n  x++;\n  if (x > 0)\n    x--;\n  switch (k) {\n  case 1: case 2:\n "
      "   x = 0;\n  "
      "}\n  return x;\n}\n";
  MrvRun run("listing.c", source);
  ASSERT_EQ(run.status, 0) << run.output;
  std::string sta = run.File("listing.sta");
  size_t cd = sta.find(".CD.\n");
  ASSERT_NE(cd, std::string::npos) << sta;
  std::string lines = sta.substr(cd + 5, sta.find("*FI*") - cd - 5);
  EXPECT_EQ(lines,
            "    1 Begin     3\n"
            "    2 If     4 x > 0\n"
            "    3 Else     5 not(x > 0)\n"
            "    4 Case     7 k == 1, 2\n"
            "    5 Else-Case     9 k ==  default\n");
}

TEST(Measure, BasicCountsReportMatchesGolden) {
  // From the configured source folder: __FILE__ is relative to the build folder under ccache.
  fs::path fixtures = fs::path(MRV_TEST_SOURCE_DIR) / "tests" / "fixtures";
  MrvRun run("counts.c", ReadFile(fixtures / "counts.c"), {"-cb"});
  ASSERT_EQ(run.status, 0) << run.output;
  std::string report = run.File("counts.cb");
  std::string golden = ReadFile(fixtures / "counts.cb");
  if (getenv("MRV_UPDATE_GOLDEN"))
    std::ofstream(fixtures / "counts.cb", std::ios::binary) << report;
  EXPECT_EQ(report, golden);
}

TEST(Measure, NoReportWithoutTheSwitch) {
  MrvRun run("plain.c", "int f(void) { return 1; }\n");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_FALSE(fs::exists(run.dir / "plain.cb"));
}

}  // namespace
