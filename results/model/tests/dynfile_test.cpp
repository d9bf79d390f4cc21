// The dynamic results archive: its text, reading it back into the tests, and the reader's
// warnings and errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "diag_capture.h"
#include "dyn_test_util.h"
#include "mrv_test/support.h"
#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/diagnostics.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/dynfile.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/relation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/stafile.h"
#include "mvdata/statement.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"
#include "mvdata/testvector.h"

namespace {

using mrv::test::CapturedErrors;
using mrv::test::Counts;
using mrv::test::CountsOf;
using mrv::test::ExamplesProject;
using mrv::test::ScratchDir;

// A project with f (three DDPs, decision 1 with the true vector 10 and the false vector 01) in a
// source file dated 01/12/26-09:00:00, calling g (no date).
struct Model {
  // The project stays the first member because the constructor body links the other objects into
  // it, and members are built in the order they are declared.
  CMvProject project{SPathName(u"/prj/p.mpj")};
  CMvSourceFile* source = new CMvSourceFile(SPathName(u"/prj/f.c"), 0, u"01/12/26-09:00:00", -1);
  CMvFunction* f = new CMvFunction(u"Function", 1, -1, -1, u"f", 0, u"d", u"", 203, u"");
  CMvFunction* g = new CMvFunction(u"Function", -1, -1, -1, u"g", 0, u"", u"", 203, u"");
  CMvDecision* decision = new CMvDecision(u"(a && b)", 2, 0, 0, 0, 1);
  CMvTestVectorTrue* v10 = new CMvTestVectorTrue(u"10");
  CMvTestVectorFalse* v01 = new CMvTestVectorFalse(u"01");

  Model() {
    project.LinkSourceFile(source);
    f->LinkProject(&project);
    f->LinkSourceFile(source);
    g->LinkProject(&project);
    auto* ctrl = new CMvStmtCtrl(u":SI", 2, -1, -1, 304, 1, u"a&&b");
    ctrl->LinkFctComponent(f);
    // Branch n is DDP n, and its count sits at position n - 1 of an execution's list. ExampleTests
    // sets positions 0 and 2, which gives the counts 2 0 1 for DDPs 1, 2 and 3.
    for (int n : {1, 2, 3}) ctrl->LinkDestinationBranch(new CMvBranch(n));
    ctrl->LinkDecision(decision);
    decision->LinkTestTrue(v10);
    // 11 is known as a true vector only. ReaderWarnings depends on that: it lists 11 among the
    // false vectors and expects warning 509.
    decision->LinkTestTrue(new CMvTestVectorTrue(u"11"));
    decision->LinkTestFalse(v01);
    auto* call = new CMvCall;
    // This is f's only call, so g is at call position 0 of any execution of f.
    f->LinkTo(call);
    call->LinkTo(g);
  }
};

// The example test t1: f's DDPs run 2, 0 and 1 times, g called 3 times, vectors 10 and 01.
CMvDynamicFile* ExampleTests(Model& m, const char16_t* path) {
  auto* file = new CMvDynamicFile(SPathName(path), u"VD2.0");
  m.project.LinkDynamicFile(file);
  auto* t1 = new CMvTest(u"t1", u"the first", false, u"14/12/26-10:00:00", u"run", u"-a", 0);
  file->LinkTest(t1);
  auto* exec = new CMvStatementExec;
  exec->LinkTest(t1);
  exec->LinkFctComponent(m.f);
  // The execution is tied to its test and function before Init, and the counts are set after it.
  // Position 1 is never set and must come out as 0.
  exec->Init(m.f);
  exec->AddDdpValueInPosition(0, 2);
  exec->AddDdpValueInPosition(2, 1);
  exec->AddCallValueInPosition(0, 3);
  t1->LinkTestTrue(m.v10);
  t1->LinkTestFalse(m.v01);
  return file;
}

const std::string kHead =
    "<archive VD2.0>\n*NA*\nApplication_courante\n*CV*\nCURRENT_SUITE\n*CM*\nCURRENT_SUITE\n";

class DynArchive : public ::testing::Test {
 protected:
  // Warnings are dropped while the switch is off, so without this the reader's warnings would
  // never reach m_errors and the tests that expect them would fail.
  void SetUp() override { SetDiagnosticsSwitch(true); }
  void TearDown() override { SetDiagnosticsSwitch(false); }

  int Save(CMvProject& project, CMvDynamicFile* file, const std::string& path) {
    CDynFile out(SPathName(path.c_str()));
    out.LinkToProject(&project);
    out.SetDynamicFile(file);
    return out.Save();
  }
  // Loads text as an archive; the loaded dynamic file through out.
  int Load(CMvProject& project, const std::string& text, CMvDynamicFile** out = nullptr) {
    // Each call overwrites the same in.dyn. Reported strips exactly this path, so a test that
    // loads from another file name has to strip that name itself.
    const std::string path = m_dir.Write("in.dyn", text);
    CDynFile in(SPathName(path.c_str()));
    in.LinkToProject(&project);
    const int result = in.Load();
    // The pointer is handed out whether or not the load succeeded. The dynamic file outlives the
    // local reader, and callers go on using it after this returns.
    if (out) *out = in.GetDynamicFile();
    return result;
  }
  // What was reported, without the archive's path in front.
  std::string Reported() const { return mrv::test::Without(m_errors.Text(), m_dir / "in.dyn"); }

  ScratchDir m_dir{"mrv_dyn"};
  // A test that declares its own CapturedErrors diverts reports away from this one until that
  // object is destroyed. The captures put back the previous context, so they must end in the
  // reverse order of their creation.
  CapturedErrors m_errors;
};

TEST_F(DynArchive, TheExampleSavesToItsLinesAndLoadsBackTheSame) {
  Model m;
  CMvDynamicFile* file = ExampleTests(m, u"/prj/run.dyn");
  const std::string path = m_dir / "run.dyn";
  ASSERT_EQ(Save(m.project, file, path), 0);
  const std::string text = mrv::test::ReadFile(path);
  // Everything before the description part is compared exactly. Under .NM. the functions get the
  // numbers used further down, and g, having no source file, gets the date placeholder. Under .CC.
  // "1 2 0 1" is function 1 with its three counts. Under .MC. "1 1 10 1 01 1" is function 1, one
  // true vector 10, one false vector 01, decision 1. Under .CA. "1 2 3" is function 1 calling
  // function 2 three times.
  EXPECT_EQ(text.substr(0, text.find("Entities_Definitions")),
            kHead +
                "t1 14/12/26-10:00:00\n*MO*\nt1 14/12/26-10:00:00\n.NM.\n1 f 01/12/26-09:00:00\n"
                "2 g JJ/MM/AA-HH:MM:SS\n.CC.\n1 2 0 1\n.SC.\n.MC.\n1 1 10 1 01 1\n.CA.\n1 2 3\n"
                ".SA.\n*FI*\n");
  // The command, its argument, the comment and the status appear only in this part, so a reader
  // that skipped it would lose them although all the counts were right.
  EXPECT_NE(
      text.find("test_description ::= {\n{1, \"t1\", \"run\", \"-a\", \"the first\", \"\", 0, f}\n"
                "}\nEND\n"),
      std::string::npos)
      << text;

  // Loaded into a project with the same functions, saved again: the same bytes.
  Model other;
  // This second model has objects of its own, so the checks below compare with other.f and
  // other.v10. A pointer into the first model would mean that the reader had resolved a name in
  // the wrong project.
  const std::string again = m_dir / "again.dyn";
  CDynFile in(SPathName(path.c_str()));
  in.LinkToProject(&other.project);
  ASSERT_EQ(in.Load(), 0);
  CMvDynamicFile* loaded = in.GetDynamicFile();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->version, u"VD2.0");
  // The loaded file is registered under the path it was read from, not under the /prj/run.dyn
  // given to the original object.
  EXPECT_EQ(other.project.FindDynamicFile(SString(path.c_str()).c_str()), loaded);
  ASSERT_EQ(loaded->GetTestCount(), 1);
  MvPosition p = loaded->GetFirstTestPosition();
  CMvTest* t1 = loaded->GetNextTest(p);
  EXPECT_EQ(t1->comment, u"the first");
  EXPECT_EQ(t1->execCmd, u"run");
  EXPECT_EQ(t1->execStatus, 0);
  ASSERT_EQ(t1->GetStatementExecCount(), 1);
  MvPosition e = t1->GetFirstStatementExecPosition();
  const CMvStatementExec* exec = t1->GetNextStatementExec(e);
  EXPECT_EQ(exec->GetFctComponent(), other.f);
  EXPECT_EQ(exec->GetDDPCounts(), (SVector<int>{2, 0, 1}));
  EXPECT_EQ(exec->GetCallCounts(), (SVector<int>{3}));
  // The link has to exist from the vector's side too: the decision's own vectors must know the
  // loaded test, not just the test its vectors.
  EXPECT_TRUE(other.v10->TestPresent(t1));
  EXPECT_TRUE(other.v01->TestPresent(t1));
  ASSERT_EQ(Save(other.project, loaded, again), 0);
  // The whole text is compared here, so the description part is covered as well as the lines
  // checked above.
  EXPECT_EQ(mrv::test::ReadFile(again), text);
  EXPECT_EQ(m_errors.Text(), "");
}

TEST_F(DynArchive, EmptyFilesAndTests) {
  Model m;
  auto* file = new CMvDynamicFile(SPathName(u"/prj/none.dyn"), u"VD2.0");
  m.project.LinkDynamicFile(file);
  const std::string path = m_dir / "none.dyn";
  ASSERT_EQ(Save(m.project, file, path), 0);
  std::string text = mrv::test::ReadFile(path);
  // With no test at all, the end marker follows the head directly.
  EXPECT_EQ(text.substr(0, text.find("Entities_Definitions")), kHead + "*FI*\n");
  // A test without executions still gets its block with every section marker in it, each section
  // empty. The creation time is free text here, not a checked date.
  file->LinkTest(new CMvTest(u"idle", u"", false, u"x", u"", u"", -1));
  ASSERT_EQ(Save(m.project, file, path), 0);
  text = mrv::test::ReadFile(path);
  EXPECT_EQ(text.substr(0, text.find("Entities_Definitions")),
            kHead + "idle x\n*MO*\nidle x\n.NM.\n.CC.\n.SC.\n.MC.\n.CA.\n.SA.\n*FI*\n");
}

// Decoding takes back what the writer escapes; any other '%' of an older archive stays.
TEST(ArchiveWords, DecodingTakesBackOnlyWhatTheWriterEscapes) {
  // A lone "%" stands for the empty word. In "%342" just the first digit is escaped: %34 gives 4
  // and the 2 follows, so a name made of digits is not written as a number. "50%41" stays because
  // the writer leaves letters alone, "x%2" because the escape is cut short, and "x%C3%A9" because
  // bytes beyond ASCII are not escaped either.
  const std::pair<const char16_t*, const char16_t*> rows[] = {
      {u"%", u""},          {u"a%20b", u"a b"},   {u"%25", u"%"},
      {u"%342", u"42"},     {u"%2ENM.", u".NM."}, {u"v1%2E2%3C%3E", u"v1.2<>"},
      {u"50%41", u"50%41"}, {u"x%2", u"x%2"},     {u"x%C3%A9", u"x%C3%A9"},
      {u"%%", u"%%"},       {u"ab%5C", u"ab\\"}};
  for (const auto& [written, read] : rows)
    EXPECT_EQ(MvDecodeArchiveWord(SString(written)), SString(read)) << nub::ToUtf8(written);
}

// Test names and creation times, and function names, that the reader could not take as they
// stand come back as they were; names it reads whole are written as they are.
TEST_F(DynArchive, EveryTestAndFunctionNameRoundTrips) {
  // The names are picked to collide with the archive's own syntax: a section marker, a bare
  // number, the backslash that also folds lines, blanks and commas inside a signature, and a
  // percent sign followed by two hex digits.
  const char16_t* functions[] = {u"A::operator int",
                                 u"max<int, long>",
                                 u"operator()",
                                 u"operator%",
                                 u"Put (Item, Count) RETURN Natural",
                                 u".NM.",
                                 u"42",
                                 u"a\\b",
                                 u"ns::f(int)",
                                 u"\u00e9t\u00e9 %41"};
  // The times go through the same trouble as the names. An empty time must come back empty
  // although the archive shows a placeholder for it, and "*FI*" as a name must not end the test
  // list.
  struct TestName {
    const char16_t* name;
    const char16_t* time;
  } tests[] = {{u"two words", u"14/12/26-10:00:00"},
               {u"v1.2", u""},
               {u"123", u"x y"},
               {u"", u"t0"},
               {u"a(b)<c>", u"1.5"},
               {u"*FI*", u"RETURN"},
               {u"RETURN", u"z"},
               {u"50%", u"%"}};
  // The functions all hang on the model's source file, which is why each gets its date. No
  // statements are added here, so both callers must add the branches before any execution is
  // initialised.
  auto build = [&](Model& m) {
    std::vector<CMvFunction*> made;
    for (const char16_t* name : functions) {
      auto* f = new CMvFunction(u"Function", 1, -1, -1, name, 0, u"", u"", 203, u"");
      f->LinkProject(&m.project);
      f->LinkSourceFile(m.source);
      made.push_back(f);
    }
    return made;
  };
  Model m;
  const std::vector<CMvFunction*> made = build(m);
  for (CMvFunction* f : made) {
    auto* ctrl = new CMvStmtCtrl(u":SI", 2, -1, -1, 304, 1, u"c");
    ctrl->LinkFctComponent(f);
    // Two branches give each function two DDPs, enough for a count at position 1 while position 0
    // stays 0.
    for (int n : {1, 2}) ctrl->LinkDestinationBranch(new CMvBranch(n));
  }
  auto* file = new CMvDynamicFile(SPathName(u"/prj/names.dyn"), u"VD2.0");
  m.project.LinkDynamicFile(file);
  int count = 0;
  for (const TestName& t : tests) {
    auto* test = new CMvTest(t.name, u"", false, t.time, u"", u"", -1);
    file->LinkTest(test);
    for (CMvFunction* f : made) {
      auto* exec = new CMvStatementExec;
      exec->LinkTest(test);
      exec->LinkFctComponent(f);
      exec->Init(f);
      // The running number gives each pair of test and function a value of its own: with ten
      // functions, the first function holds 1 in the first test and 11 in the second. Counts
      // attached to the wrong name or test would therefore show up on reading.
      exec->AddDdpValueInPosition(1, ++count);
    }
  }
  const std::string path = m_dir / "names.dyn";
  ASSERT_EQ(Save(m.project, file, path), 0);
  const std::string text = mrv::test::ReadFile(path);
  // Put is the fifth function, hence the 5. Its blanks and commas are written as they are because
  // the reader takes such a signature whole, whereas the blank in the test name "two words" has to
  // become %20.
  EXPECT_NE(text.find("\n5 Put (Item, Count) RETURN Natural 01/12/26-09:00:00\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\ntwo%20words 14/12/26-10:00:00\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nv1%2E2 JJ/MM/AA-HH:MM:SS\n"), std::string::npos) << text;

  Model other;
  const std::vector<CMvFunction*> again = build(other);
  for (CMvFunction* f : again) {
    auto* ctrl = new CMvStmtCtrl(u":SI", 2, -1, -1, 304, 1, u"c");
    ctrl->LinkFctComponent(f);
    for (int n : {1, 2}) ctrl->LinkDestinationBranch(new CMvBranch(n));
  }
  CapturedErrors errors;
  CDynFile in(SPathName(path.c_str()));
  in.LinkToProject(&other.project);
  ASSERT_EQ(in.Load(), 0);
  EXPECT_EQ(errors.Text(), "");
  CMvDynamicFile* loaded = in.GetDynamicFile();
  // The counts are asserted before the lists are walked, so the loops below never ask for an
  // element past the end.
  ASSERT_EQ(loaded->GetTestCount(), static_cast<int>(std::size(tests)));
  count = 0;
  MvPosition p = loaded->GetFirstTestPosition();
  for (const TestName& t : tests) {
    CMvTest* test = loaded->GetNextTest(p);
    EXPECT_EQ(test->name, t.name);
    EXPECT_EQ(test->execDate, t.time);
    ASSERT_EQ(test->GetStatementExecCount(), static_cast<int>(std::size(functions)))
        << nub::ToUtf8(t.name);
    MvPosition e = test->GetFirstStatementExecPosition();
    // Executions are expected in the order of the function table, the order in which they were
    // linked before saving. The number therefore runs in step with the one used while writing.
    for (CMvFunction* f : again) {
      const CMvStatementExec* exec = test->GetNextStatementExec(e);
      EXPECT_EQ(exec->GetFctComponent(), f) << nub::ToUtf8(f->GetName());
      EXPECT_EQ(exec->GetDDPCounts(), (SVector<int>{0, ++count}));
    }
  }
  const std::string resaved = m_dir / "resaved.dyn";
  ASSERT_EQ(Save(other.project, loaded, resaved), 0);
  EXPECT_EQ(mrv::test::ReadFile(resaved), text);
}

// The sample project analysed for instrumentation, built with the test probes and run: the
// archive made of what its probes recorded (an entry counts for DDP 1, a branch for its DDP) is
// loaded, saved, merged with itself and loaded again without losing a test or a count.
TEST_F(DynArchive, TheExamplesInstrumentedRunSurvivesSaveMergeAndLoad) {
  namespace fs = std::filesystem;
  // The test needs the installed analyzer and gcc. Where either is absent it is skipped, not
  // failed.
  const fs::path analyzer = fs::path(MRV_INSTALL_DIR) / "bin" / "mrv_c";
  const fs::path source = MRV_SOURCE_DIR;
  if (!fs::exists(analyzer)) GTEST_SKIP() << "no " << analyzer;
  if (std::system("command -v gcc >/dev/null 2>&1") != 0) GTEST_SKIP() << "no gcc";
  const fs::path work = m_dir.Path() / "ex";
  fs::create_directories(work);
  std::vector<std::string> units;
  for (const auto& entry : fs::directory_iterator(source / "examples")) {
    const auto extension = entry.path().extension();
    // Sources and headers are copied flat into the scratch directory, so the analyzer's output
    // lands there and not in the source tree. Only .c files become units, and the one list of
    // units is reused for all projects below so that they load the same archives in the same
    // order.
    if (extension != ".c" && extension != ".h") continue;
    fs::copy_file(entry.path(), work / entry.path().filename());
    if (extension == ".c") units.push_back(entry.path().stem().string());
  }
  std::string copies;
  for (const std::string& unit : units) {
    const std::string command = "cd '" + work.string() + "' && '" + analyzer.string() +
                                "' -nodate -inst '" + unit + ".c' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    copies += " '" + unit + ".inst.c'";
  }
  const fs::path probe = fs::path(MRV_INSTALL_DIR) / "util" / "probe";
  // Compiling and running are joined with &&, so a failed build and a non-zero exit of the program
  // both stop the test. KVT_PROBE_LOG applies to the run only and names the file read back below.
  const std::string build = "cd '" + work.string() + "' && gcc -w -I'" + probe.string() +
                            "' -o inst" + copies + " '" + (probe / "kvt_probe.c").string() +
                            "' && KVT_PROBE_LOG='" + (work / "probes").string() +
                            "' ./inst >/dev/null 2>&1";
  ASSERT_EQ(std::system(build.c_str()), 0) << build;

  ExamplesProject run(work, units);
  auto* file = new CMvDynamicFile(SPathName(u"/prj/run.dyn"), u"VD2.0");
  run.project.LinkDynamicFile(file);
  // Two tests of the run: one dated, one named with a blank and without creation time, as the
  // description reader makes them.
  for (const auto& [name, time] :
       {std::pair{u"examples", u"18/12/26-06:00:00"}, std::pair{u"second run", u""}}) {
    // Both tests replay the same probe file from its start, so they end with equal counts and
    // differ in name and creation time only.
    auto* test = new CMvTest(name, u"", false, time, u"./inst", u"", 0);
    file->LinkTest(test);
    std::map<std::string, CMvStatementExec*> execs;
    std::ifstream probes(work / "probes");
    for (std::string line; std::getline(probes, line);) {
      std::istringstream words(line);
      std::string kind, function;
      int number = 0;
      int ddp = 0;
      words >> kind >> function >> number >> ddp;
      if (kind != "CD1" && kind != "CDX") continue;
      // The reference points into the map's slot, which is null the first time a function is seen.
      // Filling it in below makes later probes of that function add to the same execution.
      CMvStatementExec*& exec = execs[function];
      if (!exec) {
        // The archive names a function after its unit ("main/main"), a probe by its own name.
        const std::u16string own = nub::FromUtf8(function);
        CMvFctComponent* f = nullptr;
        for (MvPosition p = run.project.GetFirstComponentPosition(); p && !f;) {
          CMvComponent* c = run.project.GetNextComponent(p);
          const std::u16string& name = c->GetName();
          // For the probe name "main" and the component "main/main" the character at 9 - 4 - 1 = 4
          // must be the slash, so a component called "domain" does not match. The size comparison
          // comes first and keeps that index from wrapping below zero.
          const bool named = name == own || (name.size() > own.size() && name.ends_with(own) &&
                                             name[name.size() - own.size() - 1] == u'/');
          if (named && c->IsFctComponent()) f = static_cast<CMvFctComponent*>(c);
        }
        ASSERT_TRUE(f) << function;
        exec = new CMvStatementExec;
        exec->LinkTest(test);
        exec->LinkFctComponent(f);
        exec->Init(f);
      }
      // DDP numbers start at 1 and positions at 0: an entry goes to position 0, a branch probe
      // with DDP 3 to position 2.
      const int position = kind == "CD1" ? 0 : ddp - 1;
      exec->AddDdpValueInPosition(position, exec->GetDDPValue(position) + 1);
    }
    // This guards against an almost empty probe file, with which all the comparisons below would
    // pass while showing little.
    ASSERT_GT(execs.size(), 5u);
  }
  // The reference is taken from the objects in memory before anything is written, so it does not
  // depend on the writer or the reader.
  const Counts recorded = CountsOf(run.project);
  const std::string first = m_dir / "run.dyn";
  ASSERT_EQ(Save(run.project, file, first), 0);

  // Loaded and saved again: the same file.
  ExamplesProject loaded(work, units);
  CMvDynamicFile* again = loaded.Load(first);
  ASSERT_TRUE(again);
  EXPECT_EQ(CountsOf(loaded.project), recorded);
  const std::string second = m_dir / "again.dyn";
  ASSERT_EQ(Save(loaded.project, again, second), 0);
  EXPECT_EQ(mrv::test::ReadFile(second), mrv::test::ReadFile(first));

  // Merged with itself: the second copy's tests join the first under names not yet taken.
  ExamplesProject merged(work, units);
  CMvDynamicFile* into = merged.Load(first);
  CMvDynamicFile* from = merged.Load(second);
  ASSERT_TRUE(into && from);
  std::vector<CMvTest*> moved;
  // The tests are collected before any is moved, because UnlinkTest changes the list that the
  // position walks through.
  for (MvPosition t = from->GetFirstTestPosition(); t;) moved.push_back(from->GetNextTest(t));
  for (CMvTest* test : moved) {
    from->UnlinkTest(test);
    // The new name must be set before LinkTest. The target already holds a test of the same name
    // and time, and the reader keeps only the first of two such lines, which would cost the merged
    // file its copies.
    test->name = merged.project.GetTestName(test->name);
    into->LinkTest(test);
  }
  const std::string both = m_dir / "merged.dyn";
  ASSERT_EQ(Save(merged.project, into, both), 0);
  ExamplesProject last(work, units);
  CMvDynamicFile* whole = last.Load(both);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->GetTestCount(), 4);
  const Counts read = CountsOf(last.project);
  ASSERT_EQ(read.size(), 4u);
  EXPECT_EQ(read.at(u"examples"), recorded.at(u"examples"));
  EXPECT_EQ(read.at(u"second run"), recorded.at(u"second run"));
  // The names given to the two copies are not fixed here, so any other name just has to carry the
  // counts of one of the recorded tests.
  for (const auto& [name, functions] : read) {
    if (name == u"examples" || name == u"second run") continue;
    EXPECT_TRUE(functions == recorded.at(u"examples") || functions == recorded.at(u"second run"))
        << nub::ToUtf8(name);
  }
  EXPECT_EQ(m_errors.Text(), "");
}

// The description part is read from a private copy, but its messages name the archive.
TEST_F(DynArchive, DescriptionWarningsNameTheArchive) {
  Model m;
  auto* described = new CMvDynamicFile(SPathName(u"/prj/d.dyn"), u"VD2.0");
  described->LinkTest(new CMvTest(u"t9", u"", false, u"x", u"", u"", 0));
  std::string part;
  // This writes just the description part for t9. Put behind a head that declares no tests, it
  // describes a test the archive does not know.
  MvAppendTestDescriptions(part, described);
  // The file was never linked to a project, so the test deletes it itself.
  delete described;
  ASSERT_EQ(Load(m.project, kHead + "*FI*\n" + part), 0);
  EXPECT_EQ(Reported(),
            ": Warning [512]: Undefined \"t9\" test. Description from ASN part unloaded\n");

  Model broken;
  CapturedErrors errors;
  ASSERT_EQ(Load(broken.project, kHead + "*FI*\nEntities_Definitions DEFINITIONS ::= BEGIN\n"
                                         "test_description ::= {\n{1}\n}\nEND\n"),
            0);
  EXPECT_EQ(mrv::test::Without(errors.Text(), m_dir / "in.dyn"),
            ": Error [-1]: \"\" (test descriptions), line 2: missing entity definition\n");
}

TEST_F(DynArchive, ADuplicateTestIsReportedAndTheFirstKept) {
  Model m;
  CMvDynamicFile* file = nullptr;
  ASSERT_EQ(Load(m.project, kHead + "t1 X\nt1 X\nt1 Y\nt2\n*FI*\n", &file), 0);
  EXPECT_EQ(Reported(),
            "(9): Warning [514]: Duplicate \"t1 X\" test found\n"
            "(11): Warning [513]: Missing creation time for \"t2\" test\n");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->GetTestCount(), 2);
}

TEST_F(DynArchive, ReaderWarnings) {
  const std::string list = kHead + "t1 X\n";
  const std::string block = "*MO*\nt1 X\n.NM.\n1 f d\n2 g JJ/MM/AA-HH:MM:SS\n";
  struct Case {
    std::string text;
    // An undefined component still uses up its index, so the first row gets the duplicate warning
    // as well. In "1 1 10 0  7" the last number is the decision. "1 3 1 2 1 5" holds two triples
    // of caller, callee and count: callee 3 has no name line, and g does not call f.
    std::string reported;
  } cases[] = {
      {list + "*MO*\nt1 X\n.NM.\n1 nobody d\n1 f d\n.CC.\n.SC.\n.MC.\n.CA.\n.SA.\n*FI*\n",
       ": Warning [503]: Undefined \"nobody\" component\n"
       ": Warning [502]: \"1\" duplicate index for \"f d\" test definition\n"},
      {list + block + ".CC.\n.SC.\n.MC.\n1 1 10 0  7\n.CA.\n.SA.\n*FI*\n",
       "(17): Warning [508]: Undefined decision #7 of the \"f\" component\n"},
      {list + block + ".CC.\n.SC.\n.MC.\n1 1 00 1 11 1\n.CA.\n.SA.\n*FI*\n",
       "(17): Warning [510]: Undefined \"00\" true test vector\n"
       "(17): Warning [509]: Undefined \"11\" false test vector\n"},
      {list + block + ".CC.\n.SC.\n.MC.\n.CA.\n1 3 1 2 1 5\n.SA.\n*FI*\n",
       "(18): Warning [504]: Undefined called/calling component \"\" (id. \"3\")\n"
       "(18): Warning [505]: Called \"f\" component not found in \"g\" component called list \n"},
  };
  for (const Case& c : cases) {
    Model m;
    CapturedErrors errors;
    // Warnings do not fail a load: the result stays 0 and the reader goes on behind the entry it
    // could not place.
    ASSERT_EQ(Load(m.project, c.text), 0) << c.text;
    const std::string text = mrv::test::Without(errors.Text(), m_dir / "in.dyn");
    EXPECT_EQ(text, c.reported) << c.text;
  }
}

TEST_F(DynArchive, SyntaxErrorsAndMissingFiles) {
  struct Case {
    std::string text;
    int result;
    std::string reported;
  } cases[] = {
      {"<archive VD2.0>\n*CV*\n", 1,
       "(2): Error [507]: \"parse error\": Syntax error in dynamic file\n"},
      {kHead + "t1 1.5\n*FI*\n", 1,
       "(8): Error [507]: \"parse error\": Syntax error in dynamic file\n"},
      {kHead + "*FI*\nnot.a.word\n", 1,
       "(9): Error [507]: \"parse error\": Syntax error in dynamic file\n"},
      {kHead + "t1 " + std::string(20000, 'x') + "\n*FI*\n", 1,
       "(8): Error [507]: \"word too long\": Syntax error in dynamic file\n"},
      {kHead + "*FI*\nwhatever follows\n", 0, ""},
      {"\n\n" + kHead + "\n\n*FI*", 0, ""},
  };
  for (const Case& c : cases) {
    Model m;
    CapturedErrors errors;
    EXPECT_EQ(Load(m.project, c.text), c.result) << c.text.substr(0, 80);
    const std::string text = mrv::test::Without(errors.Text(), m_dir / "in.dyn");
    EXPECT_EQ(text, c.reported) << c.text.substr(0, 80);
  }
  Model m;
  CDynFile missing(SPathName((m_dir / "gone.dyn").c_str()));
  missing.LinkToProject(&m.project);
  EXPECT_EQ(missing.Load(), 506);
  // The captures inside the loop have taken the syntax errors, so m_errors holds the report of the
  // missing file alone. Its result is the message number 506, not the 1 of a syntax error.
  EXPECT_NE(m_errors.Text().find("Error [506]: Dynamic file " + m_dir / "gone.dyn" + " not found"),
            std::string::npos);
}

TEST_F(DynArchive, FoldedLinesReadBackWhole) {
  // A long function name cut by folding, a count line folded between numbers, blanks of a
  // profile normalised; the same in a CRLF file.
  const std::string name(120, 'n');
  // The line is function 1 followed by thirty sevens, 61 characters in all. Cutting it at 40 falls
  // just behind a blank, so the fold separates two numbers and splits neither.
  std::string counts = "1";
  for (int i = 0; i < 30; ++i) counts += " 7";
  const std::string text =
      kHead + "t1 X\n*MO*\nt1 X\n.NM.\n1 f d\n2 " + name.substr(0, 100) + "\\\n" +
      name.substr(100) + " d\n3 Put (Item,\tCount) RETURN Natural d\n.CC.\n" +
      counts.substr(0, 40) + "\\\n" + counts.substr(40) + "\n.SC.\n.MC.\n.CA.\n.SA.\n*FI*\n";
  std::string crlf;
  for (char c : text) {
    // The carriage return also goes between the folding backslash and the newline, so the reader
    // must recognise a fold in that form too.
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  for (const std::string& version : {text, crlf}) {
    Model fresh;
    auto* l = new CMvFunction(u"Function", 1, -1, -1, SString(nub::FromUtf8(name)).c_str(), 0, u"",
                              u"", 203, u"");
    l->LinkProject(&fresh.project);
    // The name is declared with a plain blank while the archive has a tab after the comma. If the
    // reader did not normalise it, the name would be reported as undefined and the check for no
    // messages would fail.
    auto* p = new CMvFunction(u"Function", 1, -1, -1, u"Put (Item, Count) RETURN Natural", 0, u"",
                              u"", 203, u"");
    p->LinkProject(&fresh.project);
    CapturedErrors errors;
    CMvDynamicFile* file = nullptr;
    ASSERT_EQ(Load(fresh.project, version, &file), 0) << errors.Text();
    EXPECT_EQ(errors.Text(), "");
    MvPosition t = file->GetFirstTestPosition();
    CMvTest* test = file->GetNextTest(t);
    MvPosition e = test->GetFirstStatementExecPosition();
    ASSERT_TRUE(e);
    // The function has three DDPs, so only the first three of the thirty counts are kept.
    EXPECT_EQ(test->GetNextStatementExec(e)->GetDDPCounts(), (SVector<int>{7, 7, 7}));
  }
}

TEST_F(DynArchive, CalleesCountsAndUndeclaredBlocks) {
  Model m;
  // h calls g too: g gets one function line, at its first appearance; a callee never called
  // gets none.
  auto* h = new CMvFunction(u"Function", 1, -1, -1, u"h", 0, u"", u"", 203, u"");
  h->LinkProject(&m.project);
  auto* call = new CMvCall;
  h->LinkTo(call);
  call->LinkTo(m.g);
  auto* unused = new CMvCall;
  // This call gets no count, so it must not produce an entry in the .CA. section.
  h->LinkTo(unused);
  unused->LinkTo(m.f);
  CMvDynamicFile* file = ExampleTests(m, u"/prj/run.dyn");
  MvPosition t = file->GetFirstTestPosition();
  CMvTest* t1 = file->GetNextTest(t);
  auto* exec = new CMvStatementExec;
  exec->LinkTest(t1);
  exec->LinkFctComponent(h);
  exec->Init(h);
  exec->AddCallValueInPosition(0, 4);
  const std::string path = m_dir / "calls.dyn";
  ASSERT_EQ(Save(m.project, file, path), 0);
  const std::string text = mrv::test::ReadFile(path);
  // Executed functions are numbered first and callees after them, which puts g behind h although
  // f, the first function, already calls it. Having no DDPs, h leaves a count line with nothing
  // but its index.
  EXPECT_NE(text.find(".NM.\n1 f 01/12/26-09:00:00\n2 h JJ/MM/AA-HH:MM:SS\n3 g JJ/MM/AA-HH:MM:SS\n"
                      ".CC.\n1 2 0 1\n2\n.SC.\n"),
            std::string::npos)
      << text;
  // The triples read: function 1 called function 3 three times, function 2 called function 3 four
  // times. The unused call from h to f is absent.
  EXPECT_NE(text.find(".CA.\n1 3 3 2 3 4\n.SA.\n"), std::string::npos) << text;

  // More counts than DDPs keep the first ones; a block of an undeclared test changes nothing.
  Model other;
  CMvDynamicFile* loaded = nullptr;
  // Five counts arrive for three DDPs, so 4, 5 and 6 stay. The test "ghost" is missing from the
  // list at the top, so its block is read through without adding a test, an execution or a vector
  // link.
  ASSERT_EQ(
      Load(other.project,
           kHead + "t1 X\n*MO*\nt1 X\n.NM.\n1 f d\n.CC.\n1 4 5 6 7 8\n.SC.\n.MC.\n.CA.\n.SA.\n"
                   "*MO*\nghost X\n.NM.\n1 f d\n.CC.\n1 9\n.SC.\n.MC.\n1 1 10 0  1\n.CA.\n"
                   "1 1 1\n.SA.\n*FI*\n",
           &loaded),
      0);
  ASSERT_EQ(loaded->GetTestCount(), 1);
  MvPosition lt = loaded->GetFirstTestPosition();
  CMvTest* test = loaded->GetNextTest(lt);
  ASSERT_EQ(test->GetStatementExecCount(), 1);
  MvPosition e = test->GetFirstStatementExecPosition();
  EXPECT_EQ(test->GetNextStatementExec(e)->GetDDPCounts(), (SVector<int>{4, 5, 6}));
  EXPECT_EQ(other.f->GetStatementExecCount(), 1);
  EXPECT_EQ(other.v10->GetTestCount(), 0);
}

TEST(DynLines, FoldedAtAHundredCharacters) {
  std::string out;
  // A line of exactly the width is left whole. With one character more it is cut after 100, and
  // the backslash comes on top of the width, making the first piece 101 characters long.
  WriteArchiveLine(out, SString(std::u16string(100, u'a')).c_str(), 100);
  EXPECT_EQ(out, std::string(100, 'a') + "\n");
  out.clear();
  WriteArchiveLine(out, SString(std::u16string(101, u'a')).c_str(), 100);
  EXPECT_EQ(out, std::string(100, 'a') + "\\\na\n");
}
}  // namespace
