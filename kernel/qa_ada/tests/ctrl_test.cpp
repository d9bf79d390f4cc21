/*
 * Checks the control graphs of Ada units through the metrics read from them, the .cgr files
 * written for them and the look-up by position. Most tests write small sources into a scratch
 * directory, parse one as the current module and then trigger the graphs by computing a metric or
 * calling buildCtrl. The ctrlEnabled and mcdcEnabled flags are process-wide, so they are set
 * between parsing and building and cleared again before the module ends. Expected results are
 * written in the tests or kept as golden files.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <qa/audit.h>
#include <qa_ada/qa_ada.h>

#include "../src/ctrl_internal.h"
#include "mrv_test/support.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;
using qa_ada_test::InitLibrary;
using qa_ada_test::Scratch;

const fs::path kGoldens = fs::path(MRV_TEST_SOURCE_DIR) / "tests" / "data" / "ctrl";

AuditMetricS* Metric(const char* name) { return AuditMetric_FromName(1, name, nullptr); }

// The line ends are dropped and a final newline gives no extra empty line, so texts with and
// without one compare equal.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// One module of an application made for the test, current until the run ends.
struct Analysis {
  using Files = std::vector<std::pair<std::string, std::string>>;
  // The sources must be on disk before setApplication, which is given the directory and a file
  // pattern. Output goes to a second directory, so written graphs never mix with the sources.
  explicit Analysis(const Files& files, const char* list = nullptr) {
    InitLibrary();
    for (const auto& [name, text] : files) app.File(name, text);
    const std::string listPath = list != nullptr ? app.path + "/" + list : "";
    audit_Environment->setApplication(app.path.c_str(), data.path.c_str(), "*.ad?",
                                      list != nullptr ? listPath.c_str() : nullptr, nullptr);
  }
  // The flags go back to 0 so that a test's setting does not carry over to the next run. The two
  // scratch directories are members and are destroyed after this body, so they still exist while
  // the module and the application are ended.
  ~Analysis() {
    auditAda_contents.ctrlEnabled = 0;
    auditAda_contents.mcdcEnabled = 0;
    audit_Environment->endModule();
    audit_Environment->endApplication();
  }
  // A copy would end the same module and application a second time.
  Analysis(const Analysis&) = delete;
  Analysis& operator=(const Analysis&) = delete;
  void Parse(const std::string& file) {
    // What parsing prints is captured and dropped, to keep it out of the test log.
    testing::internal::CaptureStdout();
    audit_Environment->parseFile(file.c_str(), "module");
    testing::internal::GetCapturedStdout();
  }
  // The counters of the module's first unit with a graph, by metric name without "ct_".
  std::map<std::string, long> Counters() {
    // One computation is enough: it builds the graphs, and the other metrics are then only read.
    // It must come before CtrlUnits is looked at.
    Metric("ct_nest")->compute(Metric("ct_nest"));
    std::map<std::string, long> out;
    const std::vector<qa_ada::CtrlUnit*>& units = qa_ada::CtrlUnits();
    // With no unit the map is empty, and a look-up with [] in the tests then gives 0.
    if (units.empty()) return out;
    for (const char* name : {"ct_nest", "ct_decis", "ct_loop", "ct_bran", "ct_goto", "ct_exit",
                             "ct_node", "ct_edge", "ct_cyclo", "ct_degree"}) {
      AuditMetricS* m = Metric(name);
      // Adding 3 to the pointer skips "ct_", so "ct_nest" is stored under "nest".
      out[name + 3] = static_cast<long>(m->value(m, units[0]->unit));
    }
    return out;
  }
  std::string Written(const std::string& name) const {
    return mrv::test::ReadFile(fs::path(data.path) / name);
  }
  Scratch app, data;
};

// The node lines of the file's first function block.
std::vector<std::string> NodeLines(const std::string& text) {
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& line : Lines(text)) {
    // A search from the end limited to position 0 is a test for a prefix. The FUNCTION and END
    // FUNCTION lines themselves are left out, and the first END FUNCTION stops the scan.
    if (line.rfind("FUNCTION ", 0) == 0) {
      in = true;
    } else if (line == "END FUNCTION") {
      break;
    } else if (in) {
      out.push_back(line);
    }
  }
  return out;
}

TEST(AdaControlGraphs, MetricsAndNodeOrder) {
  struct Case {
    const char* name;
    const char* text;
    std::map<std::string, long> counters;  // those checked
    std::vector<std::string> nodes;        // the node lines in line mode; empty: not checked
  };
  // The texts are small enough to count by hand. In "three assignments" the statements run
  // together into one STMT node, so ENTRY, STMT and EXIT make 3 nodes joined by 2 edges. In "case
  // of four" the four alternatives give degree 4 and cyclo 4 for a single decision.
  const Case cases[] = {
      // A package body without begin holds one null statement without a position.
      {"lone null",
       "package body P is\nend P;\n",
       {{"node", 2}, {"edge", 1}, {"cyclo", 1}, {"exit", 0}},
       {"1 ENTRY 0 \"\" 1", "2 EXIT 0 \"P\" 2"}},
      {"three assignments",
       "procedure A is\n   X : Integer;\nbegin\n   X := 1;\n   X := 2;\n   X := 3;\nend A;\n",
       {{"node", 3}, {"edge", 2}, {"cyclo", 1}},
       {"1 ENTRY 0 \"\" 1", "2 STMT 3 \"\" 4", "3 EXIT 0 \"A\" 7"}},
      {"if without else",
       "procedure B (C : Boolean) is\nbegin\n   if C then\n      Put;\n   end if;\nend B;\n",
       {{"cyclo", 2}, {"decis", 1}, {"degree", 2}, {"nest", 1}},
       {"1 ENTRY 0 \"\" 1", "2 IF 1 \"C then\" 3", "3 STMT 1 \"\" 4", "4 ELSE 2 \"\" 0",
        "5 ENDIF 0 \"\" 5", "6 EXIT 0 \"B\" 6"}},
      {"case of four",
       "procedure S (V : Integer) is\nbegin\n   case V is\n      when 1 => A;\n"
       "      when 2 => B;\n      when 3 => C;\n      when others => null;\n   end case;\nend S;\n",
       {{"cyclo", 4}, {"decis", 1}, {"degree", 4}},
       {}},
      {"exit when",
       "procedure L is\nbegin\n   loop\n      Step;\n      exit when Done;\n   end loop;\nend L;\n",
       {{"loop", 1}, {"decis", 1}, {"cyclo", 2}, {"bran", 1}},
       {"1 ENTRY 0 \"\" 1", "2 FOR 0 \"loop\" 3", "3 STMT 1 \"\" 4", "4 IF 1 \"exit when Done;\" 5",
        "5 BREAK 8 \"exit when Done;\" 5", "6 ELSE 2 \"\" 0", "7 ENDIF 0 \"\" 5",
        "8 ENDFOR 0 \"\" 6", "9 EXIT 0 \"L\" 7"}},
      {"raises",
       "procedure R is\nbegin\n   begin\n      raise my_error;\n   exception\n"
       "      when MY_ERROR => null;\n   end;\n   raise Other;\nend R;\n",
       {{"exit", 1}, {"bran", 1}, {"nest", 1}},
       {"1 ENTRY 0 \"\" 1", "2 HANDLER 0 \"begin\" 3", "3 RAISE 4 \"raise my_error;\" 4",
        "4 CATCH 1 \"when MY_ERROR =>\" 6", "5 STMT 1 \"\" 6", "6 ENDHANDLER 0 \"\" 7",
        "7 RAISE 0 \"raise Other;\" 8", "8 EXIT 0 \"R\" 9"}},
      {"goto nowhere",
       "procedure G is\nbegin\n   goto Nowhere;\nend G;\n",
       {{"bran", 1}, {"goto", 1}, {"edge", 1}},
       {"1 ENTRY 0 \"\" 1", "2 BRANCH 0 \"NOWHERE\" 3", "3 EXIT 0 \"G\" 4"}},
      {"goto a label in another case",
       // The label's entry merges into the unit's.
       "procedure H is\nbegin\n   <<Again>> Step;\n   goto AGAIN;\nend H;\n",
       {{"bran", 1}, {"goto", 1}},
       {"1 ENTRY 0 \"\" 1", "2 STMT 1 \"\" 3", "3 BRANCH 1 \"AGAIN\" 4", "4 EXIT 0 \"H\" 5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The inner block ends this run before the next begins, since both use the one environment.
      // This first run leaves line mode off; the second turns it on, and the counters must be the
      // same in both.
      Analysis run(Analysis::Files{{"m.adb", c.text}});
      run.Parse("m.adb");
      std::map<std::string, long> got = run.Counters();
      for (const auto& [name, value] : c.counters) EXPECT_EQ(got[name], value) << name;
    }
    // Without node lines to compare there is no need for the run in line mode.
    if (c.nodes.empty()) continue;
    Analysis run(Analysis::Files{{"m.adb", c.text}});
    run.Parse("m.adb");
    // The flag is set after parsing and before Counters, because the file is written when the
    // graphs are built.
    auditAda_contents.ctrlEnabled = 1;
    std::map<std::string, long> lined = run.Counters();
    for (const auto& [name, value] : c.counters) EXPECT_EQ(lined[name], value) << name;
    EXPECT_EQ(NodeLines(run.Written("m.adb.cgr")), c.nodes) << run.Written("m.adb.cgr");
  }
}

// Every line but the run's DATE and APPLICATION lines, which are checked against the run.
void ExpectGolden(const std::string& written, const std::string& file, const std::string& app) {
  std::vector<std::string> got = Lines(written);
  std::vector<std::string> want = Lines(mrv::test::ReadFile(kGoldens / (file + ".cgr")));
  // A fatal check, as the lines below are read by index and would run past the end of a shorter
  // text.
  ASSERT_EQ(got.size(), want.size()) << written;
  // The date is the modification time of the golden's source file, which differs from one checkout
  // to another, so it is worked out here instead of being read from the golden.
  EXPECT_EQ(got[1], std::string("DATE string \"") +
                        Audit_TimeString(AuditAda_ModifyTime((kGoldens / file).c_str())) + "\"");
  EXPECT_EQ(got[2], "APPLICATION string \"" + app + "\"");
  // The message counts from 1, so it gives the line as an editor shows it in the golden.
  for (std::size_t i = 3; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << file << ":" << i + 1;
}

// With -ctrl and -mcdc the file comes from the first build of the module, whoever asks.
TEST(AdaControlGraphFile, GoldenFilesWhicheverCallerBuildsFirst) {
  InitLibrary();
  for (const char* file : {"decide.adb", "spec_only.ads", "kinds.adb", "tasks.adb"})
    for (const char* caller : {"ct_nest", "ct_degree", "buildCtrl"}) {
      SCOPED_TRACE(std::string(file) + " " + caller);
      // A new output directory for each of the twelve pairs of file and caller: a file found there
      // can only come from this run.
      Scratch data;
      audit_Environment->setApplication(kGoldens.c_str(), data.path.c_str(), "*.ad?", nullptr,
                                        nullptr);
      testing::internal::CaptureStdout();
      audit_Environment->parseFile(file, "module");
      testing::internal::GetCapturedStdout();
      auditAda_contents.ctrlEnabled = 1;
      auditAda_contents.mcdcEnabled = 1;
      // buildCtrl reports success as 0 and is tried alone; the two metrics are each followed by
      // ct_cyclo, which meets graphs that are already built.
      if (std::string(caller) == "buildCtrl") {
        EXPECT_EQ(audit_Environment->buildCtrl(), 0);
      } else {
        Metric(caller)->compute(Metric(caller));
        Metric("ct_cyclo")->compute(Metric("ct_cyclo"));  // a second caller writes nothing new
      }
      auditAda_contents.ctrlEnabled = 0;
      auditAda_contents.mcdcEnabled = 0;
      const fs::path path = fs::path(data.path) / (std::string(file) + ".cgr");
      ASSERT_TRUE(fs::exists(path));
      ExpectGolden(mrv::test::ReadFile(path), file, kGoldens.string());
      audit_Environment->endModule();
      audit_Environment->endApplication();
    }
}

// The MC/DC line of a decision: its fields between the colons.
std::vector<std::string> Fields(const std::string& line) {
  // The quoted part runs from the first to the last quote of the line. A line with
  // "0:2:A:B:1:11:3:10:01:00:A and B" gives eleven fields: field 1 is the number of conditions,
  // then come their names, the number of true vectors and those vectors, the number of false ones
  // and those, and last the text.
  std::vector<std::string> out;
  const std::size_t open = line.find('"'), close = line.rfind('"');
  std::istringstream in(line.substr(open + 1, close - open - 1));
  for (std::string field; std::getline(in, field, ':');) out.push_back(field);
  return out;
}

// Vectors grow as 2^n: past the limit a decision keeps its conditions and number, without them.
TEST(AdaControlGraphFile, DecisionsPastTheLimitHaveNoVectors) {
  // chain(3) gives "C1 and C2 and C3".
  auto chain = [](int n) {
    std::string text = "C1";
    for (int i = 2; i <= n; ++i) text += " and C" + std::to_string(i);
    return text;
  };
  // The decision over the limit comes first, so the second shows both that the numbering goes on
  // to 2 and that 14 conditions still get their vectors.
  const std::string text = "procedure Long is\nbegin\n   if " + chain(15) +
                           " then\n      null;\n   end if;\n   if " + chain(14) +
                           " then\n      null;\n   end if;\nend Long;\n";
  Analysis run(Analysis::Files{{"long.adb", text}});
  run.Parse("long.adb");
  // Messages from parsing are cleared, so the count at the end covers only what building the
  // graphs reports.
  AuditHistory_Clear();
  auditAda_contents.ctrlEnabled = 1;
  auditAda_contents.mcdcEnabled = 1;
  Metric("ct_nest")->compute(Metric("ct_nest"));
  std::vector<std::string> decisions;
  for (const std::string& line : Lines(run.Written("long.adb.cgr")))
    if (line.find(" MCDC ") != std::string::npos) decisions.push_back(line);
  ASSERT_EQ(decisions.size(), 2u);
  EXPECT_EQ(decisions[0].rfind("1 MCDC 1 ", 0), 0u);
  std::vector<std::string> large = Fields(decisions[0]);
  // The leading field and the count, the 15 names, two vector counts of 0 and the text make 20
  // fields, so the last name is at 16, the counts are at 17 and 18 and the text is at 19.
  ASSERT_EQ(large.size(), 2u + 15u + 2u + 1u);
  EXPECT_EQ(large[1], "15");
  EXPECT_EQ(large[16], "C15");
  EXPECT_EQ(large[17], "0");
  EXPECT_EQ(large[18], "0");
  EXPECT_EQ(large[19], chain(15));
  EXPECT_EQ(decisions[1].rfind("2 MCDC 2 ", 0), 0u);
  std::vector<std::string> full = Fields(decisions[1]);
  // Fourteen conditions have 2^14 = 16384 combinations. Under "and" only the one with all
  // conditions true makes the decision true, which leaves 16383 false vectors; with the other
  // fields that makes 16403.
  ASSERT_EQ(full.size(), 2u + 14u + 1u + 1u + 1u + 16383u + 1u);
  EXPECT_EQ(full[16], "1");
  EXPECT_EQ(full[17], std::string(14, '1'));
  EXPECT_EQ(full[18], "16383");
  // Exactly one message: the decision with 15 conditions is reported and the one with 14 is not.
  EXPECT_EQ(qa_ada_test::Messages("decision with too many condition combinations").size(), 1u);
}

// A chain of "and then" has one vector per condition, each as long as the chain: past the
// conditions' limit the decision keeps its conditions, without vectors, and the place is told.
TEST(AdaControlGraphFile, DecisionsPastTheConditionLimitHaveNoVectors) {
  // The two sizes on either side of the limit: the first must be whole and the second must lose
  // its vectors.
  for (const int conditions :
       {qa_ada::kMaxDecisionConditions, qa_ada::kMaxDecisionConditions + 1}) {
    SCOPED_TRACE(conditions);
    std::string chain = "C1";
    for (int i = 2; i <= conditions; ++i) chain += " and then C" + std::to_string(i);
    Analysis run(Analysis::Files{{"long.adb", "procedure Long is\nbegin\n   if " + chain +
                                                  " then\n      null;\n   end if;\nend Long;\n"}});
    run.Parse("long.adb");
    AuditHistory_Clear();
    auditAda_contents.ctrlEnabled = 1;
    auditAda_contents.mcdcEnabled = 1;
    Metric("ct_nest")->compute(Metric("ct_nest"));
    std::vector<std::string> fields;
    for (const std::string& line : Lines(run.Written("long.adb.cgr")))
      if (line.find(" MCDC ") != std::string::npos) fields = Fields(line);
    const size_t n = static_cast<size_t>(conditions);
    // Guards the reads below, the furthest of which is field n + 2.
    ASSERT_GT(fields.size(), n + 3);
    EXPECT_EQ(fields[1], std::to_string(conditions));
    EXPECT_EQ(fields[1 + n], "C" + std::to_string(conditions));
    const bool past = conditions > qa_ada::kMaxDecisionConditions;
    // Whole: one vector true (all conditions), one false per condition; past the limit none.
    EXPECT_EQ(fields[2 + n], past ? "0" : "1");
    // Without vectors there are 2 leading fields, n names, 2 counts of 0 and the text: n + 5. The
    // whole form adds 1 true vector and n false ones, because "and then" stops at the first false
    // condition and so can fail in just n ways.
    EXPECT_EQ(fields.size(), past ? n + 5 : n + 5 + 1 + n);
    // The if stands on the third line of the text, hence the 3 in the place. The limit is spelled
    // out as 256 here, so this text has to follow a change of the constant.
    EXPECT_EQ(qa_ada_test::Messages("long.adb:3: decision with more than 256 conditions").size(),
              past ? 1u : 0u);
  }
}

using qa_c_test::Shown;

TEST(AdaControlGraphFile, BatchWritesOneFilePerModule) {
  InitLibrary();
  Scratch app, data;
  // Two files share the last name u.adb, to make their output names clash, and their contents
  // differ so that each output can be told apart. The third file has no end and must fail to
  // parse.
  app.File("a/u.adb", "procedure U is begin null; end U;\n");
  app.File("b/u.adb", "procedure U is begin if A and B then null; end if; end U;\n");
  app.File("c/broken.adb", "procedure Broken is begin\n");
  Shown shown;
  testing::internal::CaptureStdout();
  auditAda_contents.mcdcEnabled = 1;
  AuditAda_Ctrl(app.path.c_str(), data.path.c_str(), "*.adb", nullptr);
  auditAda_contents.mcdcEnabled = 0;
  testing::internal::GetCapturedStdout();
  audit_Environment->endApplication();
  // Equal last names are numbered in the order of the files; a file that does not parse is
  // named and the others are written.
  auto written = [&](const char* name) { return mrv::test::ReadFile(fs::path(data.path) / name); };
  EXPECT_NE(written("u.adb.cgr").find("\n1 ENTRY 0 \"\" 1\n2 STMT 1 \"\" 1\n3 EXIT 0 \"U\" 1\n"),
            std::string::npos)
      << written("u.adb.cgr");
  // "A and B" has 2 conditions, 1 true vector (11) and 3 false ones (10, 01 and 00). The suffix 1
  // comes after ".adb" and before ".cgr".
  EXPECT_NE(written("u.adb1.cgr").find("\n1 MCDC 1 \"0:2:A:B:1:11:3:10:01:00:A and B\" 1\n"),
            std::string::npos)
      << written("u.adb1.cgr");
  EXPECT_NE(shown.text.find(app.path + "/c/broken.adb: cannot be parsed"), std::string::npos)
      << shown.text;
  EXPECT_FALSE(fs::exists(fs::path(data.path) / "broken.adb.cgr"));
  // No audit.lck may be left in the output directory once the batch has ended.
  EXPECT_FALSE(fs::exists(fs::path(data.path) / "audit.lck"));

  // The application directory is missing, the data directory is missing, or the data path names a
  // file.
  struct Refusal {
    std::string app, data;
  } refusals[] = {
      {app.path + "/none", data.path},
      {app.path, data.path + "/none"},
      {app.path, app.path + "/a/u.adb"},  // a file
  };
  for (const Refusal& r : refusals) {
    // Cleared each time, so that a message from an earlier refusal cannot satisfy the check for
    // this one.
    shown.text.clear();
    AuditAda_Ctrl(r.app.c_str(), r.data.c_str(), "*.adb", nullptr);
    EXPECT_FALSE(shown.text.empty()) << r.app << " " << r.data;
  }
}

TEST(AdaControlGraphs, GraphByPositionAndCoverageMarks) {
  const std::string text =
      "package body Cov is\n"
      "   procedure A is begin null; end A;\n"
      "   procedure B (X : Boolean) is\n"
      "   begin\n"
      "      if X then\n"
      "         Put;\n"
      "      end if;\n"
      "   end B;\n"
      "end Cov;\n";
  Analysis run(Analysis::Files{{"cov.adb", text}});
  run.Parse("cov.adb");
  ASSERT_EQ(audit_Environment->buildCtrl(), 0);
  // Positions are character offsets in the source, so they can be found by searching the text
  // itself.
  const std::size_t a0 = text.find("procedure A"), b0 = text.find("procedure B");
  // The range lies inside the declaration of A, not at its start: a range within a unit is enough
  // to find it.
  AuditCtrlGraphP a = AuditAdaCtrl_GetGraph(static_cast<int>(a0) + 2, static_cast<int>(a0) + 5);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name, std::string("A"));
  AuditCtrlGraphP b = AuditAdaCtrl_GetGraph(static_cast<int>(b0), static_cast<int>(b0) + 10);
  ASSERT_NE(b, nullptr);
  // A unit with parameters is named by its signature, with the type in capitals.
  EXPECT_EQ(b->name, std::string("B (BOOLEAN)"));
  // Across two units: the package body holds both.
  AuditCtrlGraphP across = AuditAdaCtrl_GetGraph(static_cast<int>(a0), static_cast<int>(b0) + 2);
  ASSERT_NE(across, nullptr);
  EXPECT_EQ(across->name, std::string("COV"));
  // Neither flag is set in this test, so building the graphs writes no file.
  EXPECT_FALSE(fs::exists(fs::path(run.data.path) / "cov.adb.cgr"));

  // B was entered and went through its then part (branch 1), never the implicit else (2); the
  // data says nothing of A.
  const std::string where =
      std::to_string(b->position->start) + " " + std::to_string(b->position->end);
  // Each line holds the file, the start and end of the unit, a branch number and a count: the
  // entry (0) ran once, the then part (1) three times, the else (2) never. The place is taken from
  // the graph so that it names exactly the unit built.
  run.app.File("cov.cov",
               "cov.adb " + where + " 0 1\ncov.adb " + where + " 1 3\ncov.adb " + where + " 2 0\n");
  ASSERT_EQ(AuditCover_Load((run.app.path + "/cov.cov").c_str()), 0);
  AuditCover_SetMode(1);
  // The graphs built earlier carry no coverage, so they are freed and built again with the mode
  // on. The pointers a, b and across are stale from here on, and a and b are fetched again before
  // use.
  AuditAdaCtrl_Free();
  EXPECT_EQ(AuditAdaCtrl_Build(), 0);
  AuditCover_SetMode(0);
  b = AuditAdaCtrl_GetGraph(static_cast<int>(b0), static_cast<int>(b0) + 10);
  ASSERT_NE(b, nullptr);
  // The graph's lists hold untyped pointers; these two helpers put the casts for nodes and
  // outgoing links in one place.
  auto node = [&](AuditCtrlGraphP g, int i) {
    return static_cast<AuditCtrlNodeS*>(g->nodes.items[i]);
  };
  auto out = [&](AuditCtrlNodeS* n, int k) {
    return static_cast<AuditCtrlLinkS*>(n->outgoing.items[k])->mark;
  };
  // Nodes in creation order: ENTRY, IF, STMT, ENDIF, the implicit else, EXIT.
  ASSERT_EQ(b->nodes.count, 6);
  AuditCtrlNodeS* test = node(b, 1);
  ASSERT_EQ(test->kind, 3);
  EXPECT_EQ(node(b, 0)->mark, 1);
  EXPECT_EQ(out(node(b, 0), 0), 1);
  EXPECT_EQ(out(test, 0), 1);  // taken
  EXPECT_EQ(out(test, 1), 0);  // never taken
  // The then part has a count of 3 and its mark is 1: the mark tells that a node was reached, not
  // how often.
  EXPECT_EQ(node(b, 2)->mark, 1);
  EXPECT_EQ(node(b, 3)->mark, 1);  // on the straight path from the then part
  EXPECT_EQ(node(b, 4)->mark, 0);
  a = AuditAdaCtrl_GetGraph(static_cast<int>(a0) + 2, static_cast<int>(a0) + 5);
  ASSERT_NE(a, nullptr);
  // A has no line in the coverage data, so all of its nodes stay at 0 although the mode was on
  // during the build.
  for (int i = 0; i < a->nodes.count; ++i) EXPECT_EQ(node(a, i)->mark, 0);
  ASSERT_GE(node(a, 0)->outgoing.count, 1);
  EXPECT_EQ(out(node(a, 0), 0), 0);  // the entry's number, 0
}

}  // namespace
