/*
 * Opens the source view through the fixture's document template, hands it project objects and
 * checks the title, text, selection and scroll position that follow. Objects arrive either
 * straight through ShowObject or inside a broadcast message given to ReceiveKvtMsg. The fixture
 * writes its source files into the scratch directory and links matching file and function objects,
 * so each test starts from the same project. Function, DDP and decision lines count from 1, while
 * the view's selected and first visible lines count from 0. The decoding test skips the view and
 * calls LoadSourceText directly.
 */
#include "cover/source_view.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTextBlock>
#include <filesystem>
#include <variant>

#include "mrv_test/support.h"
#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statement.h"
#include "mvdata/test.h"
#include "views_fixture.h"
#include "winkit/recording.h"

namespace fs = std::filesystem;

namespace {

std::string Numbered(int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

// Two files: a.c of 40 lines with f on line 1 and g on line 20, b.c of 3 lines with h on line 2.
class SourceViewTest : public cover_views_test::ViewsTest {
 protected:
  // The names given to Source are relative: the base fixture makes scratch_ the project directory,
  // which is where these files are written.
  SourceViewTest() {
    mrv::test::WriteFile(scratch_ / "a.c", Numbered(40));
    mrv::test::WriteFile(scratch_ / "b.c", Numbered(3));
    a_ = Source("a.c");
    b_ = Source("b.c");
    f_ = Function(u"f", 1, a_);
    g_ = Function(u"g", 20, a_);
    h_ = Function(u"h", 2, b_);
  }

  CSourceView& Open() { return ViewsTest::Open<CSourceView>(kSourceTemplate, kSourceShowMarker); }
  static std::string Title(const CSourceView& view) { return view.GetDocument()->GetTitle(); }

  CMvSourceFile* a_ = nullptr;
  CMvSourceFile* b_ = nullptr;
  CMvFunction* f_ = nullptr;
  CMvFunction* g_ = nullptr;
  CMvFunction* h_ = nullptr;
};

TEST_F(SourceViewTest, OpensEmptyReadOnlyAndRegistered) {
  CSourceView& view = Open();
  EXPECT_EQ(Title(view), "Code []");
  EXPECT_EQ(view.GetText(), "");
  EXPECT_TRUE(view.IsReadOnly());
  EXPECT_EQ(view.GetFace(), "courier");
  EXPECT_EQ(host_->sourceView, &view);
  // Closing has to reach the host too: it counts the close and drops its pointer. From here on
  // only the host is checked, not the view.
  view.GetDocument()->OnCloseDocument();
  EXPECT_EQ(host_->sourceClosed, 1);
  EXPECT_EQ(host_->sourceView, nullptr);
}

TEST_F(SourceViewTest, NewWindowAndSavingAreDisabled) {
  CSourceView& view = Open();
  for (uint32_t id : {57648u, 57603u, 57604u}) {
    winkit::CmdUI ui(id);
    // A true return means the view answered the update itself. The enabled state is checked
    // separately, since an unanswered command would not show that the view disables it.
    EXPECT_TRUE(view.RouteUpdate(ui)) << id;
    EXPECT_FALSE(ui.State().enabled) << id;
  }
}

TEST_F(SourceViewTest, TheFaceComesFromTheProfile) {
  // Written before Open, because the view made there is asked for its face at once.
  profile_.SetString(app_->profileKey + "\\Font", "name", "Courier New");
  EXPECT_EQ(Open().GetFace(), "Courier New");
}

TEST_F(SourceViewTest, AFunctionSelectsItsLineAndNamesItInTheTitle) {
  CSourceView& view = Open();
  struct Case {
    CMvFunction* function;
    int selected;  // from 0
    int firstVisible;
    std::string title;
  };
  const Case cases[] = {
      {f_, 0, 0, "Code [a.c/f]"},
      {g_, 19, 16, "Code [a.c/g]"},
      {h_, 1, 0, "Code [b.c/h]"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(view.ShowObject(c.function));
    EXPECT_EQ(view.GetSelectionStartLine(), c.selected) << c.title;
    EXPECT_TRUE(view.HasSelection());
    // The selection takes in the line's end as well, and Qt's selectedText gives a line break as a
    // paragraph separator instead of "\n".
    EXPECT_EQ(view.Edit().textCursor().selectedText().toStdString(),
              "line " + std::to_string(c.selected + 1) +
                  QString(QChar::ParagraphSeparator).toStdString());
    EXPECT_EQ(view.GetFirstVisibleLine(), c.firstVisible) << c.title;
    EXPECT_EQ(Title(view), c.title);
  }
  EXPECT_TRUE(host_->sourceShown);
}

TEST_F(SourceViewTest, ALineAlreadyUnderTheSelectionStartIsOnlyScrolled) {
  CSourceView& view = Open();
  view.ShowObject(f_);
  // "line" of line 20 selected.
  QTextCursor part(view.Edit().document()->findBlockByNumber(19));
  part.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, 4);
  view.Edit().setTextCursor(part);
  view.ScrollToLine(0);
  view.ShowObject(g_);
  EXPECT_EQ(view.Edit().textCursor().selectedText().toStdString(), "line");
  EXPECT_EQ(view.GetFirstVisibleLine(), 16);
}

TEST_F(SourceViewTest, TestsAndDynamicFilesChangeNothing) {
  CSourceView& view = Open();
  // Gives the view a title and a selection that the calls below could disturb.
  view.ShowObject(g_);
  auto* dyn = new CMvDynamicFile;
  project_.LinkDynamicFile(dyn);
  auto* test = new CMvTest(u"t");
  dyn->LinkTest(test);
  for (CMvMapObject* object : std::vector<CMvMapObject*>{dyn, test}) {
    EXPECT_FALSE(view.ShowObject(object));
    EXPECT_EQ(Title(view), "Code [a.c/g]");
    EXPECT_EQ(view.GetSelectionStartLine(), 19);
  }
  // A selection broadcast of the project changes nothing either.
  CKvtMsg selection(kBroadcastSelection);
  selection.objects = {&project_};
  view.ReceiveKvtMsg(kBroadcastSelection, selection);
  EXPECT_EQ(Title(view), "Code [a.c/g]");
}

TEST_F(SourceViewTest, ASourceFileShowsFromItsStart) {
  CSourceView& view = Open();
  view.ShowObject(g_);
  CKvtMsg selection(kBroadcastSelection);
  selection.objects = {b_};
  view.ReceiveKvtMsg(kBroadcastSelection, selection);
  EXPECT_EQ(Title(view), "Code [b.c]");
  EXPECT_EQ(view.GetText(), Numbered(3));
  EXPECT_EQ(view.GetSelectionStartLine(), 0);
  EXPECT_FALSE(view.HasSelection());
}

TEST_F(SourceViewTest, AnUnreadableFileLeavesAnEmptyView) {
  CSourceView& view = Open();
  view.ShowObject(f_);
  // missing.c exists only as a project object. Source does not touch the disk, so the failure
  // comes when the view loads the text.
  CMvFunction* lost = Function(u"lost", 3, Source("missing.c"));
  EXPECT_FALSE(view.ShowObject(lost));
  EXPECT_EQ(Title(view), "Code []");
  EXPECT_EQ(view.GetText(), "");
  EXPECT_FALSE(host_->sourceShown);
  // The same file again while nothing is shown: nothing is tried.
  EXPECT_TRUE(view.ShowObject(f_));
  // A failed load does not keep the file shown before it from being shown again.
  EXPECT_EQ(Title(view), "Code [a.c/f]");
}

TEST_F(SourceViewTest, APathIsOneWordForTheScript) {
  // Braces, brackets and spaces would split the name, or run its middle part, if the script read
  // it as anything but a single word.
  const std::string name = "a}[exec touch x]{.c";
  mrv::test::WriteFile(scratch_ / name, "int x;\n");
  CSourceView& view = Open();
  EXPECT_TRUE(view.ShowObject(Source(name)));
  EXPECT_EQ(view.GetText(), "int x;\n");
  // A relative path given to touch lands in the working directory of the process, so both that
  // directory and the scratch directory are checked.
  EXPECT_FALSE(fs::exists("x"));
  EXPECT_FALSE(fs::exists(scratch_ / "x"));
}

TEST_F(SourceViewTest, TheScriptDecodesUtf8OrLatin1) {
  const std::string program = host_->GetProgramPath();
  struct Case {
    std::string bytes;
    std::string text;
  };
  // The first case is valid UTF-8 and comes back unchanged. In the second, a lone e9 at the end is
  // not valid UTF-8, so it is read as Latin-1 and returned as the two bytes c3 a9.
  const Case cases[] = {
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"caf\xe9", "caf\xc3\xa9"},
      {"", ""},
  };
  for (const Case& c : cases) {
    mrv::test::WriteFile(scratch_ / "enc.txt", c.bytes);
    EXPECT_EQ(LoadSourceText(program, scratch_ / "enc.txt"), c.text);
  }
  // A pipe is no file; a missing script gives no text.
  EXPECT_EQ(LoadSourceText(program, "|echo hello"), "");
  EXPECT_EQ(LoadSourceText(scratch_ / "bin/mvcover", scratch_ / "enc.txt"), "");
}

TEST_F(SourceViewTest, ADdpAndADecisionSelectTheirLines) {
  CSourceView& view = Open();
  CDdpShowMsg ddp(nullptr, 12, "3");
  ddp.objects = {g_};
  view.ReceiveKvtMsg(kBroadcastShowDdp, ddp);
  EXPECT_EQ(Title(view), "Code [a.c/g | DDP: 3]");
  EXPECT_EQ(view.GetSelectionStartLine(), 11);

  auto* statement = new CMvStmtCtrl(u":SI", 30, -1, -1, 301, 1, u"(a && b)");
  // The message below carries only the decision. The title's function and file have to be found
  // through the links from decision to statement to g, so these are made first.
  g_->LinkStatement(statement);
  auto* decision = new CMvDecision(u"a && b", 30, -1, -1, 0, 1);
  statement->LinkDecision(decision);
  CKvtMsg show(kBroadcastShowDecision);
  show.objects = {decision};
  view.ReceiveKvtMsg(kBroadcastShowDecision, show);
  EXPECT_EQ(Title(view), "Code [a.c/g | MCDC: a && b]");
  EXPECT_EQ(view.GetSelectionStartLine(), 29);
}

TEST_F(SourceViewTest, PrintsNumberedLinesInThePageFrame) {
  // Long enough to overflow its cell in the page frame; a short path would be printed whole and
  // the shortening would go unchecked.
  host_->projectPath = "/a/very/long/directory/name/that/does/not/fit/in/the/footer/cell/demo.wkp";
  CSourceView& view = Open();
  view.ShowObject(g_);
  const std::vector<winkit::PreviewPage> pages = view.PrintPreview();
  ASSERT_FALSE(pages.empty());
  std::vector<std::string> texts;
  // Only the text calls of the first page are collected; other recorded drawing calls hold a
  // different argument type and are skipped.
  for (const winkit::Call& call : pages.front().calls)
    if (const auto* t = std::get_if<winkit::TextOutArgs>(&call.args)) texts.push_back(t->text);
  const auto has = [&](const std::string& s) {
    return std::find(texts.begin(), texts.end(), s) != texts.end();
  };
  // Line numbers are padded to two columns here, followed by a space and the text.
  EXPECT_TRUE(has(" 1 line 1"));
  EXPECT_TRUE(has("Coverwise"));
  EXPECT_TRUE(has("Code [a.c]"));
  // The project line keeps its first 10 characters and loses its middle.
  const auto project = std::find_if(texts.begin(), texts.end(), [](const std::string& s) {
    return s.rfind("Project  :", 0) == 0;
  });
  // Must stop the test on failure, as the iterator is dereferenced below.
  ASSERT_NE(project, texts.end());
  // "Project  :" makes up the 10 characters kept, and " ... " the next five, standing for the part
  // cut out. The end of the path survives, so the file name can still be read.
  EXPECT_EQ(project->substr(0, 15), "Project  : ... ");
  EXPECT_NE(project->find("demo.wkp"), std::string::npos);
  // The pager lives only as long as the preview runs.
  EXPECT_EQ(view.GetPager(), nullptr);
}

}  // namespace
