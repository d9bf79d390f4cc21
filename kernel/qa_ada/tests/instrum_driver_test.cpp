#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <qa/audit.h>
#include <qa_ada/qa_ada.h>

#include "../src/ctrl_internal.h"

#include "ada_print_util.h"
#include "mrv_test/support.h"
#include "support.h"

namespace {

namespace fs = std::filesystem;
using qa_ada_test::Parsed;

const fs::path kTemplate = fs::path(MRV_TEST_SOURCE_DIR) / ".." / ".." / "install" / "data" /
                           "audit_ada" / "instrument.ada";

// An application, a data and a target folder, and one instrumenting run over them.
struct Folders {
  Folders() : scratch("qa_ada_instrument") {
    qa_ada_test::InitLibrary();
    fs::create_directories(App());
    fs::create_directories(Data());
    fs::create_directories(Target());
  }
  fs::path App() const { return scratch / "app"; }
  fs::path Data() const { return scratch / "data"; }
  fs::path Target() const { return scratch / "target"; }
  int Instrument(const fs::path& app, const char* output = nullptr, int separate = 0,
                 const fs::path& templatePath = kTemplate) {
    qa_c_test::Shown shown;
    const int result =
        AuditAda_Instrument(app.c_str(), Data().c_str(), Target().c_str(), templatePath.c_str(),
                            output, "*.ad?", nullptr, separate, 0);
    messages = shown.text;
    return result;
  }
  std::string Package() const { return mrv::test::ReadFile(Target() / "audit_instrum.ada"); }
  mrv::test::ScratchDir scratch;
  std::string messages;
};

// The string literals of the package's initialisation function, in order, without their quotes.
std::vector<std::string> Literals(const std::string& package) {
  const std::size_t from = package.find("function Audit_Init return Boolean is");
  const std::size_t to = package.find("end Audit_Init;");
  if (from == std::string::npos || to == std::string::npos) return {};
  Parsed parsed("package body P is\n" + package.substr(from, to - from) +
                "end Audit_Init;\nend P;\n");
  std::vector<std::string> literals;
  for (VTP_TreeP node : parsed.All(ADA_4_op_string_literal)) {
    const std::string quoted = static_cast<const char*>(VTP_TreeAtomValue(node));
    literals.push_back(quoted.substr(1, quoted.size() - 2));
  }
  return literals;
}

TEST(InstrumDriver, AnApplicationWithoutAdaFilesGivesThePackageAlone) {
  Folders run;
  EXPECT_EQ(run.Instrument(run.App()), 0) << run.messages;
  const std::string text = run.Package();
  EXPECT_NE(text.find("Audit_Init_Application"), std::string::npos);
  EXPECT_EQ(text.find("Audit_Init_Function ("), std::string::npos);
  const std::string tail = text.substr(text.find("function Audit_Init return Boolean is"));
  // The registration first, the template's own statement, the result last.
  const std::size_t application = tail.find("Audit_Init_Application");
  const std::size_t null = tail.find("null;");
  const std::size_t result = tail.find("return (True);");
  ASSERT_TRUE(application != std::string::npos && null != std::string::npos &&
              result != std::string::npos)
      << tail;
  EXPECT_LT(application, null);
  EXPECT_LT(null, result);
  EXPECT_NE(tail.find("0);"), std::string::npos);
  EXPECT_EQ(tail.find("return (True);"), tail.rfind("return"));
  EXPECT_EQ(fs::directory_iterator(run.Target())->path().filename(), "audit_instrum.ada");
}

TEST(InstrumDriver, LongAndQuotedTextsBecomeValidLiterals) {
  Folders run;
  // A path of 300 characters: 240 in the first literal, 60 in the second.
  std::string path = run.scratch.Path().string();
  while (300 - path.size() > 60) path += "/" + std::string(49, 'x');
  path += "/" + std::string(300 - path.size() - 1, 'y');
  const fs::path app = path;
  ASSERT_EQ(app.string().size(), 300U);
  fs::create_directories(app);
  ASSERT_EQ(run.Instrument(app), 0) << run.messages;
  std::vector<std::string> literals = Literals(run.Package());
  ASSERT_GE(literals.size(), 3U);
  EXPECT_EQ(literals[0], app.string().substr(0, 240));
  EXPECT_EQ(literals[1], app.string().substr(240));
  // A quote is doubled inside the literal.
  const fs::path quoted = run.scratch / "say \"hi\"";
  fs::create_directories(quoted);
  ASSERT_EQ(run.Instrument(quoted), 0) << run.messages;
  literals = Literals(run.Package());
  ASSERT_FALSE(literals.empty());
  EXPECT_EQ(literals[0], run.scratch.Path().string() + "/say \"\"hi\"\"");
}

TEST(InstrumDriver, RegistrationsCarryTheDataDateAndEveryRunNumbersFromOne) {
  Folders run;
  mrv::test::WriteFile(run.App() / "greet.adb",
                       "with Text_IO;\nprocedure Greet is\nbegin\n   Text_IO.Put_Line (\"hi\");\n"
                       "end Greet;\n");
  // The data folder's time dates the module's subprograms; the others carry none.
  const std::time_t when = 1700000000;
  fs::last_write_time(run.Data(), fs::file_time_type::clock::from_sys(
                                      std::chrono::system_clock::from_time_t(when)));
  char date[20];
  std::tm local{};
  localtime_r(&when, &local);
  std::strftime(date, sizeof date, "%m/%d/%y-%H:%M:%S", &local);
  ASSERT_EQ(run.Instrument(run.App()), 0) << run.messages;
  const std::string first = mrv::test::ReadFile(run.Target() / "greet.adb");
  const std::vector<std::string> literals = Literals(run.Package());
  const std::vector<std::string> want = {
      run.App().string(), run.Data().string(), "GREET", date, "greet.adb",
      "TEXT_IO.PUT_LINE", "MM/JJ/AA-HH:MM:SS"};
  EXPECT_EQ(literals, want);
  EXPECT_NE(first.find("Adt_Dummy_1 : Boolean := Audit_Instrum.Audit_Start_Func ("),
            std::string::npos)
      << first;
  ASSERT_EQ(run.Instrument(run.App()), 0) << run.messages;
  EXPECT_EQ(mrv::test::ReadFile(run.Target() / "greet.adb"), first);
}

TEST(InstrumDriver, OutputNameAndSeparateUnits) {
  Folders run;
  ASSERT_EQ(run.Instrument(run.App(), "probes.ada", 1), 0) << run.messages;
  const std::string both = mrv::test::ReadFile(run.Target() / "probes.ada");
  EXPECT_NE(both.find("package Audit_Instrum is"), std::string::npos);
  EXPECT_NE(both.find("package body Audit_Instrum is"), std::string::npos);
  fs::remove(run.Target() / "probes.ada");
  ASSERT_EQ(run.Instrument(run.App(), nullptr, 1), 0) << run.messages;
  const std::string spec = mrv::test::ReadFile(run.Target() / "audit_instrum.ads");
  const std::string body = mrv::test::ReadFile(run.Target() / "audit_instrum.adb");
  EXPECT_EQ(spec.find("package body"), std::string::npos);
  EXPECT_NE(spec.find("package Audit_Instrum is"), std::string::npos);
  EXPECT_NE(body.find("package body Audit_Instrum is"), std::string::npos);
  EXPECT_NE(body.find("return (True);"), std::string::npos);
  EXPECT_EQ(body.find("function Audit_Start_Func (F, C : Integer) return Boolean;"),
            std::string::npos);
}

TEST(InstrumDriver, ATemplateOfAnotherShapeWritesNoPackage) {
  Folders run;
  // A package body whose last item is not preceded by a subprogram body; a lone specification.
  for (const char* text : {"package P is end P;\npackage body P is\n   X : Integer := 0;\n   Y : "
                           "Integer := 1;\nend P;\n",
                           "package P is end P;\n"}) {
    mrv::test::WriteFile(run.scratch / "other.ada", text);
    for (int separate : {0, 1}) {
      EXPECT_EQ(run.Instrument(run.App(), nullptr, separate, run.scratch / "other.ada"), 1);
      EXPECT_NE(run.messages.find("is not an instrumentation template"), std::string::npos)
          << run.messages;
      EXPECT_TRUE(fs::is_empty(run.Target())) << text;
    }
  }
}

// Statements nested hundreds deep (near the depth limit) are written whole: no part of a copy is
// cut to "...".
TEST(InstrumDriver, DeeplyNestedStatementsAreWrittenWhole) {
  Folders run;
  constexpr int kDepth = 330;
  std::string text = "procedure Deep (X : in out Integer) is\nbegin\n";
  for (int i = 0; i < kDepth; ++i) text += "if X > " + std::to_string(i) + " then\n";
  text += "X := 0;\n";
  for (int i = 0; i < kDepth; ++i) text += "end if;\n";
  text += "end Deep;\n";
  mrv::test::WriteFile(run.App() / "deep.adb", text);
  ASSERT_EQ(run.Instrument(run.App()), 0) << run.messages;
  const std::string copy = mrv::test::ReadFile(run.Target() / "deep.adb");
  EXPECT_EQ(copy.find("..."), std::string::npos);
  Parsed parsed(copy);
  EXPECT_NE(parsed.tree, nullptr);
}

}  // namespace

namespace {

// A row of the uncovered-items table: module, label, label column, and the first line of the
// source text the row's span covers.
std::vector<std::string> UncoveredRows(const fs::path& table, const fs::path& app) {
  std::vector<std::string> rows;
  std::istringstream lines(mrv::test::ReadFile(table));
  std::string line;
  while (std::getline(lines, line) && line != "DATA") {}
  while (std::getline(lines, line)) {
    std::istringstream cells(line);
    std::string module, start, stop, branch, label;
    std::getline(cells, module, '\t');
    std::getline(cells, start, '\t');
    std::getline(cells, stop, '\t');
    std::getline(cells, branch, '\t');
    std::getline(cells, label, '\t');
    const std::string unquoted = module.substr(1, module.size() - 2);
    const std::string source = mrv::test::ReadFile(app / unquoted);
    std::string text = source.substr(std::stoul(start), std::stoul(stop) - std::stoul(start));
    text.erase(0, text.find_first_not_of(" \n"));
    text = text.substr(0, text.find('\n'));
    rows.push_back(unquoted + " " + branch + " " + label + " " + text);
  }
  return rows;
}

// Per unit of the application, its entry's mark and, for each node that decides, its line and
// the marks of its ways out in order: the graphs built with the coverage file loaded.
std::vector<std::string> ReachedBranches(const fs::path& app, const fs::path& data,
                                         const fs::path& coverage) {
  std::vector<std::string> units;
  if (AuditCover_Load(coverage.c_str()) != 0) return units;
  audit_Environment->setApplication(app.c_str(), data.c_str(), "*.adb", nullptr, nullptr);
  for (const char* file : {"calc.adb", "main.adb"}) {
    const std::string source = mrv::test::ReadFile(app / file);
    testing::internal::CaptureStdout();
    audit_Environment->parseFile(file, "module");
    testing::internal::GetCapturedStdout();
    AuditCover_SetMode(1);
    AuditAdaCtrl_Free();
    EXPECT_EQ(AuditAdaCtrl_Build(), 0) << file;
    AuditCover_SetMode(0);
    for (const qa_ada::CtrlUnit* unit : qa_ada::CtrlUnits()) {
      const AuditCtrlGraphP graph = unit->graph;
      std::string text = graph->name;
      for (int i = 0; i < graph->nodes.count; ++i) {
        const auto* node = static_cast<AuditCtrlNodeS*>(graph->nodes.items[i]);
        if (i == 0) text += " entry " + std::to_string(node->mark);
        if (node->outgoing.count < 2) continue;
        const auto line = std::count(source.begin(), source.begin() + node->start, '\n') + 1;
        text += " " + std::to_string(line) + ":";
        for (int k = 0; k < node->outgoing.count; ++k)
          text += std::to_string(static_cast<AuditCtrlLinkS*>(node->outgoing.items[k])->mark);
      }
      units.push_back(text);
    }
    audit_Environment->endModule();
  }
  audit_Environment->endApplication();
  return units;
}

// What the fixture's run must reach: the package is elaborated; Sign always takes its first
// clause, never its elsif or the absent else; Steps's while (ways out: leaving, entering) is
// never left by its test, and its exit passes once and leaves once; Never is never called;
// Safe_Div never raises, so the test in its handler is never made; Main's test is false.
std::vector<std::string> ReachedInFixture() {
  return {"CALC entry 1",
          "SIGN (INTEGER) RETURN INTEGER entry 1 4:100",
          "STEPS (INTEGER) RETURN INTEGER entry 1 15:01 17:11",
          "NEVER (INTEGER) entry 0 24:00",
          "SAFE_DIV (INTEGER, INTEGER) RETURN INTEGER entry 1 34:00",
          "MAIN entry 1 6:01"};
}

TEST(InstrumCover, AnInstrumentedRunGivesTheItemsNeverReached) {
  Folders run;
  for (const auto& entry :
       fs::directory_iterator(fs::path(MRV_TEST_SOURCE_DIR) / "tests" / "data" / "cover"))
    fs::copy_file(entry.path(), run.App() / entry.path().filename());
  ASSERT_EQ(AuditAda_Instrument(run.App().c_str(), run.Data().c_str(), run.Target().c_str(),
                                kTemplate.c_str(), nullptr, "*.ad?", nullptr, 1, 0),
            0);
  if (!ada_test::GnatInstalled(run.scratch / "gnat")) GTEST_SKIP() << "GNAT is not installed";
  const std::string target = ada_test::Quoted(run.Target().string());
  const fs::path coverage = run.scratch / "cover.txt";
  ASSERT_EQ(
      std::system(("cd " + target +
                   " && gnatmake -q -gnat95 main.adb -o main >/dev/null 2>&1 && AUDIT_ADA_COVER=" +
                   ada_test::Quoted(coverage.string()) + " ./main")
                      .c_str()),
      0);
  const fs::path table = run.scratch / "uncovered.dat";
  ASSERT_EQ(AuditAda_CoverToVQL(run.App().c_str(), coverage.c_str(), "*.adb", table.c_str()), 0);
  AuditCover_SetMode(0);
  // Sign is called with positive numbers only, Steps leaves its loop by its exit, Never is never
  // called and Safe_Div never raises.
  const std::vector<std::string> want = {
      "calc.adb \"ucv_then\" \"\" return -1;",
      "calc.adb \"ucv_else\" \"\" elsif X < 0 then",
      "calc.adb \"ucv_end_loop\" \"\" return I;",
      "calc.adb \"ucv_subprogram\" \"\" procedure Never (X : in out Integer) is",
      "calc.adb \"ucv_then\" \"\" X := 0;",
      "calc.adb \"ucv_else\" \"\" if X > 0 then",
      "calc.adb \"ucv_exc_handler\" \"exception\" if A > 0 then",
      "calc.adb \"ucv_then\" \"exception\" return Integer'Last;",
      "calc.adb \"ucv_else\" \"exception\" if A > 0 then",
      "main.adb \"ucv_then\" \"\" R := 1;"};
  EXPECT_EQ(UncoveredRows(table, run.App()), want);
  EXPECT_EQ(ReachedBranches(run.App(), run.Data(), coverage), ReachedInFixture());
}

// Builds main.adb in the folder and runs it, its output into the file; the coverage goes to
// coverage when one is named. Whether both steps succeeded.
bool BuildAndRun(const fs::path& folder, const fs::path& output, const fs::path& coverage = {}) {
  const std::string cover =
      coverage.empty() ? "" : "AUDIT_ADA_COVER=" + ada_test::Quoted(coverage.string()) + " ";
  const std::string command = "cd " + ada_test::Quoted(folder.string()) +
                              " && gnatmake -q -gnat95 main.adb -o main >/dev/null 2>&1 && " +
                              cover + "./main >" + ada_test::Quoted(output.string());
  return std::system(command.c_str()) == 0;
}

// A library of the shapes real code has, under folders whose names hold blanks: a subprogram
// declared before its body, a task declared in the body that runs it, a pure and a preelaborated
// specification, configuration pragmas before each unit. Its copy compiles, runs as the
// original does, and the uncovered items are the branches the run did not take, no more.
TEST(InstrumCover, ALibraryOfRealShapesRunsAsTheOriginalAndListsWhatDidNotRun) {
  Folders run;
  const fs::path app = run.scratch / "my lib";
  const fs::path original = run.scratch / "original";
  fs::create_directories(app / "two words");
  fs::create_directories(original);
  for (const auto& entry :
       fs::directory_iterator(fs::path(MRV_TEST_SOURCE_DIR) / "tests" / "data" / "cover_lib")) {
    fs::copy_file(entry.path(), app / "two words" / entry.path().filename());
    fs::copy_file(entry.path(), original / entry.path().filename());
  }
  ASSERT_EQ(AuditAda_Instrument(app.c_str(), run.Data().c_str(), run.Target().c_str(),
                                kTemplate.c_str(), nullptr, "*.ad?", nullptr, 1, 0),
            0);
  if (!ada_test::GnatInstalled(run.scratch / "gnat")) GTEST_SKIP() << "GNAT is not installed";
  ASSERT_TRUE(BuildAndRun(original, run.scratch / "original.out"));
  const fs::path coverage = run.scratch / "cover.txt";
  ASSERT_TRUE(BuildAndRun(run.Target(), run.scratch / "copy.out", coverage));
  EXPECT_EQ(mrv::test::ReadFile(run.scratch / "copy.out"),
            mrv::test::ReadFile(run.scratch / "original.out"));
  const fs::path table = run.scratch / "uncovered.dat";
  ASSERT_EQ(AuditAda_CoverToVQL(app.c_str(), coverage.c_str(), "*.adb", table.c_str()), 0);
  AuditCover_SetMode(0);
  // Twice is never called, Clip never clips, Min's and the task's tests are always true.
  const std::vector<std::string> want = {
      "two words/counters.adb \"ucv_subprogram\" \"\" function Twice (X : Integer) return "
      "Integer is",
      "two words/counters.adb \"ucv_then\" \"\" X := Limits.Max;",
      "two words/limits.adb \"ucv_else\" \"\" if A < B then",
      "two words/workers.adb \"ucv_else\" \"\" if Got > 0 then"};
  EXPECT_EQ(UncoveredRows(table, app), want);
}

}  // namespace
