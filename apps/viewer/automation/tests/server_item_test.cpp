// The embedded document's stored form and its server item: the active view's extent and
// picture, Copy View as an object, and reopening a stored object in the examples' project.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mvauto/automation.h"
#include "mvauto/embedded_document.h"
#include "mvauto/server_item.h"
#include "mvshell/app.h"
#include "mvshell/list_view.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvshell/view_state.h"
#include "mvshell/zoom_view.h"
#include "mvviewer/elements.h"
#include "mvviewer/workspace.h"
#include "mvviews/kiviat_views.h"
#include "mvviews/workspace_document.h"
#include "real_code_session.h"
#include "shell_env.h"
#include "winkit/picture.h"

namespace {

using mvauto::CEmbeddedDocument;
using mvauto::CMrvViewerSrvrItem;

// A table whose rows and header take 300 x 150.
class SizedList : public mvshell::CMrvListView {
  WINKIT_DECLARE_DYNAMIC(SizedList)
 public:
  // Twice as wide as high, which turns an extent 10000 wide into one 5000 high in the tests below.
  winkit::Rect GetContentsRect() const override { return {0, 0, 300, 150}; }
};
WINKIT_IMPLEMENT_DYNCREATE(SizedList, mvshell::CMrvListView)

// A drawing of 300 x 150 from (10, 20) that marks where it drew; an empty one draws nothing.
class SizedDrawing : public mvshell::CMrvView {
  WINKIT_DECLARE_DYNAMIC(SizedDrawing)
 public:
  // Returns the field, so a test can change the drawing's size while the view is open.
  winkit::Rect GetDrawingRect() const override { return rect; }
  void OnDraw(winkit::DC& dc) override { dc.Rectangle(rect); }
  // Right and bottom are 310 and 170, giving 300 x 150. The origin is off zero so that a mapping
  // that ignores it would show.
  winkit::Rect rect{10, 20, 310, 170};
};
WINKIT_IMPLEMENT_DYNCREATE(SizedDrawing, mvshell::CMrvView)

// Every template makes the classes its row names, as the program's do once the layers above the
// shell registered theirs (the embedded document's template makes CEmbeddedDocument).
void BindTemplates(mvshell::CViewerApp& app) {
  // Comes before the look-ups in the loop, so that they see the classes it registers.
  mvauto::InstallAutomation(*app.GetEnvironment());
  for (int row = 0; row < mvshell::kTemplateCount; ++row) {
    // The same row number indexes the table and the app's templates, so the two must keep one
    // order.
    const mvshell::TemplateRowInfo& info = mvshell::TemplateTable()[static_cast<size_t>(row)];
    mvshell::CViewerDocTemplate* made = app.GetTemplate(row);
    // A class name the registry does not know leaves the template's present class in place.
    if (const winkit::RuntimeClass* c = app.Classes().Find(info.documentClass))
      made->documentClass = c;
    if (const winkit::RuntimeClass* c = app.Classes().Find(info.viewClass)) made->viewClass = c;
  }
}

// Needs BindTemplates to have run, because the template decides which class is made. Gives null if
// nothing was opened or the document is of another class.
CEmbeddedDocument* NewEmbeddedDocument(mvshell::CViewerApp& app) {
  winkit::Document* made =
      app.GetTemplate(mvshell::kTemplateAutomation)->OpenDocumentFile(std::nullopt, false);
  return dynamic_cast<CEmbeddedDocument*>(made);
}

// Keeps the list's order and any duplicates. A null list gives an empty result, so a comparison
// fails instead of crashing.
std::vector<std::string> Names(const std::vector<CDomainElement*>* list) {
  std::vector<std::string> names;
  if (list)
    for (const CDomainElement* element : *list)
      names.push_back(mvshell::Narrow(element->GetName()));
  return names;
}

// ---- the item over views of known size

using ServerItemExtent = mvshell_test::ShellTest;

TEST_F(ServerItemExtent, TheActiveViewGivesTheExtentAndTheViewportOfItsPicture) {
  struct Row {
    const char* view;
    winkit::Size extent;
    winkit::Size viewport;
  };
  // Without a view the extent is a square of 10000 and the viewport one of 700. For 300 x 150 the
  // width stays and the height follows the proportion: 10000 * 150 / 300 = 5000 and 700 * 150 /
  // 300 = 350.
  for (const Row& row : std::vector<Row>{{"none", {10000, 10000}, {700, 700}},
                                         {"list", {10000, 5000}, {700, 350}},
                                         {"drawing", {10000, 5000}, {700, 350}}}) {
    SCOPED_TRACE(row.view);
    // Each branch leaves an app in app_, which the binding below needs. The last one opens no
    // view, so the item has no active view to measure.
    if (std::string(row.view) == "list")
      OpenFunctionWorkspaceView<SizedList>();
    else if (std::string(row.view) == "drawing")
      OpenFunctionWorkspaceView<SizedDrawing>();
    else
      MakeApp();
    BindTemplates(*app_);
    CEmbeddedDocument* document = NewEmbeddedDocument(*app_);
    ASSERT_NE(document, nullptr);
    CMrvViewerSrvrItem item(*document);
    winkit::Size extent;
    ASSERT_TRUE(item.OnGetExtent(extent));
    EXPECT_EQ(extent.cx, row.extent.cx);
    EXPECT_EQ(extent.cy, row.extent.cy);
    winkit::PictureDC dc(winkit::DeviceInfo{}, app_->Metrics());
    winkit::Size drawn;
    // Drawing must report the same size as OnGetExtent did.
    ASSERT_TRUE(item.OnDraw(dc, drawn));
    EXPECT_EQ(drawn.cx, row.extent.cx);
    EXPECT_EQ(drawn.cy, row.extent.cy);
    // This mode lets the window and viewport extents be set freely on each axis, which the mapping
    // from the view's units to 700 x 350 depends on.
    EXPECT_EQ(dc.State().mapMode, winkit::kMmAnisotropic);
    EXPECT_EQ(dc.State().viewportExt.cx, row.viewport.cx);
    EXPECT_EQ(dc.State().viewportExt.cy, row.viewport.cy);
  }
}

TEST_F(ServerItemExtent, ADrawingIsMappedFromItsRectangleAndAViewOfNoExtentHasNoPicture) {
  // Held by reference because the rectangle is emptied later in the test.
  SizedDrawing& view = OpenFunctionWorkspaceView<SizedDrawing>();
  BindTemplates(*app_);
  CEmbeddedDocument* document = NewEmbeddedDocument(*app_);
  ASSERT_NE(document, nullptr);
  CMrvViewerSrvrItem item(*document);
  winkit::PictureDC dc(winkit::DeviceInfo{}, app_->Metrics());
  winkit::Size size;
  ASSERT_TRUE(item.OnDraw(dc, size));
  // The window origin is the rectangle's corner, so the drawing's point (10, 20) lands on the
  // viewport's origin instead of being shifted.
  EXPECT_EQ(dc.State().windowOrg.x, 10);
  EXPECT_EQ(dc.State().windowOrg.y, 20);
  EXPECT_EQ(dc.State().windowExt.cx, 300);
  const winkit::Picture picture = dc.Finish();
  EXPECT_NE(picture.Dump().find("Rectangle"), std::string::npos) << picture.Dump();

  // With an empty rectangle OnDraw returns false, and the clipboard data then has no picture entry
  // at all, not an empty one.
  view.rect = {};
  // A second context, since Finish has already ended the recording in the first.
  winkit::PictureDC empty(winkit::DeviceInfo{}, app_->Metrics());
  EXPECT_FALSE(item.OnDraw(empty, size));
  EXPECT_EQ(item.OnGetClipboardData().count(std::string(winkit::kPictureFormat)), 0u);
}

// ---- the stored form over the editing fixture's workspace

class StoredForm : public mvshell_test::EditingSession {
 protected:
  void SetUp() override {
    // Runs first because the templates and the new document both need its app_.
    EditingSession::SetUp();
    BindTemplates(*app_);
    embedded = NewEmbeddedDocument(*app_);
    ASSERT_NE(embedded, nullptr);
  }
  CEmbeddedDocument* embedded = nullptr;
};

TEST_F(StoredForm, StoresTheSixFieldsAndBothSavedStatesInOrder) {
  // These elements are stored by name: E(2) as "c", E(0) as "a" and inner as "Inner".
  document->current = E(2);
  document->selection = {E(0), inner};
  const std::string stored = embedded->StoreForm();
  // No project file, no workspace file; the workspace window's classes, "c", and the two
  // selected names after their count; then the document's and the view's empty states.
  const std::string expected = std::string("\0\0", 2) +
                               "\x0c"
                               "EditDocument"
                               "\x0d"
                               "CMrvBlankView"
                               "\x01"
                               "c" +
                               std::string("\x02\x00", 2) +
                               "\x01"
                               "a"
                               "\x05"
                               "Inner" +
                               std::string("\0\0", 2);
  EXPECT_EQ(stored, expected);
  // StoreForm keeps the bytes it returns, so both must agree.
  EXPECT_EQ(embedded->m_storage, expected);
}

TEST_F(StoredForm, AShortOrForeignObjectIsRefusedAndLeavesTheStateAsItWas) {
  document->current = E(2);
  document->selection = {E(0), inner};
  const std::string stored = embedded->StoreForm();
  // The stored form is 43 bytes here, and its last two are the lengths of the two empty saved
  // states, so the six fields end at 41.
  const size_t sixFields = stored.size() - 2;
  // In turn: bytes of another format, one byte too many, a saved state that announces five bytes
  // and has two, and five empty strings followed by a huge selection count with no names behind
  // it.
  std::vector<std::string> refused = {std::string("GIF89a\x01\x00\x01\x00", 10), stored + "x",
                                      stored.substr(0, sixFields) +
                                          "\x05"
                                          "ab",
                                      std::string("\0\0\0\0\0\xff\xff\xff\xff\xff\xff", 11)};
  // Adds each shorter prefix, from 0 to 42 bytes. The one of 41 is left out because it ends
  // exactly after the six fields and is accepted.
  for (size_t n = 0; n < stored.size(); ++n)
    if (n != sixFields) refused.push_back(stored.substr(0, n));
  // Marker values: a load that stored fields while still reading would overwrite them before it
  // failed.
  embedded->m_strViewClass = "kept";
  embedded->m_storage = "kept";
  for (const std::string& bytes : refused) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    EXPECT_FALSE(embedded->LoadForm(bytes));
    EXPECT_EQ(embedded->m_strViewClass, "kept");
    EXPECT_EQ(embedded->m_storage, "kept");
  }
  // Without the saved states the six fields read alone.
  ASSERT_TRUE(embedded->LoadForm(stored.substr(0, sixFields)));
  EXPECT_EQ(embedded->m_strViewClass, "CMrvBlankView");
  EXPECT_EQ(embedded->m_selection, (std::vector<std::string>{"a", "Inner"}));
}

TEST_F(StoredForm, OpensOnlyWorkspaceAndProjectFilesThatExist) {
  const std::string other = scratch_ / "notes.txt";
  // The file exists, so its refusal below can only come from what kind of file it is.
  mrv::test::WriteFile(other, "x");
  for (const std::string& path :
       {std::string(), std::string("   "), std::string(scratch_ / "missing.mws"), other})
    EXPECT_FALSE(embedded->OnOpenDocument(path)) << path;
}

TEST_F(StoredForm, ClosingTheAutomationDocumentLetsTheSessionForgetIt) {
  // Attached explicitly, so that the null checked below results from the closing. The session is
  // asked, not the closed document.
  env->AttachEmbeddedDocument(embedded);
  embedded->OnCloseDocument();
  EXPECT_EQ(env->GetEmbeddedDocument(), nullptr);
}

// ---- reopening stored objects in the examples' project

class ReopenedObject : public mvshell_test::ExamplesSession {
 protected:
  void SetUp() override {
    InstalledSession::SetUp();
    BindTemplates(*app_);
    // CopiedObject expects the object format on the clipboard, so the copy hook must be in place
    // before a test copies.
    mvauto::InstallCopyAsObject(*env);
  }

  // The current workspace saved under name in the scratch folder, current element and
  // selection set through the notifications the views send.
  void SaveWorkspace(const std::string& name, size_t current, std::vector<size_t> selected) {
    mvshell::CMrvDocument* document = env->GetCurrentDocument();
    ASSERT_NE(document, nullptr);
    CWorkSpace* workspace = document->GetWorkspace();
    ASSERT_NE(workspace, nullptr);
    std::unique_ptr<CWorkSpace::ElementList> leaves = workspace->GetLeafElementList();
    // Makes sure that indices 0 to 2 and current exist. A selected index above both is not
    // covered, so a test using one must raise this limit.
    ASSERT_GT(leaves->size(), std::max<size_t>(current, 2));
    std::vector<CDomainElement*> selection;
    for (size_t i : selected) selection.push_back((*leaves)[i]);
    env->SendWith(mvshell::kNotifySelection, document, nullptr, &selection);
    env->SendWith(mvshell::kNotifyCurrentElement, document, (*leaves)[current], nullptr);
    // Saved after both notifications, so the document already has its current element and
    // selection.
    ASSERT_TRUE(document->OnSaveDocument(scratch_ / name));
    // Kept as text because the tests compare after closing and reopening the project, when these
    // element pointers are of no use.
    expectedCurrent = mvshell::Narrow((*leaves)[current]->GetName());
    expectedSelection = Names(&selection);
  }

  // What the view's Copy View put on the clipboard as the object.
  std::string CopiedObject(winkit::View& view) {
    // Takes the same route as a user's command. The command object lives only until the end of
    // this statement.
    view.RouteCommand(*std::make_unique<winkit::Command>(mvshell::CMrvView::kCommandCopyView));
    winkit::Clipboard& clipboard = app_->GetClipboard();
    // EXPECT is used because ASSERT cannot return from a function that has a result.
    EXPECT_TRUE(clipboard.Open(1));
    std::optional<std::string> object = clipboard.Get(1, winkit::kObjectFormat);
    EXPECT_TRUE(clipboard.Get(1, winkit::kPictureFormat).has_value());
    clipboard.Close(1);
    // A missing object becomes an empty string, which the later reopening then has to fail on.
    return object.value_or(std::string());
  }

  // Both are filled by SaveWorkspace and are empty before it runs.
  std::string expectedCurrent;
  std::vector<std::string> expectedSelection;
};

TEST_F(ReopenedObject, AFunctionWorkspaceTableReopensWithItsCurrentElementAndSelection) {
  if (project_.empty()) GTEST_SKIP() << "the analyzer is not installed";
  ASSERT_TRUE(env->OpenProject(project_, true));
  // The current element is not in the selection, so neither can be restored by way of the other.
  SaveWorkspace("functions.mws", 2, {0, 1});
  winkit::View* view = app_->GetActiveChildView();
  ASSERT_NE(view, nullptr);
  // The copy's hidden carrier leaves the document automation serves in its place.
  CEmbeddedDocument* automation = NewEmbeddedDocument(*app_);
  ASSERT_EQ(env->GetEmbeddedDocument(), automation);
  const std::string object = CopiedObject(*view);
  EXPECT_EQ(env->GetEmbeddedDocument(), automation);
  {
    winkit::Clipboard& clipboard = app_->GetClipboard();
    ASSERT_TRUE(clipboard.Open(1));
    const std::optional<std::string> text = clipboard.Get(1, winkit::kUnicodeTextFormat);
    clipboard.Close(1);
    ASSERT_TRUE(text.has_value());
    // The table also puts its text on the clipboard beside the object and picture, with the
    // current element's name in it.
    EXPECT_NE(text->find(expectedCurrent), std::string::npos);
  }
  const std::string file = scratch_ / "object.bin";
  mrv::test::WriteFile(file, object);
  // With the project closed, everything found after reopening has to come from the stored object
  // and the files it names.
  ASSERT_TRUE(env->CloseProject(true));

  std::string error;
  ASSERT_TRUE(mvauto::OpenEmbeddedObjectFile(*env, file, error)) << error;
  mvshell::CMrvDocument* reopened = env->GetCurrentDocument();
  ASSERT_NE(reopened, nullptr);
  ASSERT_NE(app_->GetActiveChildView(), nullptr);
  // The view class was stored as a name, and the reopened view must be of that very class.
  EXPECT_STREQ(app_->GetActiveChildView()->GetRuntimeClass().name, "CDomainComponentListTable");
  ASSERT_NE(env->GetCurrentElement(), nullptr);
  EXPECT_EQ(mvshell::Narrow(env->GetCurrentElement()->GetName()), expectedCurrent);
  // Compares the order as well as the names.
  EXPECT_EQ(Names(reopened->GetElementList()), expectedSelection);
}

TEST_F(ReopenedObject, AGoneCurrentElementStillRestoresTheSelectionNamesThatExist) {
  if (project_.empty()) GTEST_SKIP() << "the analyzer is not installed";
  ASSERT_TRUE(env->OpenProject(project_, true));
  SaveWorkspace("gone.mws", 0, {1, 2});
  CEmbeddedDocument* embedded = NewEmbeddedDocument(*app_);
  ASSERT_NE(embedded, nullptr);
  // Called for its effect: it fills the fields edited below. It must run before the project
  // closes, while there is still a current workspace to describe.
  embedded->StoreForm();
  ASSERT_TRUE(env->CloseProject(true));
  embedded->m_strCurrentElement = "no_such_function";
  // The unknown name stands between two real ones, so stopping at it would lose the last name,
  // while skipping it keeps both.
  embedded->m_selection = {expectedSelection[0], "no_such_function", expectedSelection[1]};
  ASSERT_TRUE(CMrvViewerSrvrItem(*embedded).OnOpen());
  mvshell::CMrvDocument* reopened = env->GetCurrentDocument();
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(Names(reopened->GetElementList()), expectedSelection);
}

TEST_F(ReopenedObject, AClassWorkspaceKiviatReopensAsTheSameViewOfThatWorkspace) {
  if (project_.empty()) GTEST_SKIP() << "the analyzer is not installed";
  ASSERT_TRUE(env->OpenProject(project_, true));
  // The argument is the workspace kind; the same 2 is read back from GetKind at the end.
  mvshell::CMrvDocument* classes = env->NewWorkspace(2);
  ASSERT_NE(classes, nullptr);
  env->SetCurrentDocument(classes);
  const std::string file = scratch_ / "classes.mwc";
  // Saved before the copy, so that the object has a workspace file to name.
  ASSERT_TRUE(classes->OnSaveDocument(file));
  winkit::Document* kiviat =
      app_->GetTemplate(mvshell::kTemplateClassWorkspace)
          ->OpenDocumentFileWith(classes->GetTitleText(), nullptr,
                                 &mvviews::CDomainMetricKiviatView::kClass, nullptr, true);
  ASSERT_NE(kiviat, nullptr);
  winkit::View* view = app_->GetActiveChildView();
  // Confirms that the kiviat is the active view before it is copied; otherwise another view's
  // object would be stored.
  ASSERT_NE(dynamic_cast<mvviews::CDomainMetricKiviatView*>(view), nullptr);
  const std::string object = CopiedObject(*view);
  const std::string stored = scratch_ / "kiviat.bin";
  mrv::test::WriteFile(stored, object);
  ASSERT_TRUE(env->CloseProject(true));

  std::string error;
  ASSERT_TRUE(mvauto::OpenEmbeddedObjectFile(*env, stored, error)) << error;
  ASSERT_NE(app_->GetActiveChildView(), nullptr);
  EXPECT_STREQ(app_->GetActiveChildView()->GetRuntimeClass().name, "CDomainMetricKiviatView");
  ASSERT_NE(env->GetCurrentWorkspace(), nullptr);
  EXPECT_EQ(env->GetCurrentWorkspace()->GetKind(), 2);
  // After reopening, the workspace's name is the path of the file it was loaded from.
  EXPECT_EQ(mvshell::Narrow(env->GetCurrentWorkspace()->GetName()), file);
}

TEST_F(ReopenedObject, AnUnknownDocumentClassReopensOnlyTheProject) {
  if (project_.empty()) GTEST_SKIP() << "the analyzer is not installed";
  ASSERT_TRUE(env->OpenProject(project_, true));
  CEmbeddedDocument* embedded = NewEmbeddedDocument(*app_);
  ASSERT_NE(embedded, nullptr);
  embedded->StoreForm();
  ASSERT_TRUE(env->CloseProject(true));
  // With no workspace file to load, only the document class is left to say what should open.
  embedded->m_strWorkspacePath.clear();
  embedded->m_strDocumentClass = "CNoSuchDocument";
  // False does not mean that nothing changed: the project is open afterwards, as the next checks
  // show, so a caller must not assume the earlier state.
  EXPECT_FALSE(CMrvViewerSrvrItem(*embedded).OnOpen());
  ASSERT_NE(env->GetCurrentProject(), nullptr);
  EXPECT_EQ(mvshell::Narrow(env->GetCurrentProject()->GetPath()), project_);
}

}  // namespace
