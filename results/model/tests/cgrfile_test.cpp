// Control-graph files read into functions' statements, branches, jumps and decisions.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "answering_api.h"
#include "diag_capture.h"
#include "mrv_test/support.h"
#include "mvdata/apiservices.h"
#include "mvdata/callinstance.h"
#include "mvdata/cgrfile.h"
#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/diagnostics.h"
#include "mvdata/project.h"
#include "mvdata/relation.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statement.h"
#include "nubbase/format.h"

namespace {

std::string U8(const std::u16string& s) { return nub::ToUtf8(s); }
SString U16(const std::string& s) { return SString(nub::FromUtf8(s)); }

using FakeApi = mrv::test::AnsweringApi;

// The statements of f as "num:code:kind" and its branches as "from->num:to".
struct Graph {
  std::vector<std::string> statements;
  std::vector<std::string> branches;
};

// Tests pass statement lines for the function f to Load, which writes them to a file and reads it
// into the project; Shape then flattens the result into strings to compare. Each Open starts over
// with a new project and a new f.
class CtrlGraph : public ::testing::Test {
 protected:
  void SetUp() override { Open("c"); }
  void Open(const std::string& language) {
    // The project was given a pointer to the api, so it goes before the next line replaces the
    // api.
    project.reset();
    api = std::make_unique<FakeApi>(language);
    project = std::make_unique<CMvProject>(SPathName(U16(dir / "demo.prj")));
    project->SetApiBase(api.get());
    auto* file = new CMvSourceFile(SPathName(U16(dir / "m.c")), 0, u"", 0);
    project->LinkSourceFile(file);
    // Name, start 0 and length 100 agree with the FUNCTION line that Load writes; change both
    // together.
    f = new CMvFunction(u"function", 1, 0, 100, u"f", 0, u"", u"", 0, u"f");
    f->LinkProject(project.get());
    f->LinkSourceFile(file);
  }
  void TearDown() override { project.reset(); }

  // Loads a file with the given statement lines of f (and, after the control part, extra).
  int Load(const std::string& lines, const std::string& extra = "") {
    // lines has to end in a newline, or END FUNCTION continues the last statement line. One of the
    // malformed cases relies on this.
    dir.Write("m.cgr",
              "AUDIT CONTROL VERSION 1\nAPPLICATION string \"app\"\n"
              "DATE string \"2026.12.17\"\nMODULE string \"m.c\"\nCTRL\n"
              "FUNCTION \"f\" 0 100\n" +
                  lines + "END FUNCTION\nEND CTRL\n" + extra);
    CCtrlGraphFile file(SPathName(u"m.cgr"), project.get());
    return file.Load();
  }
  Graph Shape() const {
    Graph g;
    for (int i = 0; i < f->GetStatementCount(); ++i) {
      CMvStatement* s = f->GetStatementAt(i);
      if (!s) continue;
      g.statements.push_back(std::to_string(s->num) + ":" + U8(s->GetCode()) + ":" +
                             std::to_string(s->kind));
      // The cast below is valid only for control statements, so this test must come first.
      if (!s->IsStmtCtrl()) continue;
      auto* c = static_cast<CMvStmtCtrl*>(s);
      for (MvPosition p = c->GetFirstDestinationBranchPosition(); p;) {
        CMvBranch* b = c->GetNextDestinationBranch(p);
        // 2->1:3 means that statement 2 has a branch with number 1 leading to statement 3; a dash
        // stands for no destination.
        g.branches.push_back(
            std::to_string(s->num) + "->" + std::to_string(b->numDDP) + ":" +
            (b->GetDestination() ? std::to_string(b->GetDestination()->num) : std::string("-")));
      }
    }
    return g;
  }

  mrv::test::ScratchDir dir{"mvcgr"};
  std::unique_ptr<FakeApi> api;
  std::unique_ptr<CMvProject> project;
  CMvFunction* f = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(CtrlGraph, IfElseBranchesLeadToTheirStatements) {
  EXPECT_EQ(Load("1 ENTRY 0 \"f\" 1\n2 IF 0 \"x\" 2\n3 STMT 1 \"a\" 3\n4 ELSE 1 \"\" 4\n"
                 "5 STMT 1 \"b\" 5\n6 ENDIF 0 \"\" 6\n7 END 0 \"\" 7\n"),
            0);
  const Graph g = Shape();
  EXPECT_EQ(g.statements, (Strings{"1:ENTRY:303", "2:IF:304", "3:STMT:315", "4:ELSE:305",
                                   "5:STMT:315", "6:ENDIF:306", "7:END:306"}));
  // The IF's second branch leads to 5, the first statement of the else part, and not to the ELSE
  // node 4.
  EXPECT_EQ(g.branches, (Strings{"1->1:2", "2->1:3", "2->2:5"}));
  EXPECT_EQ(U8(f->GetStatementAt(1)->instruction), "\"x\"");
}

// One keyword can get several kinds. FOR and EXIT depend on their text: FOR gives 310 for a while
// and 309 for a for. An ENDIF without its IF gets 325, where a matched one gets 306. If the last
// statement is not of kind 306, an END with the next number is added.
TEST_F(CtrlGraph, StatementKinds) {
  struct Case {
    const char* lines;
    Strings statements;
  };
  const Case cases[] = {
      {"1 FOR 0 \"while (x > 0)\" 1\n2 FOR 0 \"while(x>0)\" 2\n3 FOR 0 \"for (;;)\" 3\n",
       {"1:FOR:310", "2:FOR:310", "3:FOR:309", "4:END:306"}},
      {"1 ENDIF 0 \"\" 1\n", {"1:ENDIF:325", "2:END:306"}},
      {"1 EXIT 0 \"return x;\" 1\n2 EXIT 0 \"exit(1);\" 2\n3 EXIT 0 \"goto\" 3\n",
       {"1:EXIT:320", "2:EXIT:315", "3:EXIT:306"}},  // ends in kind 306: no END added
      {"1 WHATEVER 0 \"\" 1\n2 STOP 0 \"\" 2\n", {"1:WHATEVER:325", "2:STOP:306"}},
      {"1 BRANCH 9 \"goto L;\" 1\n2 STMT 1 \"\" 2\n", {"1:BRANCH:325", "2:STMT:315", "3:END:306"}},
  };
  for (const Case& c : cases) {
    // A new project for each row, because loading the same file again into one project is refused,
    // as SecondLoadIsRefused shows.
    Open("c");
    Load(c.lines);
    EXPECT_EQ(Shape().statements, c.statements) << c.lines;
  }
}

// The target comes from the number 3 in the BRANCH line and the label from its text; the label is
// also recorded at the target. BRANCH 9 in the kinds table names a statement that its graph lacks,
// and gets kind 325 instead of 314.
TEST_F(CtrlGraph, JumpsFindTheirTargets) {
  Load("1 BRANCH 3 \"goto out;\" 1\n2 STMT 1 \"\" 2\n3 STMT 1 \"\" 3\n4 END 0 \"\" 4\n");
  auto* jump = dynamic_cast<CMvStmtJump*>(f->GetStatementAt(0));
  ASSERT_NE(jump, nullptr);
  EXPECT_EQ(jump->kind, 314);
  EXPECT_EQ(U8(jump->label), "out");
  ASSERT_NE(jump->GetDestination(), nullptr);
  EXPECT_EQ(jump->GetDestination()->num, 3);
  EXPECT_EQ(jump->GetDestination()->LabelPresent(u"out"), 1);
}

TEST_F(CtrlGraph, EndDoRebuildsTheDo) {
  Load(
      "1 ENTRY 0 \"f\" 1\n2 DO 0 \"do\" 2\n3 STMT 1 \"a\" 3\n4 ENDDO 0 \"while (x)\" 4\n"
      "5 END 0 \"\" 5\n");
  const Graph g = Shape();
  EXPECT_EQ(g.statements,
            (Strings{"1:ENTRY:303", "2:DO:311", "3:STMT:315", "4:ENDDO:310", "5:END:306"}));
  // The DO is now a plain statement; the loop's test at its end branches back into the body
  // and out of the loop.
  EXPECT_FALSE(f->GetStatementAt(1)->IsStmtCtrl());
  EXPECT_EQ(f->GetStatementAt(1)->GetFctComponent(), f);
  // The loop's own branches are numbered after the others.
  EXPECT_EQ(g.branches, (Strings{"1->1:2", "4->2:3", "4->3:5"}));
}

// In these rows a branch number is the file's number plus one, less the HANDLER nodes before it
// that took a number. CATCH 6 in the first row has two before it and becomes 6 + 1 - 2 = 5; CATCH
// 1 in the Ada row has none and becomes 2. The entry's branch passes over the handler node 2 and
// leads to statement 3.
TEST_F(CtrlGraph, TryBlocksTakeNoDdp) {
  struct Case {
    const char* language;
    const char* lines;
    Strings branches;
  };
  const Case cases[] = {
      // Two tries as a C++ or Java graph numbers them: each HANDLER takes a number before its
      // body. The DDPs close up over both.
      {"cpp",
       "1 ENTRY 0 \"\" 1\n2 HANDLER 1 \"try\" 2\n3 IF 2 \"if (a)\" 3\n4 STMT 1 \"\" 3\n"
       "5 ELSE 3 \"\" 0\n6 ENDIF 0 \"\" 3\n7 CATCH 4 \"catch (int)\" 4\n8 STMT 1 \"\" 5\n"
       "9 ENDHANDLER 0 \"\" 6\n10 HANDLER 5 \"try\" 7\n11 STMT 1 \"\" 8\n"
       "12 CATCH 6 \"catch (...)\" 9\n13 STMT 1 \"\" 10\n14 ENDHANDLER 0 \"\" 11\n"
       "15 IF 7 \"if (b)\" 12\n16 STMT 1 \"\" 12\n17 ELSE 8 \"\" 0\n18 ENDIF 0 \"\" 12\n"
       "19 EXIT 0 \"return r;\" 13\n",
       {"1->1:3", "3->2:4", "3->3:6", "7->4:8", "12->5:13", "15->6:16", "15->7:18"}},
      // An Ada block's handler node takes no number: its handlers keep theirs.
      {"ada",
       "1 ENTRY 0 \"\" 1\n2 HANDLER 0 \"begin\" 3\n3 RAISE 4 \"raise my_error;\" 4\n"
       "4 CATCH 1 \"when MY_ERROR =>\" 6\n5 STMT 1 \"\" 6\n6 ENDHANDLER 0 \"\" 7\n"
       "7 RAISE 0 \"raise Other;\" 8\n8 EXIT 0 \"R\" 9\n",
       {"1->1:3", "4->2:5"}},
  };
  for (const Case& c : cases) {
    Open(c.language);
    Load(c.lines);
    EXPECT_EQ(Shape().branches, c.branches) << c.language;
    // No number may be left over for a handler: the count is 7 for the first row and 2 for the
    // second.
    EXPECT_EQ(f->GetDDPsCount(), static_cast<int>(c.branches.size())) << c.language;
  }
}

TEST_F(CtrlGraph, SecondLoadIsRefused) {
  const std::string lines = "1 STMT 1 \"a\" 1\n2 END 0 \"\" 2\n";
  Load(lines);
  // Created after the first Load, so the text holds only what the second one reports.
  mrv::test::CapturedErrors errors;
  Load(lines);
  EXPECT_NE(errors.Text().find("Error(2015): This m.cgr file was already loaded"),
            std::string::npos)
      << errors.Text();
  // Still 2 and not 4: the refused load adds nothing to the first graph.
  EXPECT_EQ(f->GetStatementCount(), 2);
}

TEST_F(CtrlGraph, CallInstancesArePlacedOrDropped) {
  auto* g = new CMvFunction(u"function", 1, 200, 10, u"g", 0, u"", u"", 0, u"g");
  g->LinkProject(project.get());
  auto* call = new CMvCall;
  f->LinkTo(call);
  call->LinkTo(g);
  for (int line : {4, 1}) (new CMvCallInstance(0, line))->LinkCall(call);
  Load("1 STMT 1 \"a\" 2\n2 STMT 1 \"b\" 6\n3 END 0 \"\" 9\n");
  ASSERT_EQ(call->GetCallInstanceCount(), 1);
  MvPosition p = call->GetFirstCallInstancePosition();
  EXPECT_EQ(call->GetNextCallInstance(p)->GetStatement()->num, 1);
}

TEST_F(CtrlGraph, McdcSectionIsReadForAdaOnly) {
  const std::string mcdc =
      "MCDC\nFUNCTION \"f\" 0 100\n"
      "1 MCDC 7 \"1:2:a:b:1:TT:1:FF:a and then b\" 2\nEND FUNCTION\nEND\n";
  const std::string lines =
      "1 ENTRY 0 \"f\" 1\n2 IF 0 \"a and then b\" 2\n3 STMT 1 \"\" 3\n4 ENDIF 0 \"\" 4\n"
      "5 END 0 \"\" 5\n";
  Load(lines, mcdc);
  EXPECT_EQ(f->GetStatementAt(1)->GetDecisionCount(), 0);
  // The same text is loaded again under another language, and now the MCDC section counts. The
  // decision lands on the IF, whose line ends in the same 2 as the MCDC line.
  Open("ada");
  Load(lines, mcdc);
  CMvStatement* ifStatement = f->GetStatementAt(1);
  ASSERT_EQ(ifStatement->GetDecisionCount(), 1);
  MvPosition p = ifStatement->GetFirstDecisionPosition();
  CMvDecision* root = ifStatement->GetNextDecision(p);
  EXPECT_EQ(root->decisionNumber, 7);
  ASSERT_NE(root->GetDown(), nullptr);
  EXPECT_EQ(U8(root->GetDown()->GetText()), "a");
  EXPECT_EQ(root->GetDown()->GetNext()->kind, 0);
  EXPECT_EQ(root->GetTestTrueCount(), 1);
}

TEST_F(CtrlGraph, MalformedFilesAreReportedNotFatal) {
  const std::pair<const char*, const char*> cases[] = {
      {"1 ENDIF 0 \"\" 1\n", ""},  // reported only with the switch on
      {"1 STMT x \"\" 1\n", "Error(1010): Missing integer value"},
      {"1 STMT 1 \"\"", "Error(1010): Missing integer value"},
      {"1 ELSE 0 \"\" 1\n2 CASE 0 \"\" 2\n3 ENDFOR 0 \"\" 3\n4 ENDDO 0 \"\" 4\n"
       "5 ENDHANDLER 0 \"\" 5\n6 CATCH 0 \"\" 6\n",
       ""},
  };
  // Bad content is reported, yet Load still returns 0. In the third row, which has no newline, the
  // END FUNCTION that Load appends stands where the integer is expected.
  for (const auto& [lines, message] : cases) {
    Open("c");
    mrv::test::CapturedErrors errors;
    EXPECT_EQ(Load(lines), 0) << lines;
    EXPECT_NE(errors.Text().find(message), std::string::npos) << lines << errors.Text();
  }
  Open("c");
  // This warning is held back by default. The switch goes off again right after the load, so that
  // later tests run without it.
  SetDiagnosticsSwitch(true);
  mrv::test::CapturedErrors errors;
  Load("1 ENDIF 0 \"\" 1\n");
  SetDiagnosticsSwitch(false);
  EXPECT_NE(errors.Text().find("Warning(2011): Not found control statement for \"ENDIF\" "
                               "statement"),
            std::string::npos)
      << errors.Text();
  mrv::test::CapturedErrors missing;
  CCtrlGraphFile none(SPathName(u"none.cgr"), project.get());
  // Unlike bad content, a file that is not there makes Load return the error number, the same 1021
  // that the message shows.
  EXPECT_EQ(none.Load(), 1021);
  EXPECT_EQ(missing.Text(), "none.cgr: Error(1021): File \"none.cgr\" not found\n");
}

}  // namespace
