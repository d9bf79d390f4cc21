// The workbench's windows: the application that extensions reach through the frame interface,
// its MDI main frame where their document windows open, and the questions it forwards.
#include "benchhost/windows.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>

#include "benchhost/workbench.h"
#include "mrv_test/support.h"
#include "platform/settings.h"

namespace {

// DocTemplate gets no objects, only the kClass of a document, a frame and a view. These three add
// nothing to their bases but that dynamic class, which the macros declare here and implement
// below.
class CPlainDocument : public winkit::Document {
  WINKIT_DECLARE_DYNAMIC(CPlainDocument)
};
class CPlainView : public winkit::View {
  WINKIT_DECLARE_DYNAMIC(CPlainView)
 public:
  void OnDraw(winkit::DC&) override {}
};
class CPlainFrame : public winkit::ChildFrame {
  WINKIT_DECLARE_DYNAMIC(CPlainFrame)
};
WINKIT_IMPLEMENT_DYNCREATE(CPlainDocument, winkit::Document)
WINKIT_IMPLEMENT_DYNCREATE(CPlainFrame, winkit::ChildFrame)
WINKIT_IMPLEMENT_DYNCREATE(CPlainView, winkit::View)

TEST(Windows, ExtensionsOpenTheirDocumentWindowsInTheMainFrame) {
  // Qt's argv is not const, so the name sits in a writable array. Both arrays are declared before
  // program and so outlive it.
  char name[] = "benchhost_core_tests";
  char* argv[] = {name, nullptr};
  winkit::QtProgram program(1, argv);
  winkit::QtFonts fonts;
  winkit::QtFontMetrics metrics(fonts);
  mrv::test::ScratchDir scratch("benchhost_windows");
  plat::SettingsStore store("", scratch / "user.ini");
  winkit::Profile profile(store);
  benchhost::CWindows windows(fonts, metrics, profile);
  {
    // The inner block destroys the workbench before windows, whose application it has been given.
    benchhost::CWorkbench bench(MRV_INSTALL_DIR);
    EXPECT_EQ(WkxGetAtelerFrameInterface()->GetWindowApplication(), nullptr);
    bench.SetWindowApplication(&windows.App());
    winkit::Application* app = WkxGetAtelerFrameInterface()->GetWindowApplication();
    ASSERT_EQ(app, &windows.App());
    EXPECT_TRUE(windows.MainFrame().isVisible());

    // A template of an extension, not registered with the application.
    winkit::DocTemplate docTemplate(*app, 1, "Plain\nPlain", CPlainDocument::kClass,
                                    CPlainFrame::kClass, CPlainView::kClass);
    // The string passed as the file name comes back as the title of the MDI window: "first" in,
    // "first" shown.
    winkit::Document* doc = docTemplate.OpenDocumentFile(std::string("first"), true);
    ASSERT_NE(doc, nullptr);
    const QList<QMdiSubWindow*> frames = windows.MainFrame().MdiArea().subWindowList();
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames.front()->windowTitle().toStdString(), "first");
    EXPECT_TRUE(frames.front()->isVisible());

    // Questions go to the workbench's driver of the moment, else the console's answer.
    winkit::ScriptedDialogDriver dialogs([](const std::string& what) { ADD_FAILURE() << what; });
    dialogs.Expect(winkit::QuestionKind::kMessage, "Plain", winkit::Answer::Button(winkit::kIdYes));
    bench.SetDialogDriver(&dialogs);
    EXPECT_EQ(winkit::AskMessage(app->Dialogs(), "Plain", "Save?", winkit::kYesNoCancel),
              winkit::kIdYes);
    EXPECT_TRUE(dialogs.Finished());
    // The driver is declared after bench and so is destroyed first; the workbench must let go of
    // it before the block ends. With none set, the same question no longer yields kIdYes.
    bench.SetDialogDriver(nullptr);
    EXPECT_NE(winkit::AskMessage(app->Dialogs(), "Plain", "Save?", winkit::kYesNoCancel),
              winkit::kIdYes);
    // Closes the document while its template, a local of this block, still exists.
    doc->OnCloseDocument();
  }
}

}  // namespace
