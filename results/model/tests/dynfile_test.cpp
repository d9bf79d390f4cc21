// The dynamic results archive: its text, reading it back into the tests, and the reader's
// warnings and errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "diag_capture.h"
#include "mrv_test/support.h"
#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/diagnostics.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/dynfile.h"
#include "mvdata/project.h"
#include "mvdata/relation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statement.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"
#include "mvdata/testvector.h"

namespace {

using mrv::test::CapturedErrors;
using mrv::test::ScratchDir;

// A project with f (three DDPs, decision 1 with the true vector 10 and the false vector 01) in a
// source file dated 01/12/26-09:00:00, calling g (no date).
struct Model {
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
    for (int n : {1, 2, 3}) ctrl->LinkDestinationBranch(new CMvBranch(n));
    ctrl->LinkDecision(decision);
    decision->LinkTestTrue(v10);
    decision->LinkTestTrue(new CMvTestVectorTrue(u"11"));
    decision->LinkTestFalse(v01);
    auto* call = new CMvCall;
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
    const std::string path = m_dir.Write("in.dyn", text);
    CDynFile in(SPathName(path.c_str()));
    in.LinkToProject(&project);
    const int result = in.Load();
    if (out) *out = in.GetDynamicFile();
    return result;
  }
  // What was reported, without the archive's path in front.
  std::string Reported() const {
    std::string text = m_errors.Text();
    const std::string prefix = m_dir / "in.dyn";
    for (std::string::size_type at; (at = text.find(prefix)) != std::string::npos;)
      text.erase(at, prefix.size());
    return text;
  }

  ScratchDir m_dir{"mrv_dyn"};
  CapturedErrors m_errors;
};

TEST_F(DynArchive, TheExampleSavesToItsLinesAndLoadsBackTheSame) {
  Model m;
  CMvDynamicFile* file = ExampleTests(m, u"/prj/run.dyn");
  const std::string path = m_dir / "run.dyn";
  ASSERT_EQ(Save(m.project, file, path), 0);
  const std::string text = mrv::test::ReadFile(path);
  EXPECT_EQ(text.substr(0, text.find("Entities_Definitions")),
            kHead +
                "t1 14/12/26-10:00:00\n*MO*\nt1 14/12/26-10:00:00\n.NM.\n1 f 01/12/26-09:00:00\n"
                "2 g JJ/MM/AA-HH:MM:SS\n.CC.\n1 2 0 1\n.SC.\n.MC.\n1 1 10 1 01 1\n.CA.\n1 2 3\n"
                ".SA.\n*FI*\n");
  EXPECT_NE(
      text.find("test_description ::= {\n{1, \"t1\", \"run\", \"-a\", \"the first\", \"\", 0, f}\n"
                "}\nEND\n"),
      std::string::npos)
      << text;

  // Loaded into a project with the same functions, saved again: the same bytes.
  Model other;
  const std::string again = m_dir / "again.dyn";
  CDynFile in(SPathName(path.c_str()));
  in.LinkToProject(&other.project);
  ASSERT_EQ(in.Load(), 0);
  CMvDynamicFile* loaded = in.GetDynamicFile();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->version, u"VD2.0");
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
  EXPECT_TRUE(other.v10->TestPresent(t1));
  EXPECT_TRUE(other.v01->TestPresent(t1));
  ASSERT_EQ(Save(other.project, loaded, again), 0);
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
  EXPECT_EQ(text.substr(0, text.find("Entities_Definitions")), kHead + "*FI*\n");
  file->LinkTest(new CMvTest(u"idle", u"", false, u"x", u"", u"", -1));
  ASSERT_EQ(Save(m.project, file, path), 0);
  text = mrv::test::ReadFile(path);
  EXPECT_EQ(text.substr(0, text.find("Entities_Definitions")),
            kHead + "idle x\n*MO*\nidle x\n.NM.\n.CC.\n.SC.\n.MC.\n.CA.\n.SA.\n*FI*\n");
}

TEST_F(DynArchive, NamesTheReaderCouldNotTakeAreRefused) {
  for (const char16_t* name : {u"two words", u"v1.2", u"123", u"", u"a(b)", u"*FI*"}) {
    Model m;
    auto* file = new CMvDynamicFile(SPathName(u"/prj/r.dyn"), u"VD2.0");
    m.project.LinkDynamicFile(file);
    file->LinkTest(new CMvTest(u"fine", u"", false, u"t0", u"", u"", -1));
    file->LinkTest(new CMvTest(name, u"", false, u"14/12/26-10:00:00", u"", u"", -1));
    CapturedErrors errors;
    EXPECT_EQ(Save(m.project, file, m_dir / "r.dyn"), -1) << nub::ToUtf8(name);
    EXPECT_NE(errors.Text().find("Error [515]"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "r.dyn"));
  }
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
    ASSERT_EQ(Load(m.project, c.text), 0) << c.text;
    std::string text = errors.Text();
    for (std::string::size_type at; (at = text.find(m_dir / "in.dyn")) != std::string::npos;)
      text.erase(at, (m_dir / "in.dyn").size());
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
    std::string text = errors.Text();
    for (std::string::size_type at; (at = text.find(m_dir / "in.dyn")) != std::string::npos;)
      text.erase(at, (m_dir / "in.dyn").size());
    EXPECT_EQ(text, c.reported) << c.text.substr(0, 80);
  }
  Model m;
  CDynFile missing(SPathName((m_dir / "gone.dyn").c_str()));
  missing.LinkToProject(&m.project);
  EXPECT_EQ(missing.Load(), 506);
  EXPECT_NE(m_errors.Text().find("Error [506]: Dynamic file " + m_dir / "gone.dyn" + " not found"),
            std::string::npos);
}

TEST_F(DynArchive, FoldedLinesReadBackWhole) {
  // A long function name cut by folding, a count line folded between numbers, blanks of a
  // profile normalised; the same in a CRLF file.
  const std::string name(120, 'n');
  std::string counts = "1";
  for (int i = 0; i < 30; ++i) counts += " 7";
  const std::string text =
      kHead + "t1 X\n*MO*\nt1 X\n.NM.\n1 f d\n2 " + name.substr(0, 100) + "\\\n" +
      name.substr(100) + " d\n3 Put (Item,\tCount) RETURN Natural d\n.CC.\n" +
      counts.substr(0, 40) + "\\\n" + counts.substr(40) + "\n.SC.\n.MC.\n.CA.\n.SA.\n*FI*\n";
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  for (const std::string& version : {text, crlf}) {
    Model fresh;
    auto* l = new CMvFunction(u"Function", 1, -1, -1, SString(nub::FromUtf8(name)).c_str(), 0, u"",
                              u"", 203, u"");
    l->LinkProject(&fresh.project);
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
    EXPECT_EQ(test->GetNextStatementExec(e)->GetDDPCounts(), (SVector<int>{7, 7, 7}));
  }
}

}  // namespace
