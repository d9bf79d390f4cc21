// The source window: lines read through the installation's get_lines whatever the path holds,
// numbered, tabs widened, the element's or node's line selected and never the user's, and a
// moved file found in the project's directories, through INCLUDE for classes, or by the chooser.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QStyle>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "mvdata/apibase.h"
#include "mvshell/app.h"
#include "mvshell/encoding_script.h"
#include "mvshell/environment.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvviewer/control_graph.h"
#include "mvviewer/elements.h"
#include "mvviewer/project.h"
#include "mvviewer/workspace.h"
#include "mvviews/component_document.h"
#include "mvviews/control_graph_document.h"
#include "mvviews/source_view.h"
#include "mvviews/workspace_document.h"
#include "nubbase/format.h"
#include "project_session.h"
#include "real_code_session.h"
#include "shell_env.h"
#include "test_control_graph.h"
#include "winkit/controls.h"
#include "winkit/dialog_driver.h"

namespace mvshell_test {

// A component window whose current element the test sets; it also holds a control graph.
class SourceTestDocument : public mvshell::CMrvDocument, public mvviews::CControlGraphDocument {
  WINKIT_DECLARE_DYNAMIC(SourceTestDocument)
 public:
  // The template creates the document through its runtime class, with no arguments, so the element
  // to show is handed over in this static, which the constructor reads.
  static inline CDomainElement* opening = nullptr;
  SourceTestDocument() : current(opening) {}
  CDomainElement* GetCurrentElement() const override { return current; }
  CControlGraph* GetControlGraph() const override { return graph; }
  // The node to show travels in the notification's flag, so the document has no node of its own to
  // report.
  int GetCurrentNode() const override { return 0; }
  int GetPreviousNode() const override { return 0; }
  void SelectNode(int /*node*/) override {}
  CDomainElement* current;
  // Null until a test points it at a graph of its own; the document does not own it.
  CControlGraph* graph = nullptr;
};
WINKIT_IMPLEMENT_DYNCREATE(SourceTestDocument, mvshell::CMrvDocument)

namespace {

using mvshell::Narrow;
using mvshell::Wide;
using mvviews::CCompSourceView;
using winkit::Answer;
using winkit::QuestionKind;

// The environment variable set for one test.
class EnvVar {
 public:
  // Keeps the name as a bare pointer, so it must outlive the object, as a string literal does. The
  // old value is copied before setenv runs, because setenv may invalidate the text getenv
  // returned.
  EnvVar(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  // An unset variable and an empty one are told apart: without an old value the variable is
  // removed again, not set to an empty text.
  ~EnvVar() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  // A copy would put the old value back a second time, possibly over a later setting.
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class SourceViews : public ProjectSession {
 protected:
  void SetUp() override {
    // Must come first, since app_ and its templates are used straight after it.
    ProjectSession::SetUp();
    source = app_->GetTemplate(mvshell::kTemplateSource);
    // From here on the template builds the test's document with the real source view, so the tests
    // control what the view is told is current.
    source->documentClass = &SourceTestDocument::kClass;
    source->viewClass = &CCompSourceView::kClass;
  }
  // Closes the windows a test left open, also when an assertion ended it early, while the session
  // they belong to still exists. The loop ends because closing a document takes it out of the
  // template's list.
  void TearDown() override {
    while (!source->Documents().empty()) source->Documents().front()->OnCloseDocument();
    ProjectSession::TearDown();
  }
  CViewerSourceFile* File(const std::string& path) { return model.SourceFile(Wide(path).c_str()); }
  // Puts the component alone into a fresh workspace and returns its element there. The counter
  // gives each workspace a different name, W1, W2 and so on. The line is one-based and belongs to
  // the component, so a later call for the same component changes it for earlier elements as well.
  CDomainElement* Element(CComponent* component, int line) {
    component->SetLine(line);
    CWorkSpace* ws = Workspace("W" + std::to_string(++workspaces_), {component});
    return ws->FindElementByName(component->GetName(), L"");
  }
  CCompSourceView& Open(CDomainElement* element) {
    // Set just for the duration of the open call and cleared after it, so that a document created
    // in another way starts with no element.
    SourceTestDocument::opening = element;
    winkit::Document* opened = source->OpenDocumentFile(std::nullopt, true);
    SourceTestDocument::opening = nullptr;
    EXPECT_NE(opened, nullptr);
    // Remembered for Send and for the tests that close the window. A later Open replaces it, and
    // the returned view lives no longer than its document.
    document = dynamic_cast<SourceTestDocument*>(opened);
    return *dynamic_cast<CCompSourceView*>(opened->Views().front());
  }
  // A notification as the session hands it to the window.
  void Send(uint32_t id, CObject* object, int flag = 0) {
    // The record is a local that the command merely borrows, so it is valid only until
    // RouteCommand returns. For a change in the internal structure the flag holds the node's
    // number.
    mvshell::CViewerNotification record(document);
    record.m_pObject = object;
    record.m_nFlag = flag;
    winkit::Command command = winkit::Command::Borrowing(id, &record);
    document->RouteCommand(command);
  }
  static std::vector<std::string> Lines(CCompSourceView& view) {
    std::vector<std::string> lines;
    winkit::ReportList& list = view.GetListCtrl();
    for (int row = 0; row < list.ItemCount(); ++row)
      lines.push_back(list.ItemText(row, 0) + "|" + list.ItemText(row, 1));
    return lines;
  }
  static std::vector<int> Selected(CCompSourceView& view) {
    return view.GetListCtrl().SelectedRows();
  }

  mrv::test::ScratchDir files{"mvsource"};
  mvshell::CViewerDocTemplate* source = nullptr;
  SourceTestDocument* document = nullptr;

 private:
  int workspaces_ = 0;
};

TEST_F(SourceViews, PathsReachGetLinesWholeAndLinesAreNumberedWithTabsWidened) {
  // A name that open would run as a command leaves its mark if it ever runs.
  const std::string marker = files / "ran";
  // Blanks, braces, backslashes, quotes and brackets all mean something to Tcl, so a path pasted
  // into a script unquoted would be split or substituted. A leading bar makes Tcl's open start a
  // command.
  const std::vector<std::string> names = {"with blank.c", "br{ace}s.c", "back\\slash.c",
                                          "|touch " + marker, "quote\"[x].c"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string path = files.Write(name, "\tx\nab\tc\r\nlast");
    CFunction* f = model.Function(u"f", File(path));
    CCompSourceView& view = Open(Element(f, 1));
    // A tab becomes eight blanks wherever it stands: after ab, filling up to the next tab stop
    // would give six. The carriage return is dropped, and the last line counts although no newline
    // ends it.
    EXPECT_EQ(Lines(view), (std::vector<std::string>{"1|        x", "2|ab        c", "3|last"}));
    EXPECT_EQ(Selected(view), std::vector<int>{0});
    EXPECT_EQ(view.GetListCtrl().TopRow(), 0);
    EXPECT_EQ(view.GetShownFile(), path);
    document->OnCloseDocument();
  }
  EXPECT_FALSE(std::filesystem::exists(marker));
}

// Every line's number is shown whole in the number column, which is never narrower than five
// digits however short the file.
TEST_F(SourceViews, TheNumberColumnShowsTheLastLinesNumberWhole) {
  // 3 lies below the five-digit minimum, 12345 just fills it, and 123456 needs a wider column.
  for (const int count : {3, 12345, 123456}) {
    SCOPED_TRACE(std::to_string(count) + " lines");
    std::string text;
    for (int i = 0; i < count; ++i) text += "x;\n";
    const std::string path = files.Write("lines" + std::to_string(count) + ".c", text);
    CCompSourceView& view = Open(Element(model.Function(u"f", File(path)), 1));
    const winkit::ReportList& list = view.GetListCtrl();
    ASSERT_EQ(list.ItemCount(), count);
    // What the style's item painting leaves of a cell for its text.
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    // The margin is taken off on both sides, as the text must fit between them.
    const int room = list.columnWidth(0) - 2 * margin;
    const QFontMetrics metrics(list.font());
    for (const std::string& number : {list.ItemText(count - 1, 0), std::string("99999")}) {
      const QString shown = QString::fromStdString(number);
      // elidedText returns the text unchanged only if it fits into the room; otherwise it ends in
      // an ellipsis and the comparison fails. 99999 is tried for each file, so the minimum width
      // is checked for the three-line one too.
      EXPECT_EQ(metrics.elidedText(shown, Qt::ElideRight, room).toStdString(), number);
    }
    document->OnCloseDocument();
  }
}

TEST_F(SourceViews, GetLinesTakesARelativeNameAsAFileOfTheCurrentDirectory) {
  const std::filesystem::path was = std::filesystem::current_path();
  // An absolute path starts with a slash, so the bar can come first only in a relative name. Run
  // as a command, this one would create ran in the scratch directory.
  std::filesystem::current_path(files.Path());
  files.Write("|touch ran", "shown\n");
  std::vector<std::string> lines;
  EXPECT_TRUE(mvviews::ReadSourceLines(*env, "|touch ran", lines));
  // Put back before the checks, because the current directory belongs to the whole process and
  // later tests depend on it.
  std::filesystem::current_path(was);
  EXPECT_EQ(lines, std::vector<std::string>{"shown"});
  EXPECT_FALSE(std::filesystem::exists(files / "ran"));
}

TEST_F(SourceViews, TextsAreDecodedAsUtf8ElseAsLatin1AndAnEmptyFileHasNoLine) {
  // The lone byte e9 is not valid UTF-8, so that text is read as Latin-1 and comes back as the
  // UTF-8 pair c3 a9. A newline ends a line and does not begin another: one newline gives one
  // empty line, and an empty file gives none.
  const struct {
    const char* bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"caf\xc3\xa9\n", {"caf\xc3\xa9"}},
      {"caf\xe9\n\n", {"caf\xc3\xa9", ""}},
      {"", {}},
      {"\n", {""}},
  };
  for (const auto& c : cases) {
    // The old entry shows that the call replaces the contents of the vector and does not append to
    // them.
    std::vector<std::string> lines{"stale"};
    EXPECT_TRUE(mvviews::ReadSourceLines(*env, files.Write("t.c", c.bytes), lines));
    EXPECT_EQ(lines, c.lines) << c.bytes;
  }
}

TEST_F(SourceViews, AScriptErrorIsShownInAMessageBoxAndGivesNoLine) {
  // The answer has to be queued before the call, since the message box is raised and answered
  // inside ReadSourceLines.
  dialogs_.Expect(QuestionKind::kMessage, "Viewer", Answer::Button(winkit::kIdOk));
  std::vector<std::string> lines;
  EXPECT_FALSE(mvviews::ReadSourceLines(*env, files / "absent.c", lines));
  EXPECT_TRUE(lines.empty());
  ASSERT_EQ(dialogs_.Asked().size(), 1u);
  EXPECT_NE(dialogs_.Asked()[0].text.find("not a file"), std::string::npos);
  // Without the script nothing is read at all.
  const mvshell::CEncodingAnswer answer = mvshell::RunEncodingProcedure(
      files / "bin/mvresults", "get_lines", files.Write("t.c", "x\n"), true);
  // The directory given has no script, so the failure comes back in the answer, with a text that
  // names the script.
  EXPECT_FALSE(answer.ok);
  EXPECT_NE(answer.text.find("encoding.tcl"), std::string::npos);
}

TEST_F(SourceViews, TheElementsLineIsSelectedAndTheUserCannotMoveIt) {
  const std::string path = files.Write("f.c", "1\n2\n3\n4\n5\n");
  CViewerSourceFile* file = File(path);
  // Both functions share one source file object, which lets the view recognise later that g's file
  // is already shown.
  CFunction* f = model.Function(u"f", file);
  CFunction* g = model.Function(u"g", file);
  CCompSourceView& view = Open(Element(f, 3));
  EXPECT_EQ(Selected(view), std::vector<int>{2});
  EXPECT_EQ(view.GetCurrentLine(), 2);

  // A click's selection change is refused; the line that would lose the selection gets the focus.
  winkit::ReportList& list = view.GetListCtrl();
  // Both halves of a click are tried: selecting row 4 and clearing row 2. Refusing just the first
  // would still leave the view with no line selected.
  EXPECT_FALSE(list.SetItemState(4, winkit::ReportList::kSelected, winkit::ReportList::kSelected));
  EXPECT_FALSE(list.SetItemState(2, 0, winkit::ReportList::kSelected));
  EXPECT_EQ(Selected(view), std::vector<int>{2});
  EXPECT_TRUE(list.ItemState(2, winkit::ReportList::kFocused));

  // Another element of the same file moves the selection without reading the file again.
  files.Write("f.c", "changed\n");
  // The document and the notification must name the same element, as they do when the session
  // sends it.
  document->current = Element(g, 5);
  Send(mvshell::kNotifyCurrentElement, document->current);
  EXPECT_EQ(Selected(view), std::vector<int>{4});
  EXPECT_EQ(Lines(view).size(), 5u);

  // No element, or an external one: the view is emptied.
  document->current = Element(model.Function(u"x", nullptr, true), 1);
  Send(mvshell::kNotifyCurrentElement, document->current);
  EXPECT_TRUE(Lines(view).empty());
  EXPECT_EQ(view.GetShownFile(), "");
}

TEST_F(SourceViews, ANodeOfTheElementsGraphSelectsItsLineOrTheComponentsFirstLine) {
  const std::string path = files.Write("f.c", "1\n2\n3\n4\n5\n6\n");
  CFunction* f = model.Function(u"f", File(path));
  CDomainElement* element = Element(f, 2);
  CCompSourceView& view = Open(element);
  control_graph_test::TestGraph graph;
  document->graph = &graph;
  graph.AddNumbered(7, 5);
  graph.AddNumbered(8, 0);
  const struct {
    CObject* object;
    int node;
    int selected;
  } cases[] = {
      {element, 7, 4},                                       // its source line
      {element, 8, 1},                                       // none: the component's first line
      {nullptr, 7, 1},                                       // no element: nothing moves
      {Element(model.Function(u"g", File(path)), 1), 7, 1},  // another element: nothing moves
  };
  for (const auto& c : cases) {
    Send(mvshell::kNotifyInternalStructure, c.object, c.node);
    EXPECT_EQ(Selected(view), std::vector<int>{c.selected}) << c.node;
  }
}

TEST_F(SourceViews, AMovedFileIsFoundInTheProjectsDirectories) {
  const std::string path = files.Write("second/moved.c", "found\n");
  // The first directory exists but lacks the file, so the search has to go on to the second.
  std::filesystem::create_directories(files.Path() / "first");
  // The directories form one text separated by semicolons. The slash binds tighter than the plus,
  // so both paths are built before they are joined.
  project->SetDirectory(Wide(files / "first" + ";" + files / "second"));
  CViewerSourceFile* file = File("/gone/away/moved.c");
  CCompSourceView& view = Open(Element(model.Function(u"f", file), 1));
  EXPECT_EQ(Lines(view), std::vector<std::string>{"1|found"});
  // The place found is stored as the file's alias.
  EXPECT_EQ(Narrow(file->GetAlias()), path);
}

TEST_F(SourceViews, AClassIsFoundThroughIncludeAndAFunctionThroughTheChooserWhichIsKept) {
  const std::string header = files.Write("inc/k.h", "class K {};\n");
  // The first directory does not exist and must not stop the search. The variable gets its former
  // value back when the test ends.
  const EnvVar include("INCLUDE", files / "nothing;" + files / "inc");
  CClass* k = model.Class(u"K");
  k->SetSourceFile(File("/gone/k.h"));
  CCompSourceView& classView = Open(Element(k, 1));
  EXPECT_EQ(Lines(classView), std::vector<std::string>{"1|class K {};"});
  document->OnCloseDocument();

  // A function of a header there is not looked for in INCLUDE: the user chooses the file.
  dialogs_.Expect(QuestionKind::kOpenFile, "Open", Answer::Path(header));
  CViewerSourceFile* file = File("/gone/k.h");
  CCompSourceView& view = Open(Element(model.Function(u"f", file), 1));
  EXPECT_EQ(Lines(view), std::vector<std::string>{"1|class K {};"});
  ASSERT_EQ(dialogs_.Asked().size(), 1u);
  // The chooser's text is the bare file name, without the directory that is gone.
  EXPECT_EQ(dialogs_.Asked()[0].text, "k.h");
  // The next element of that file opens without asking.
  document->OnCloseDocument();
  CCompSourceView& again = Open(Element(model.Function(u"g", file), 1));
  EXPECT_EQ(Lines(again).size(), 1u);
  // Still the one question from before: the choice is kept with the source file, which f and g
  // share.
  EXPECT_EQ(dialogs_.Asked().size(), 1u);
}

TEST_F(SourceViews, AMissingFileLeavesTheViewEmptyAndSaysSo) {
  // Cancelling the chooser is the last way to find the file, so after it the view gives up with a
  // message and shows no file name.
  dialogs_.Expect(QuestionKind::kOpenFile, "Open", Answer::Button(winkit::kIdCancel));
  CDomainElement* element = Element(model.Function(u"f", File("/gone/f.c")), 1);
  CCompSourceView& view = Open(element);
  EXPECT_TRUE(Lines(view).empty());
  EXPECT_EQ(view.GetShownFile(), "");
  ASSERT_EQ(env->MessageLines().size(), 1u);
  EXPECT_EQ(Narrow(env->MessageLines().back()), "Could not open source file!");
  // The same element again tries again; a chosen directory is no file.
  dialogs_.Expect(QuestionKind::kOpenFile, "Open", Answer::Path(files.Path().string()));
  // The notification names the element that is already current, yet the search runs again because
  // the first attempt showed nothing. The second message line proves it.
  Send(mvshell::kNotifyCurrentElement, element);
  EXPECT_TRUE(Lines(view).empty());
  EXPECT_EQ(env->MessageLines().size(), 2u);
}

TEST_F(SourceViews, TheFaceComesFromTheProfileWithCourierForNoneOrAnOverlongName) {
  const std::string path = files.Write("f.c", "x\n");
  // A name of 31 characters is accepted and one of 32 is replaced by courier as a whole, not cut
  // short. The case without a profile entry must come first, because an entry once set stays for
  // the cases after it.
  const struct {
    const char* profile;
    const char* face;
  } cases[] = {
      {nullptr, "courier"},
      {"", "courier"},
      {"DejaVu Sans Mono", "DejaVu Sans Mono"},
      {"A face name of thirty-one chars", "A face name of thirty-one chars"},
      {"A face name of thirty-two chars!", "courier"},
  };
  for (const auto& c : cases) {
    if (c.profile) profile_->SetString("Font", "name", c.profile);
    // A new window for each case, so that the face is taken from the profile entry just written.
    CCompSourceView& view = Open(Element(model.Function(u"f", File(path)), 1));
    EXPECT_EQ(view.GetFont().face, c.face);
    EXPECT_EQ(view.GetFont().weight, 400);
    document->OnCloseDocument();
  }
}

// Every function of the sample project, analysed by the installed analyzer, shows its file with
// its first line selected, through the component documents of the program.
class SourceViewsOnRealCode : public ExamplesSession {
 protected:
  void SetUp() override {
    InstalledSession::SetUp();
    // Here the program's own document classes are put in for workspaces and source windows, in
    // place of the test document used above.
    app_->GetTemplate(mvshell::kTemplateFunctionWorkspace)->documentClass =
        &mvviews::CDomainDocument::kClass;
    mvshell::CViewerDocTemplate* source = app_->GetTemplate(mvshell::kTemplateSource);
    source->documentClass = &mvviews::CSourceDocument::kClass;
    source->viewClass = &CCompSourceView::kClass;
  }
};

TEST_F(SourceViewsOnRealCode, EveryFunctionOfTheExamplesShowsItsSourceAtItsFirstLine) {
  if (project_.empty()) GTEST_SKIP() << "the analyzer is not installed";
  ASSERT_TRUE(env->OpenProject(project_, true));
  const std::vector<mvshell::CMrvDocument*> workspaces = env->GetWorkspaceDocuments();
  ASSERT_EQ(workspaces.size(), 1u);
  mvshell::CMrvDocument* workspace = workspaces.front();
  env->SetCurrentDocument(workspace);
  CEnvProject* opened = env->GetCurrentProject();
  ASSERT_GT(opened->GetFunctionCount(), 0);
  // Drops what opening the project reported, so that the check at the end covers just the source
  // windows.
  env->ClearMessages();
  int shown = 0;
  // Functions are numbered from 1, so the count itself is the last valid index.
  for (int i = 1; i <= opened->GetFunctionCount(); ++i) {
    CFunction* function = opened->GetFunction(i);
    // External functions and those without a source file have no text to show.
    if (function->IsExternal() || !function->GetSourceFile()) continue;
    CDomainElement* element =
        workspace->GetWorkspace()->FindElementByName(function->GetName(), L"");
    ASSERT_NE(element, nullptr);
    // The real source document is not handed its element by the test. It is attached to the
    // workspace document, made current above, and this must happen before the window opens.
    workspace->AttachSubject(element);
    winkit::Document* document =
        app_->GetTemplate(mvshell::kTemplateSource)->OpenDocumentFile(std::string("compdoc"), true);
    ASSERT_NE(document, nullptr);
    auto* view = dynamic_cast<CCompSourceView*>(document->Views().front());
    ASSERT_NE(view, nullptr);
    SCOPED_TRACE(Narrow(function->GetName()));
    EXPECT_GT(view->GetListCtrl().ItemCount(), 0);
    // GetLine counts from one and the rows from zero, hence the subtraction.
    EXPECT_EQ(view->GetListCtrl().SelectedRows(), std::vector<int>{function->GetLine() - 1});
    document->OnCloseDocument();
    ++shown;
  }
  // Without this the test would pass if the loop had skipped each function.
  EXPECT_GT(shown, 0);
  EXPECT_TRUE(env->MessageLines().empty());
}

}  // namespace
}  // namespace mvshell_test
