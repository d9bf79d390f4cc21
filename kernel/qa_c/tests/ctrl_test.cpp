/*
 * Checks the control metrics (the ct_ family) and the control-graph files that are built from
 * parsed C++ functions. Metric tests parse a snippet, put its tree into the global
 * auditC_contents, compute, read the values and release. File tests open an application over a
 * directory, parse a module, set ctrlFlag and trigger a build, then compare the written .cgr file
 * with a stored one or pass it to FormFault, a line-by-line reader of the format. Since
 * auditC_contents, the metric table and the message output are shared by the whole process, tests
 * that change tree, ctrlFlag or dataDir put them back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <qa/audit.h>
#include <qa_c/ctrl.h>
#include <qa_c/qa_c.h>
#include <vmcore/msg.h>

#include "ctrl_internal.h"
#include "mrv_test/support.h"
#include "parsed.h"

namespace {

namespace fs = std::filesystem;
using qa_c_test::Parsed;
using Values = std::map<std::string, long>;

// ct_try and ct_raise are declared for C++ but not for C, so code that walks this list needs
// AuditC_Init_Cxx to have run first.
const char* const kMetrics[] = {"ct_nest",  "ct_decis", "ct_loop",  "ct_bran", "ct_goto",
                                "ct_break", "ct_exit",  "ct_node",  "ct_edge", "ct_cyclo",
                                "ct_try",   "ct_raise", "ct_degree"};

// Callers dereference the result without a check, so the language must be set up first and the
// name must be one it declares at function level.
AuditMetricS* Metric(const char* name) {
  return AuditMetric_FromName(auditC_functionLevel, name, nullptr);
}

// The control metrics of the text's last function definition, built in one mode.
Values Measure(const std::string& text, bool lineMode) {
  // p is local while auditC_contents is global, so the tree pointer is set for the length of this
  // call and cleared before p goes away.
  Parsed p(text);
  auditC_contents.tree = p.tree;
  // Both mode switches get the same value, so a run is either fully in line mode or fully out of
  // it.
  qa_c::CtrlSetModes(lineMode, lineMode);
  // Two members of the family are computed and all thirteen are read below: one build is expected
  // to serve the metrics that were not asked to compute, and a second compute must not disturb it.
  Metric("ct_nest")->compute(Metric("ct_nest"));
  Metric("ct_degree")->compute(Metric("ct_degree"));
  // Helper functions may precede the one under test, since the last definition is measured. A text
  // without a definition passes a null function to value.
  std::vector<VTP_TreeP> functions = p.All(C_1_op_fndef);
  Values v;
  // The values have to be read before the release below; afterwards they are 0, as
  // ValuesLastFromTheBuildToTheRelease checks.
  for (const char* name : kMetrics)
    v[name] = static_cast<long>(
        Metric(name)->value(Metric(name), functions.empty() ? nullptr : functions.back()));
  Metric("ct_nest")->release(Metric("ct_nest"));
  auditC_contents.tree = nullptr;
  return v;
}

// Counts can be traced by hand. For "if (x) a(); else b();" the nodes are entry, if, a, b, end of
// if and exit, which makes 6. The edges are entry-if, if-a, if-b, a-end, b-end and end-exit, also
// 6. ct_cyclo is then 6 - 6 + 2 = 2.
TEST(ControlMetrics, SnippetTable) {
  AuditC_Init_Cxx();
  struct Case {
    const char* text;
    // A row lists just the metrics it is about. Those it leaves out are not compared, so a new row
    // can stay short.
    Values expected;
  } cases[] = {
      {"void f() {}",
       {{"ct_node", 2}, {"ct_edge", 1}, {"ct_cyclo", 1}, {"ct_nest", 0}, {"ct_exit", 0}}},
      // Consecutive statements make one node.
      {"void f() { a(); b(); c(); }", {{"ct_node", 3}, {"ct_edge", 2}}},
      {"void f(int x) { if (x) a(); else b(); }",
       {{"ct_node", 6},
        {"ct_edge", 6},
        {"ct_cyclo", 2},
        {"ct_decis", 1},
        {"ct_nest", 1},
        {"ct_degree", 2}}},
      // An absent else part is an empty branch of its own.
      {"void f(int x) { if (x) a(); }", {{"ct_node", 6}, {"ct_edge", 6}, {"ct_cyclo", 2}}},
      {"void f(int v) { switch (v) { case 1: case 2: a(); break; default: b(); } }",
       {{"ct_node", 8},
        {"ct_edge", 8},
        {"ct_cyclo", 2},
        {"ct_decis", 1},
        {"ct_break", 1},
        {"ct_bran", 0},
        {"ct_nest", 1}}},
      // Without a default label the switch has a branch straight to its end.
      {"void f(int v) { switch (v) { case 1: a(); break; case 2: b(); } }",
       {{"ct_node", 9}, {"ct_edge", 10}, {"ct_cyclo", 3}, {"ct_degree", 3}}},
      // A break of a loop inside a switch leaves the loop; the switch's own does not branch.
      {"void f(int v, int x) { switch (v) { case 1: while (x) { break; } break; } }",
       {{"ct_bran", 1}, {"ct_break", 2}, {"ct_loop", 1}, {"ct_cyclo", 3}, {"ct_nest", 2}}},
      // The switch inside the loop ends on the loop's last line: its break is still its own.
      {"void f(int v) { for (;;) { switch (v) { case 1: break; } } }",
       {{"ct_bran", 0}, {"ct_break", 1}, {"ct_loop", 1}}},
      {"void f(int x) { a(); do { s(); } while (x); }",
       {{"ct_node", 6}, {"ct_edge", 6}, {"ct_loop", 1}, {"ct_cyclo", 2}, {"ct_degree", 2}}},
      {"void f(int x) { while (x) { if (x) continue; a(); } }",
       {{"ct_node", 9},
        {"ct_edge", 10},
        {"ct_cyclo", 3},
        {"ct_nest", 2},
        {"ct_bran", 1},
        {"ct_break", 1}}},
      {"void f(int x) { for (;;) { if (x) { while (x) a(); } } }",
       {{"ct_nest", 3}, {"ct_loop", 2}, {"ct_decis", 1}, {"ct_cyclo", 4}}},
      {"void f() { goto L; L: a(); }",
       {{"ct_node", 5}, {"ct_edge", 4}, {"ct_goto", 1}, {"ct_bran", 1}}},
      // A goto without its label has no successor, and nothing follows it.
      {"void f() { goto M; }", {{"ct_node", 2}, {"ct_edge", 1}, {"ct_goto", 1}}},
      {"void f(int b) { if (b) exit(1); longjmp(b, 1); }", {{"ct_exit", 2}, {"ct_node", 6}}},
      {"void f() { x = exit(1); }", {{"ct_exit", 0}, {"ct_node", 3}}},
      {"int f() { return 0; }", {{"ct_exit", 1}, {"ct_node", 2}}},
      {"void f() { try { a(); } catch (int) { b(); } catch (...) { } }",
       {{"ct_try", 1}, {"ct_cyclo", 3}, {"ct_nest", 1}, {"ct_node", 9}, {"ct_edge", 8}}},
      {"void f() { throw 1; }", {{"ct_raise", 1}, {"ct_node", 2}, {"ct_exit", 0}}},
      {"void f() {\n#if A\n  a();\n#elif B\n  b();\n#else\n  c();\n#endif\n}\n",
       {{"ct_decis", 1}, {"ct_cyclo", 3}, {"ct_nest", 1}, {"ct_node", 7}, {"ct_edge", 8}}},
      {"void f() { if (x) { switch (v) { case 1: break; } } }", {{"ct_nest", 2}}},
  };
  // The same expected numbers serve both modes: where lines begin and end must not change a count.
  for (const Case& c : cases)
    for (bool lineMode : {false, true}) {
      // Holds all thirteen metrics, so the guard below can read ct_goto, ct_exit and the like even
      // when the row does not list them.
      Values got = Measure(c.text, lineMode);
      for (const auto& [name, value] : c.expected)
        EXPECT_EQ(got[name], value) << c.text << " " << name << (lineMode ? " (lines)" : "");
      // What the counts mean on a graph whose every node is reached.
      if (got["ct_goto"] == 0 && got["ct_try"] == 0 && got["ct_exit"] == 0 &&
          got["ct_raise"] == 0 && got["ct_bran"] == 0) {
        // The switch without a default gives 10 - 9 + 2 = 3, its ct_cyclo. The formula fails once
        // jumps, exits or handlers are present: the try row has 8 edges and 9 nodes, which would
        // give 1, while its ct_cyclo is 3. Hence the guard.
        EXPECT_EQ(got["ct_cyclo"], got["ct_edge"] - got["ct_node"] + 2) << c.text;
      }
    }
}

// The family in declaration order; C has no try and throw statements to count. One language
// per process: C is set up in a process of its own.
TEST(ControlMetrics, DeclaredInOrderPerLanguage) {
  // Reads the metric table at the moment of the call, so the result depends on which language has
  // been set up by then in the current process.
  auto declared = [] {
    std::vector<std::string> names;
    for (int i = 0; i < audit_Metrics.count; ++i) {
      std::string name = static_cast<AuditMetricS*>(audit_Metrics.items[i])->name;
      // rfind with start position 0 can match at the very beginning only, which makes this a
      // prefix test.
      if (name.rfind("ct_", 0) == 0) names.push_back(name);
    }
    return names;
  };
  const std::vector<std::string> c = {"ct_nest", "ct_decis", "ct_loop",  "ct_bran",
                                      "ct_goto", "ct_break", "ct_exit",  "ct_node",
                                      "ct_edge", "ct_cyclo", "ct_degree"};
  // In this style the child process runs the test binary again from the start, instead of
  // continuing from a fork. It therefore does not inherit a C++ setup made by an earlier test in
  // this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child can report through its exit status alone: 0 when the order and the level are right,
  // 1 otherwise. The empty pattern places no demand on its error output.
  EXPECT_EXIT(
      {
        AuditC_Init_C();
        std::exit(declared() == c && Metric("ct_nest")->level == 1 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  // Has to stay below the EXPECT_EXIT. The child repeats the test up to that statement, so a C++
  // setup above it would also run in the child, before the C one.
  AuditC_Init_Cxx();
  std::vector<std::string> cxx = c;
  // Inserting before the last element keeps ct_degree at the end: ct_cyclo, ct_try, ct_raise,
  // ct_degree.
  cxx.insert(cxx.end() - 1, {"ct_try", "ct_raise"});
  EXPECT_EQ(declared(), cxx);
}

TEST(ControlMetrics, ValuesLastFromTheBuildToTheRelease) {
  AuditC_Init_Cxx();
  // back() selects f, the last function in the text, and g has no body.
  Parsed p("int g(int);\nvoid f() { if (x) a(); }\n");
  auditC_contents.tree = p.tree;
  AuditMetricS* cyclo = Metric("ct_cyclo");
  // Asking for a value must not trigger a build by itself; it answers 0.
  EXPECT_EQ(cyclo->value(cyclo, p.All(C_1_op_fndef).back()), 0);  // nothing built yet
  cyclo->compute(cyclo);
  EXPECT_EQ(cyclo->value(cyclo, p.All(C_1_op_fndef).back()), 2);
  // A tree node that is not a function definition gives 0 even while the graphs exist.
  EXPECT_EQ(cyclo->value(cyclo, p.tree), 0);
  cyclo->release(cyclo);
  EXPECT_EQ(cyclo->value(cyclo, p.All(C_1_op_fndef).back()), 0);  // released with the module
  auditC_contents.tree = nullptr;
}

// ---- what a reader of control-graph files relies on, checked without one ----

// "" when the text has the form of a control-graph file, else the first fault and its line.
std::string FormFault(const std::string& text) {
  // Inside the outer quotes, a quote counts as text only when doubled: "f ""x"" ()" matches as a
  // whole, while "f "x" ()" does not. Line breaks are never part of a quoted text.
  static const std::string q = R"("(?:[^"\n]|"")*")";
  static const std::regex header[] = {
      std::regex("AUDIT CONTROL VERSION 1"), std::regex("DATE string " + q),
      std::regex("APPLICATION string " + q), std::regex("MODULE string " + q), std::regex("CTRL")};
  // Groups 1 and 2 are the start and end positions compared below.
  static const std::regex function("FUNCTION " + q + R"( (\d+) (\d+))");
  // Groups are the node number, the keyword, a third field that is a jump target for BREAK,
  // CONTINUE and BRANCH, and a closing number. The quoted text is not captured.
  static const std::regex node(R"((\d+) ([A-Z]+) (-?\d+) )" + q + R"( (-?\d+))");
  static const std::set<std::string> keywords = {
      "STMT",      "ENTRY",   "IF",      "ELSE",       "ENDIF", "SWITCH", "CASE",
      "ENDSWITCH", "HANDLER", "CATCH",   "ENDHANDLER", "FOR",   "DO",     "BREAK",
      "CONTINUE",  "ENDFOR",  "ENDDO",   "BRANCH",     "RAISE", "EXIT",   "PPIF",
      "PPELSIF",   "PPELSE",  "PPENDIF", "ERROR"};
  // Closing keyword -> its opener; the keywords inside a structure -> theirs.
  static const std::map<std::string, std::string> closes = {
      {"ENDIF", "IF"}, {"ENDSWITCH", "SWITCH"}, {"ENDFOR", "FOR"},
      {"ENDDO", "DO"}, {"PPENDIF", "PPIF"},     {"ENDHANDLER", "HANDLER"}};
  // These keywords are legal only directly inside their structure: an ELSE is refused while, say,
  // a FOR opened within the IF is still open.
  static const std::map<std::string, std::string> within = {{"ELSE", "IF"},
                                                            {"CASE", "SWITCH"},
                                                            {"CATCH", "HANDLER"},
                                                            {"PPELSIF", "PPIF"},
                                                            {"PPELSE", "PPIF"}};
  // Tested on the raw text because getline yields the same lines with or without a final line
  // break, so the loss could not be noticed later.
  if (text.empty() || text.back() != '\n') return "no line end at the end";
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  auto at = [](std::size_t i, const std::string& why) {
    return "line " + std::to_string(i + 1) + ": " + why;
  };
  // One index runs through the header, the functions and the trailer. Each part leaves it on the
  // first line it did not consume.
  std::size_t i = 0;
  for (const std::regex& h : header) {
    if (i >= lines.size() || !std::regex_match(lines[i], h)) return at(i, "bad header");
    ++i;
  }
  std::smatch m;
  // The loop also stops when the lines run out without END CTRL; the check after it reports that.
  // The increment here steps over the blank line that closes a function.
  for (; i < lines.size() && lines[i] != "END CTRL"; ++i) {
    if (!std::regex_match(lines[i], m, function)) return at(i, "FUNCTION expected");
    if (std::stol(m[1]) > std::stol(m[2])) return at(i, "start after end");
    struct Open {
      std::string keyword;
      unsigned long number;
      unsigned long highest;  // the largest number inside
    };
    // Declared per function, like the two containers below: node numbers start again at 1 in each
    // function, and a jump cannot lead into another one.
    std::vector<Open> open;
    std::set<unsigned long> numbers;
    // Line index and target of each jump. They are resolved after the function's last node,
    // because a goto may lead forward to a number not read yet.
    std::vector<std::pair<std::size_t, unsigned long>> jumps;
    bool first = true;
    for (++i; i < lines.size() && lines[i] != "END FUNCTION"; ++i) {
      if (!std::regex_match(lines[i], m, node)) return at(i, "node line expected");
      unsigned long number = std::stoul(m[1]);
      std::string keyword = m[2];
      if (keywords.count(keyword) == 0) return at(i, "unknown keyword " + keyword);
      // The first node has to be ENTRY with number 1; later nodes may come in any numeric order as
      // long as no number repeats.
      if (first && (number != 1 || keyword != "ENTRY")) return at(i, "not the entry");
      first = false;
      if (number == 0 || !numbers.insert(number).second) return at(i, "bad node number");
      // Every open structure is updated, not just the innermost, so a deeply nested node also
      // counts for the outer ones. This happens before a closing keyword is tested, so highest
      // already includes the end's own number.
      for (Open& o : open) o.highest = std::max(o.highest, number);
      if (keyword == "BREAK" || keyword == "CONTINUE" || keyword == "BRANCH")
        jumps.push_back({i, std::stoul(m[3])});
      if (auto w = within.find(keyword); w != within.end())
        if (open.empty() || open.back().keyword != w->second)
          return at(i, keyword + " outside " + w->second);
      if (auto c = closes.find(keyword); c != closes.end()) {
        // With IF 2, STMT 4 and ENDIF 3, highest is 4 and 3 < 4 is refused. A sound end equals
        // highest, hence the strict comparison; the second one covers an end numbered at or below
        // its opener.
        if (open.empty() || open.back().keyword != c->second)
          return at(i, keyword + " closes nothing");
        // An end carries a number above everything in its structure.
        if (number < open.back().highest || number <= open.back().number)
          return at(i, keyword + " numbered before its branches");
        open.pop_back();
      } else if (keyword == "IF" || keyword == "SWITCH" || keyword == "FOR" || keyword == "DO" ||
                 keyword == "PPIF" || keyword == "HANDLER") {
        // Pushed after the update above, so highest starts at 0 and covers what follows the
        // opener, not the opener itself.
        open.push_back({keyword, number, 0});
      }
    }
    if (i >= lines.size()) return at(i, "END FUNCTION expected");
    if (!open.empty()) return at(i, open.back().keyword + " left open");
    // Target 0 is accepted: it stands for a goto whose label was not found.
    for (const auto& [line, target] : jumps)
      if (target != 0 && numbers.count(target) == 0) return at(line, "jump to no node");
    // Stays on the blank line, which the outer loop's increment then passes.
    if (++i >= lines.size() || !lines[i].empty()) return at(i, "empty line expected");
  }
  // Catches both a file that ends without END CTRL and one with further lines after it.
  if (i + 1 != lines.size()) return at(i, "END CTRL expected last");
  return "";
}

// The checker is itself tested, since the other file tests trust an empty result. The good text
// has to pass first, or the broken variants could fail for an unrelated reason.
TEST(ControlGraphFile, FormCheckCatchesBrokenFiles) {
  const std::string head =
      "AUDIT CONTROL VERSION 1\nDATE string \"\"\nAPPLICATION string \"a\"\n"
      "MODULE string \"m.c\"\nCTRL\n";
  const std::string good =
      head +
      "FUNCTION \"f \"\"x\"\" ()\" 0 9\n1 ENTRY 0 \"\" 1\n2 IF 1 \"if (a)\" 1\n"
      "3 STMT 1 \"\" 1\n4 ENDIF 0 \"\" 1\nEND FUNCTION\n\nEND CTRL\n";
  EXPECT_EQ(FormFault(good), "");
  // fault is a fragment of the message, so the rows do not depend on the line number that precedes
  // it.
  struct Case {
    std::string text;
    const char* fault;
  } cases[] = {
      {head + "FUNCTION \"f \"x\" ()\" 0 9\n1 ENTRY 0 \"\" 1\nEND FUNCTION\n\nEND CTRL\n",
       "FUNCTION expected"},
      {head + "FUNCTION \"f\" 0 9\n1 ENTRY 0 \"\" 1\n2 ENDIF 0 \"\" 1\nEND FUNCTION\n\nEND CTRL\n",
       "closes nothing"},
      {head + "FUNCTION \"f\" 0 9\n1 ENTRY 0 \"\" 1\n2 IF 1 \"if\" 1\n4 STMT 1 \"\" 1\n"
              "3 ENDIF 0 \"\" 1\nEND FUNCTION\n\nEND CTRL\n",
       "numbered before its branches"},
      {head + "FUNCTION \"f\" 0 9\n1 ENTRY 0 \"\" 1\n2 IF 1 \"if\" 1\n3 STMT 1 \"\" 1\n"
              "END FUNCTION\n\nEND CTRL\n",
       "IF left open"},
      {head + "FUNCTION \"f\" 0 9\n1 ENTRY 0 \"\" 1\n2 BRANCH 7 \"goto L;\" 1\nEND FUNCTION\n\n"
              "END CTRL\n",
       "jump to no node"},
      {head + "END CTRL", "no line end"},
  };
  for (const Case& c : cases)
    EXPECT_NE(FormFault(c.text).find(c.fault), std::string::npos) << c.text;
}

// What the writer gives for one function.
std::string FunctionBlock(AuditCtrlGraphP graph, VTP_TreeP function) {
  // The writer needs a FILE, so a temporary one that vanishes on closing takes the place of a
  // named file.
  FILE* file = std::tmpfile();
  if (file == nullptr) return "no temporary file";
  AuditC_WriteCtrlFunction(graph, function, file);
  // Going from writing to reading on one stream requires a repositioning call in between; this one
  // also returns to the start.
  std::rewind(file);
  std::string text;
  // c is an int so that EOF stays distinct from each possible byte.
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

// A double quote in a function's name would end its text early for a reader.
TEST(ControlGraphFile, FunctionNamesAreQuoted) {
  AuditC_Init_Cxx();
  // A graph without nodes at positions 0 and 0 is enough, because the FUNCTION line is what
  // matters. The two quotes in the name come out as four.
  AuditCtrlGraphP graph = AuditCtrlGraph_Create("operator\"\" _k (unsigned long long)",
                                                Query_FilePositionMake("m", 0, 0));
  std::string text = FunctionBlock(graph, nullptr);
  AuditCtrlGraph_Destroy(graph);
  EXPECT_EQ(text, "FUNCTION \"operator\"\"\"\" _k (unsigned long long)\" 0 0\nEND FUNCTION\n\n");
}

// ---- the file through the library's own calls ----

const fs::path kGoldens = fs::path(MRV_TEST_SOURCE_DIR) / "tests" / "data" / "ctrl";

// One application run per object: the constructor opens it and the destructor closes the module
// before the application, even when an ASSERT leaves the test early.
struct Analysis {
  explicit Analysis(const std::string& app) : app(app) {
    AuditC_Init_Cxx();
    audit_Environment->setApplication(app.c_str(), data.Path().c_str(), "*.cpp", nullptr, nullptr);
  }
  ~Analysis() {
    // The flag is global; left set, it would make builds in later tests write files too.
    auditC_contents.ctrlFlag = 0;
    audit_Environment->endModule();
    audit_Environment->endApplication();
  }
  std::string app;
  // Members are destroyed after the destructor's body, so this directory object still exists while
  // the application is being ended.
  mrv::test::ScratchDir data{"mrv_ctrl"};
};

// Every line but the run's DATE and APPLICATION lines, which are checked against the run.
void ExpectGolden(const std::string& written, const std::string& module, const Analysis& run) {
  std::string golden = mrv::test::ReadFile(kGoldens / (module + ".cgr"));
  auto split = [](const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  };
  std::vector<std::string> got = split(written), want = split(golden);
  // Must be fatal, as the indexing below relies on equal lengths. It returns from this helper
  // only; the calling test goes on.
  ASSERT_EQ(got.size(), want.size()) << written;
  struct stat source {};
  // The DATE line carries the modification time of the source, not the time of the run, so it is
  // computed afresh from the checked-out file.
  ASSERT_EQ(stat((fs::path(run.app) / module).c_str(), &source), 0);
  EXPECT_EQ(got[1], std::string("DATE string \"") + Audit_TimeString(source.st_mtime) + "\"");
  EXPECT_EQ(got[2], "APPLICATION string \"" + run.app + "\"");
  // Starts at the MODULE line. The version line before it is covered by the FormFault call in the
  // test.
  for (std::size_t i = 3; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << module << ":" << i + 1;
  EXPECT_EQ(written.back(), '\n');
}

TEST(ControlGraphFile, GoldenFilesWhicheverCallerBuildsFirst) {
  const char* const modules[] = {"empty.cpp", "ifelse.cpp", "switch.cpp", "dowhile.cpp",
                                 "goto.cpp"};
  // With the option set, the file comes from the first build of the module, whoever asks.
  const char* const callers[] = {"ct_nest", "ct_degree", "buildCtrl"};
  for (const char* module : modules)
    for (const char* caller : callers) {
      // A fresh application for each pair, so that each caller really is the first to build the
      // module.
      Analysis run(kGoldens.string());
      audit_Environment->parseFile(module, "module");
      // Set before the first build, because that is when the file is written.
      auditC_contents.ctrlFlag = 1;
      if (std::string(caller) == "buildCtrl") {
        EXPECT_EQ(audit_Environment->buildCtrl(), 0);
      } else {
        Metric(caller)->compute(Metric(caller));
        Metric("ct_cyclo")->compute(Metric("ct_cyclo"));  // a second caller writes nothing new
      }
      std::string path = run.data / (std::string(module) + ".cgr");
      ASSERT_TRUE(fs::exists(path)) << module << " " << caller;
      std::string written = mrv::test::ReadFile(path);
      ExpectGolden(written, module, run);
      EXPECT_EQ(FormFault(written), "") << written;
      // The finished file has nothing after ".cgr", so it passes; a leftover such as
      // "goto.cpp.cgr." plus a suffix would not.
      for (const auto& entry :
           fs::directory_iterator(run.data.Path()))  // no temporary stays beside
        EXPECT_NE(entry.path().filename().string().rfind(std::string(module) + ".cgr.", 0), 0u);
    }
  // ExpectGolden never reads the first three lines of a stored file, so their form is checked
  // here.
  for (const char* module : modules)
    EXPECT_EQ(FormFault(mrv::test::ReadFile(kGoldens / (std::string(module) + ".cgr"))), "")
        << module;
}

TEST(ControlGraphFile, EveryKindOfNodeHasTheForm) {
  mrv::test::ScratchDir app("mrv_ctrl_app");
  app.Write("all.cpp",
            "struct E {};\n"
            "int g(int v, int* p) {\n"
            "  int k = 0;\n"
            "  for (int i = 0; i < v; i++) {\n"
            "    if (p[i] == 0) continue;\n"
            "    if (p[i] < 0) break;\n"
            "    switch (p[i]) { case 1: k++; break; case 2: if (k) break; default: k--; }\n"
            "  }\n"
            "  while (k > 0) k--;\n"
            "  do { k++; } while (k < 3);\n"
            "#if A\n  k = 1;\n#elif B\n  k = 2;\n#endif\n"
            "  try { if (k) throw E(); } catch (E& e) { k = 0; } catch (...) { }\n"
            "  if (v) goto done; else exit(2);\n"
            "done:\n"
            "  return k;\n"
            "}\n"
            "void h(const char* s) { if (s == \"q\\\"\") goto nowhere; }\n");
  Analysis run(app.Path().string());
  audit_Environment->parseFile("all.cpp", "module");
  auditC_contents.ctrlFlag = 1;
  Metric("ct_nest")->compute(Metric("ct_nest"));
  std::string written = mrv::test::ReadFile(run.data / "all.cpp.cgr");
  EXPECT_EQ(FormFault(written), "") << written;
  // The spaces on both sides keep ENDFOR from passing for FOR. PPELSE is expected although the
  // source has no #else: a conditional without one still gets that branch.
  for (const char* keyword :
       {" FOR ",   " CONTINUE ",   " BREAK ", " SWITCH ",  " CASE ",   " ENDSWITCH ", " ENDFOR ",
        " DO ",    " ENDDO ",      " PPIF ",  " PPELSIF ", " PPELSE ", " PPENDIF ",   " HANDLER ",
        " CATCH ", " ENDHANDLER ", " RAISE ", " BRANCH ",  " EXIT ",   " ELSE "})
    EXPECT_NE(written.find(keyword), std::string::npos) << keyword;
  // A text with double quotes stays one quoted text; the unresolved goto jumps to no node.
  EXPECT_NE(written.find(" IF 1 \"if (s == \"\"q\\\"\"\"\")\" "), std::string::npos) << written;
  EXPECT_NE(written.find("BRANCH 0 \"goto nowhere;\""), std::string::npos) << written;
}

// Numbers and branch marks past 16 bits, from one very large function.
TEST(ControlGraphFile, LargeFunctionsKeepTheirNumbers) {
  AuditC_Init_Cxx();
  // 4 * 16500 + 2 = 66002 node numbers exceed 65535, and 2 * 16500 = 33000 branch marks exceed
  // 32767, so both unsigned and signed 16-bit storage would show up.
  const int ifs = 16500;  // four numbered nodes and two branches each
  std::string text = "void f(int x) {\n";
  for (int i = 0; i < ifs; ++i) text += "if(x);\n";
  text += "}\n";
  Parsed p(text);
  auditC_contents.tree = p.tree;
  qa_c::CtrlSetModes(true, true);
  ASSERT_EQ(AuditCCtrl_Build(), 0);
  ASSERT_EQ(qa_c::CtrlFunctionCount(), 1);
  AuditCtrlGraphP graph = qa_c::CtrlFunction(0)->graph;
  std::set<unsigned int> numbers;
  AuditCtrlNodeS* lastIf = nullptr;
  for (int i = 0; i < graph->nodes.count; ++i) {
    auto* node = static_cast<AuditCtrlNodeS*>(graph->nodes.items[i]);
    if (node->kind == 1) continue;  // empty placeholders carry no number
    EXPECT_TRUE(numbers.insert(node->number).second) << node->number;
    // Kind 3 is an if node. Overwriting on each match leaves the last one in creation order.
    if (node->kind == 3) lastIf = node;
  }
  EXPECT_EQ(*numbers.rbegin(), 4u * ifs + 2);  // entry, the ifs, the function's exit
  EXPECT_EQ(numbers.size(), 4u * ifs + 2);
  ASSERT_NE(lastIf, nullptr);
  // Each if takes two marks in turn, 1 and 2 for the first, so the second link of the last one
  // carries 33000.
  EXPECT_EQ(static_cast<AuditCtrlLinkS*>(lastIf->outgoing.items[1])->mark, 2 * ifs);
  std::string written = FunctionBlock(graph, qa_c::CtrlFunction(0)->function);
  // The entry is 1 and the k-th if is 4k - 2, so the last is 65998, with first branch 32999. The
  // text reads "if (x)" although the source has no space: it is not a plain copy of the source.
  EXPECT_NE(written.find("\n" + std::to_string(4 * ifs - 2) + " IF " + std::to_string(2 * ifs - 1) +
                         " \"if (x)\" "),
            std::string::npos);
  EXPECT_NE(written.find("\n" + std::to_string(4 * ifs + 2) + " EXIT 0 "), std::string::npos);
  // The graphs are freed while the tree they were built from is still in place.
  AuditCCtrl_Free();
  auditC_contents.tree = nullptr;
}

// What a driver without metrics calls: the graphs of a module, then one graph by position.
TEST(ControlGraphs, GraphByPositionAndCoverageMarks) {
  mrv::test::ScratchDir app("mrv_ctrl_cov");
  app.Write("c.cpp", "void a() {}\nint b(int x) {\n  if (x)\n    return 1;\n  return 0;\n}\n");
  Analysis run(app.Path().string());
  audit_Environment->parseFile("c.cpp", "module");
  ASSERT_EQ(audit_Environment->buildCtrl(), 0);
  // a occupies offsets 0 to 10 and b starts at 12. The range 0-5 thus lies in a, 14-20 in b, and
  // 5-14 touches both and finds no graph.
  EXPECT_EQ(AuditCCtrl_GetGraph(0, 5)->name, std::string("a ()"));
  AuditCtrlGraphP b = AuditCCtrl_GetGraph(14, 20);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->name, std::string("b (int)"));
  EXPECT_EQ(AuditCCtrl_GetGraph(5, 14), nullptr);  // across two functions
  // ctrlFlag was not set, so building graphs alone must leave no file.
  EXPECT_FALSE(fs::exists(run.data / "c.cpp.cgr"));

  // The tests went through b's entry and its then part (branch 1), not the other way.
  std::string coverage = app.Write("c.cov", "c.cpp " + std::to_string(b->position->start) + " " +
                                                std::to_string(b->position->end) + " 0 1\nc.cpp " +
                                                std::to_string(b->position->start) + " " +
                                                std::to_string(b->position->end) + " 1 3\n");
  ASSERT_EQ(AuditCover_Load(coverage.c_str()), 0);
  // The mode is on just around the rebuild, so that builds in later tests are not marked.
  AuditCover_SetMode(1);
  EXPECT_EQ(AuditCCtrl_Rebuild(), 0);
  AuditCover_SetMode(0);
  // The earlier pointer dates from before the rebuild, so the graph is looked up again. The
  // lambdas below capture b by reference and use this new value.
  b = AuditCCtrl_GetGraph(14, 20);
  ASSERT_NE(b, nullptr);
  auto node = [&](int i) { return static_cast<AuditCtrlNodeS*>(b->nodes.items[i]); };
  auto out = [&](int i, int k) {
    return static_cast<AuditCtrlLinkS*>(node(i)->outgoing.items[k])->mark;
  };
  // Nodes in creation order: ENTRY, IF, EXIT (then), ENDIF, empty (else), EXIT.
  ASSERT_EQ(node(1)->kind, 3);
  EXPECT_EQ(node(0)->mark, 1);
  EXPECT_EQ(out(0, 0), 1);
  // The coverage line for this branch ends in 3, yet the mark is 1.
  EXPECT_EQ(out(1, 0), 1);  // taken
  EXPECT_EQ(out(1, 1), 0);  // not taken
  EXPECT_EQ(node(2)->mark, 1);
  EXPECT_EQ(node(4)->mark, 0);
  AuditCtrlGraphP a = AuditCCtrl_GetGraph(0, 5);
  EXPECT_EQ(static_cast<AuditCtrlNodeS*>(a->nodes.items[0])->mark, 0);  // no data for a
}

// ---- the batch function over a whole application ----

struct Messages : Msg_OutputS {
  // saved takes the current output before the body installs this object, so the destructor can put
  // it back and no pointer to a dead object remains.
  Messages() : Msg_OutputS{Write}, saved(Msg_GetOutput()) { Msg_SetOutput(this); }
  ~Messages() { Msg_SetOutput(saved); }
  static void Write(Msg_OutputP self, const char* text) {
    // The cast is valid because the object registered with this function is itself a Messages.
    static_cast<Messages*>(self)->text += text;
  }
  std::string text;
  Msg_OutputP saved;
};

TEST(ControlGraphFile, BatchWritesOneFilePerModule) {
  AuditC_Init_Cxx();
  mrv::test::ScratchDir app("mrv_ctrl_batch");
  mrv::test::ScratchDir data("mrv_ctrl_data");
  app.Write("a/x.cpp", "void f() {}\n");
  app.Write("b/x.cpp", "void g() { a(); }\n");
  app.Write("c/x.cpp", "void h() {}\n");
  app.Write("y.cpp", "void k() {}\n");
  app.Write("z.cpp", "void z() {}\n");
  app.Write("d.h", "int g(int);\n");
  // z.cpp is read from a file that is not there.
  std::string list = app.Write("files.lst",
                               "VQL VIEW\nCOLUMNS 3\nmodule\tcache\tread\n"
                               "string\tstring\tstring\nDATA\n"
                               "\"a/x.cpp\"\t\"\"\t\"\"\n\"z.cpp\"\t\"\"\t\"gone.cpp\"\n"
                               "\"b/x.cpp\"\t\"\"\t\"\"\n\"c/x.cpp\"\t\"cx\"\t\"\"\n"
                               "\"y.cpp\"\t\"\"\t\"\"\n\"d.h\"\t\"\"\t\"\"\n");
  // Installed before the batch call, so the complaint about z.cpp is caught.
  Messages messages;
  AuditC_Ctrl(app.Path().c_str(), data.Path().c_str(), nullptr, list.c_str());
  // The first of equal names keeps it; a cache name replaces the name.
  EXPECT_NE(mrv::test::ReadFile(data / "x.cpp.cgr").find("FUNCTION \"f ()\""), std::string::npos);
  // The distinguishing number goes between the module name and the suffix: b/x.cpp becomes
  // x.cpp1.cgr.
  EXPECT_NE(mrv::test::ReadFile(data / "x.cpp1.cgr").find("FUNCTION \"g ()\""), std::string::npos);
  EXPECT_NE(mrv::test::ReadFile(data / "cx.cgr").find("FUNCTION \"h ()\""), std::string::npos);
  EXPECT_NE(mrv::test::ReadFile(data / "y.cpp.cgr").find("FUNCTION \"k ()\""), std::string::npos);
  EXPECT_FALSE(fs::exists(data / "z.cpp.cgr"));
  // Without function bodies: the header and an empty control part.
  std::string empty = mrv::test::ReadFile(data / "d.h.cgr");
  // Cutting at MODULE drops the DATE and APPLICATION lines, which differ from run to run.
  EXPECT_EQ(empty.substr(empty.find("MODULE")), "MODULE string \"d.h\"\nCTRL\nEND CTRL\n");
  // No lock file may stay behind in the data directory after the batch.
  EXPECT_FALSE(fs::exists(data / "audit.lck"));
  // A file that cannot be read is named, and the files after it are still written.
  EXPECT_NE(messages.text.find((app.Path() / "z.cpp").string() + ": cannot be parsed"),
            std::string::npos)
      << messages.text;
  audit_Environment->endApplication();

  struct Refusal {
    std::string app, data;
  } refusals[] = {
      {(app.Path() / "none").string(), data.Path().string()},
      {app.Path().string(), (data.Path() / "none").string()},
      {app.Path().string(), (app.Path() / "y.cpp").string()},  // a file
  };
  for (const Refusal& r : refusals) {
    // Without clearing, text from the previous call would satisfy the check.
    messages.text.clear();
    AuditC_Ctrl(r.app.c_str(), r.data.c_str(), "*.cpp", nullptr);
    EXPECT_FALSE(messages.text.empty()) << r.app << " " << r.data;
  }
  messages.text.clear();
  AuditC_Ctrl(app.Path().c_str(), nullptr, "*.cpp", nullptr);
  EXPECT_FALSE(messages.text.empty());
}

TEST(ControlGraphFile, UnwritableDataDirectoryIsReported) {
  mrv::test::ScratchDir app("mrv_ctrl_app");
  app.Write("m.cpp", "void f() {}\n");
  Analysis run(app.Path().string());
  audit_Environment->parseFile("m.cpp", "module");
  // A directory below the scratch one that is never created, so opening the output must fail.
  std::string missing = run.data / "gone";
  char* saved = auditC_contents.dataDir;
  // Borrows the buffer of missing, so the saved pointer has to return before that string dies and
  // before run ends the application.
  auditC_contents.dataDir = const_cast<char*>(missing.c_str());
  // Emptied first, so that a message found below stems from this compute.
  AuditHistory_Clear();
  auditC_contents.ctrlFlag = 1;
  Metric("ct_nest")->compute(Metric("ct_nest"));
  auditC_contents.dataDir = saved;
  ASSERT_GE(AuditHistory_Count(), 1);
  std::string message = AuditHistory_Message(AuditHistory_Count() - 1);
  EXPECT_NE(message.find("cannot open the file"), std::string::npos) << message;
  EXPECT_NE(message.find(missing + "/m.cpp.cgr"), std::string::npos) << message;
  // The metrics are there all the same.
  EXPECT_EQ(Metric("ct_node")->value(Metric("ct_node"), auditC_contents.functionItems.items[0]), 2);
}

}  // namespace
