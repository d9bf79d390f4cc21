// MC/DC descriptions: decision trees built from a static archive's description part.
#include <gtest/gtest.h>

#include <string>

#include "archive_dump.h"
#include "diag_capture.h"
#include "mrv_test/support.h"
#include "mvdata/diagnostics.h"
#include "mvdata/mcdcasnfile.h"
#include "mvdata/stafile.h"

namespace {

using mrv::test::CapturedErrors;
using mrv::test::ScratchDir;

// f in m.c: a begin statement at 1, an if at 5 (DDP 2 and 3), a block at 6, the end at 9;
// g in other.c.
const std::string kArchive =
    "<archive V3.0>\n*NA*\nARCHIVE\n.EF.\nLANG/C\n*CV*\nCURRENT_VERSION\n*CM*\nCURRENT_VERSION\n"
    "f d\ng d\n"
    "*MO*\nf d\n.EM.\nLANG/C\n.DT.\n.DC.\n:DEBU ;#1.m.c,\n:SI ;#5.\n:RIEN /1;#6.\n:FISI ;#7.\n"
    ":FIN ;#9.\n.DA.\n.CD.\n    1 Begin     5\n    2 If     5 a&&!b\n    3 Else     7 not(a&&!b)\n"
    "*MO*\ng d\n.EM.\nLANG/C\n.DT.\n.DC.\n:DEBU ;#1.sub/other.c,\n:FIN ;#2.\n.DA.\n.CD.\n"
    "*FI*\n";

const std::string kDefinitions =
    "Entities_Definitions DEFINITIONS ::= BEGIN\n"
    "source_description ::= SEQUENCE OF { SEQUENCE { num integer, pathname string } }\n"
    "component_description ::= SEQUENCE OF { SEQUENCE { num integer, name string } }\n"
    "mcdc_description ::= SEQUENCE OF { SEQUENCE { source integer, component integer, "
    "description string } }\n"
    "source_description ::= { {1, \"m.c\"}, {2, \"/prj/sub/other.c\"}, {3, \"gone.c\"} }\n"
    "component_description ::= { {1, \"f\"}, {2, \"g\"}, {3, \"ghost\"} }\n";

class McdcDescriptions : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDiagnosticsSwitch(true);
    base->NewLanguage(u"1", u"C");
    project.SetMetricBase(base);
    (new CMvApplication(u"Application", 0, 0, 0, u"app", 0, u""))->LinkProject(&project);
    CStaFile archive(SPathName(m_dir.Write("m.sta", kArchive).c_str()));
    archive.SetProject(&project);
    ASSERT_EQ(archive.Load(), 0);
    f = static_cast<CMvFctComponent*>(project.FindComponent(u"f"));
    ASSERT_TRUE(f);
    ifStatement = f->GetStatementAt(1);
    block = f->GetStatementAt(2);
  }
  void TearDown() override { SetDiagnosticsSwitch(false); }

  // Reads the descriptions (one per line, without the closing brace) after the definitions.
  int Read(const std::string& descriptions) {
    const std::string path =
        m_dir.Write("d.asn", kDefinitions + "mcdc_description ::= {\n" + descriptions + "}\nEND\n");
    CMcdcAsnFile file(SString(path.c_str()).c_str());
    file.SetProject(&project);
    return file.Load();
  }
  // The warnings and errors, without the file name in front.
  std::string Reported() const {
    return mrv::test::Without(m_errors.Text(), m_dir / "d.asn" + ": ");
  }

  ScratchDir m_dir{"mrv_mcdc"};
  CapturedErrors m_errors;
  CMvProject project{SPathName(u"/prj/p.mpj")};
  CMvMetricBase* base = new CMvMetricBase;
  CMvFctComponent* f = nullptr;
  CMvStatement* ifStatement = nullptr;
  CMvStatement* block = nullptr;
};

TEST_F(McdcDescriptions, ANegatedConditionUnderAnAndBuildsThreeDecisions) {
  ASSERT_EQ(Read("{1, 1, \"4:5:2:2:a:b:1:10:2:11:0-:(a && !b)\"}\n"), 0);
  ASSERT_EQ(ifStatement->GetDecisionCount(), 1);
  MvPosition p = ifStatement->GetFirstDecisionPosition();
  CMvDecision* root = ifStatement->GetNextDecision(p);
  EXPECT_EQ(root->GetText(), u"(a && !b)");
  EXPECT_EQ(root->decisionNumber, 4);
  EXPECT_EQ(root->GetDDPNumber(), 2);
  EXPECT_EQ(root->GetLine(), 5);
  CMvDecision* a = root->GetDown();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->GetText(), u"a");
  EXPECT_EQ(a->notOperator, 0);
  CMvBooleanOperator* op = a->GetNext();
  ASSERT_TRUE(op);
  EXPECT_EQ(op->kind, 0);
  CMvDecision* b = op->GetNext();
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GetPrevious(), op);
  EXPECT_EQ(b->GetText(), u"b");
  EXPECT_EQ(b->notOperator, 1);
  EXPECT_EQ(b->GetDown(), nullptr);
  EXPECT_EQ(mrv::test::DecisionTree(root), "[a AND !b]");
  SVector<SString> vectors;
  for (MvPosition q = root->GetFirstTestTruePosition(); q;)
    vectors.push_back(root->GetNextTestTrue(q)->vector);
  for (MvPosition q = root->GetFirstTestFalsePosition(); q;)
    vectors.push_back(root->GetNextTestFalse(q)->vector);
  EXPECT_EQ(vectors, (SVector<SString>{u"10", u"11", u"0-"}));
  // The warnings of the unknown source and component, and nothing else.
  EXPECT_EQ(Reported(),
            "Warning [226]: Undefined \"gone.c\" source file in mcdc part\n"
            "Warning [227]: Undefined \"ghost\" component in mcdc part\n");
}

TEST_F(McdcDescriptions, DescriptionsThatFindNoStatement) {
  struct Case {
    std::string description;
    bool placed;           // f's start and length known
    std::string reported;  // after the two warnings of the definitions
    int ifDecisions;
    int blockDecisions;
    int entryDecisions = 0;
  } cases[] = {
      // With DDP 0 the statement at the line takes the decision; with a DDP, the control
      // statement that has it.
      {"{1, 1, \"1:6:0:1:c:1:1:1:0:(c)\"}", false, "", 0, 1},
      {"{1, 1, \"1:99:2:1:c:1:1:1:0:(c)\"}", false, "", 1, 0},
      // A declaration's decision in a control statement's lines before the next statement (at
      // the head of the body or of the block the "if" opens) goes with that control statement,
      // whether the function's place is known or not; one before the entry finds nothing.
      {"{1, 1, \"1:3:0:1:c:1:1:1:0:(c)\"}", false, "", 0, 0, 1},
      {"{1, 1, \"1:3:0:1:c:1:1:1:0:(c)\"}", true, "", 0, 0, 1},
      {"{1, 1, \"1:5:0:1:c:1:1:1:0:(c)\"}", false, "", 1, 0},
      {"{1, 1, \"1:3:4:1:c:1:1:1:0:(c)\"}", false,
       "Warning [228]: For \"f\" component cannot find the statement from \"3\" line\n", 0, 0},
      {"{1, 1, \"1:0:0:1:c:1:1:1:0:(c)\"}", false,
       "Warning [228]: For \"f\" component cannot find the statement from \"0\" line\n", 0, 0},
      {"{1, 1, \"1:6:7:1:c:1:1:1:0:(c)\"}", true,
       "Warning [229]: For \"f\" component cannot find the statement from \"6\" line with DDP = "
       "\"7\"\n",
       0, 0},
      // g belongs to another source file than the one named: dropped without a word.
      {"{1, 2, \"1:5:2:1:c:1:1:1:0:(c)\"}", false, "", 0, 0},
      {"{3, 1, \"1:5:2:1:c:1:1:1:0:(c)\"}", false, "", 0, 0},
  };
  for (const Case& c : cases) {
    f->SetStart(c.placed ? 0 : -1);
    f->SetLength(c.placed ? 100 : -1);
    CapturedErrors errors;
    ASSERT_EQ(Read(c.description + "\n"), 0) << c.description;
    const std::string text = mrv::test::Without(errors.Text(), m_dir / "d.asn" + ": ");
    EXPECT_EQ(text,
              "Warning [226]: Undefined \"gone.c\" source file in mcdc part\n"
              "Warning [227]: Undefined \"ghost\" component in mcdc part\n" +
                  c.reported)
        << c.description;
    EXPECT_EQ(ifStatement->GetDecisionCount(), c.ifDecisions) << c.description;
    EXPECT_EQ(block->GetDecisionCount(), c.blockDecisions) << c.description;
    CMvStatement* entry = f->GetStatementAt(0);
    EXPECT_EQ(entry->GetDecisionCount(), c.entryDecisions) << c.description;
    for (CMvStatement* s : {entry, ifStatement, block})
      while (MvPosition p = s->GetFirstDecisionPosition()) delete s->GetNextDecision(p);
  }
}

TEST_F(McdcDescriptions, SeparatorsBlanksAndNesting) {
  // An escaped ':' stays in its field, backslash included; '$' separates too; blanks do not
  // count when conditions are looked up in the expression.
  ASSERT_EQ(Read("{1, 1, \"1:5:2:3:x ? 1 \\\\: 0:y$z:1:1--:1:000:( x?1\\\\:0 || (y && z))\"}\n"),
            0);
  MvPosition p = ifStatement->GetFirstDecisionPosition();
  ASSERT_TRUE(p);
  const CMvDecision* root = ifStatement->GetNextDecision(p);
  EXPECT_EQ(mrv::test::DecisionTree(root), "[x?1\\:0 OR [y AND z]]");
  EXPECT_EQ(root->GetText(), u"( x?1\\:0 || (y && z))");
  EXPECT_EQ(root->GetDown()->GetNext()->kind, 1);
}

TEST_F(McdcDescriptions, UnbalancedOrEmptyExpressionsAreErrorsAndTheReadGoesOn) {
  const char* bad[] = {
      "(a && b", "a && b)", "()",   "(a &&)",   "(&& a)",   "(a & b)",
      "(!)",     "(a b)",   "((a)", "(a || 7)", "(a || 1)",
  };
  for (const char* expression : bad) {
    CapturedErrors errors;
    const std::string text = std::string("1:5:2:2:a:b:1:11:1:00:") + expression;
    ASSERT_EQ(Read("{1, 1, \"" + text + "\"},\n{1, 1, \"2:5:2:1:a:1:1:1:0:(a)\"}\n"), 0);
    EXPECT_NE(errors.Text().find("Error [230]: For \"f\" component bad \"" + text +
                                 "\" decision description. Decision not loaded."),
              std::string::npos)
        << expression << errors.Text();
    // The good description after it is built.
    ASSERT_EQ(ifStatement->GetDecisionCount(), 1) << expression;
    MvPosition p = ifStatement->GetFirstDecisionPosition();
    CMvDecision* d = ifStatement->GetNextDecision(p);
    EXPECT_EQ(d->decisionNumber, 2);
    delete d;
  }
  // Fields missing altogether.
  CapturedErrors errors;
  ASSERT_EQ(Read("{1, 1, \"1:5\"},\n{1, 1, \"1:5:2:2:a\"}\n"), 0);
  EXPECT_EQ(ifStatement->GetDecisionCount(), 0);
  std::size_t count = 0;
  for (auto at = errors.Text().find("Error [230]"); at != std::string::npos;
       at = errors.Text().find("Error [230]", at + 1))
    ++count;
  EXPECT_EQ(count, 2u);
}

TEST_F(McdcDescriptions, DeepParenthesesTakeTimeInTheirNumber) {
  // A million levels: wrapping a text once a level would copy it a million times.
  const std::size_t n = 1000000;
  const std::string nested = std::string(n, '(') + "a" + std::string(n, ')');
  ASSERT_EQ(Read("{1, 1, \"1:5:2:2:a:b:1:11:1:00:(" + nested + "&&!b)\"}\n"), 0);
  MvPosition p = ifStatement->GetFirstDecisionPosition();
  ASSERT_TRUE(p);
  const CMvDecision* root = ifStatement->GetNextDecision(p);
  ASSERT_TRUE(root->GetDown());
  EXPECT_EQ(root->GetDown()->GetText(), SString(nested.c_str()));
  EXPECT_EQ(mrv::test::DecisionTree(root), "[" + nested + " AND !b]");
}

TEST(ArchiveSourcePaths, RelativePathsTakeTheProjectsBase) {
  struct Case {
    const char16_t* project;
    const char16_t* projectDirectory;
    const char16_t* dataDirectory;
    const char16_t* path;
    const char16_t* expected;
  } cases[] = {
      {u"/prj/p.mpj", u"", u"", u"m.c", u"/prj/m.c"},
      {u"/prj/p.mpj", u"", u"", u"/abs/m.c", u"/abs/m.c"},
      {u"/prj/p.mpj", u"/src", u"", u"m.c", u"/src/m.c"},
      {u"/prj/p.mpj", u"src", u"/data/out/D", u"m.c", u"/data/out/src/m.c"},
      {u"/prj/p.mpj", u"", u"", u"../m.c", u"/m.c"},
  };
  for (const Case& c : cases) {
    CMvProject project{SPathName(c.project)};
    project.projectDirectory = c.projectDirectory;
    project.dataDirectory = c.dataDirectory;
    EXPECT_EQ(MvArchiveSourcePath(project, c.path), c.expected) << nub::ToUtf8(c.path);
  }
}

}  // namespace
