// The build tool's Tcl settings pages in the settings sheet: the page procedures in their order,
// "DisableButton", Cancel and OK.
#include <memory>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "../fixture/tclvars.h"
#include "benchhost/sheets.h"
#include "dialog_fixture.h"
#include "hostcommon/settings.h"
#include "mrv_test/support.h"
#include "mvplugin/buildtool.h"
#include "mvplugin/dataserver.h"
#include "mvplugin/tclglue.h"
#include "mvplugin/tclpage.h"
#include "mvplugin/tclwidgets.h"
#include "platform/settings.h"
#include "tclbridge/tclbridge.h"
#include "winkit/app.h"
#include "winkit/profile.h"
#include "winkit/sheet.h"
#include "winkit/test_env.h"

namespace {

// SetUp leaves the sheet filled with pages but not started, so a test can still set the context or
// the script's variables before the first page is built.
class TclPages : public DialogTest {
 protected:
  void SetUp() override {
    std::string error;
    const std::string path = WriteBenchProject(dir_, "settings", {{"MRV:STATE", {"ok"}}});
    ASSERT_TRUE(bench().OpenProject(path, error)) << error;
    project_ = bench().GetActiveProject();
    ASSERT_NE(project_, nullptr);
    ASSERT_EQ(GetModelTclId(project_, projectId_), 1);
    // The script has to be loaded before the pages are created, because creating them already
    // calls its get_pages. TclWord keeps the path one word whatever characters it holds.
    EvalInBuildInterp("source " + TclWord(std::string(MRV_DIALOG_DATA) + "/pages.tcl"));
    // The page build reads this variable, so 0 lets the sheet start with OK enabled. A test that
    // wants the button off sets 1 before the start.
    Tcl_SetVar(GetBuildInterp(), "::disable", "0", TCL_GLOBAL_ONLY);
    context_.Add(project_);
    GetMrvDataServer()->GetBuild()->CreateSettingsPages(project_, &sheet_);
    // Creating the pages has recorded get_pages, and opening the project may have left events.
    // Both are taken out so that a test can compare whole lists.
    Calls();
    bench().TakeEvents();
  }

  // What the page procedures recorded since the last call, one element a call.
  static std::vector<std::string> Calls() { return TakeTclList(GetBuildInterp(), "::calls"); }
  // Gives null for a page of another type. Handle uses the result unchecked, so it needs the index
  // of a Tcl page.
  CPageTcl* Page(int index) const { return dynamic_cast<CPageTcl*>(sheet_.Item(index)); }
  std::string Handle(int index) const { return Page(index)->GetHandle(); }
  static void Set(const char* name, const char* value) {
    Tcl_SetVar(GetBuildInterp(), name, value, TCL_GLOBAL_ONLY);
  }
  // The output lines since the last call that hold the text.
  std::vector<std::string> OutputWith(const std::string& text) {
    std::vector<std::string> lines;
    for (const std::string& event : bench().TakeEvents())
      if (event.find(text) != std::string::npos) lines.push_back(event);
    return lines;
  }

  mrv::test::ScratchDir dir_{"mvplugin_tclpages"};
  PrjProjectModel* project_ = nullptr;
  std::string projectId_;
  TsoModels context_;
  TsoSettingsSheet sheet_;
};

using Seq = std::vector<std::string>;

TEST_F(TclPages, OnePagePerNamespaceTheScriptNames) {
  // A second sheet is used because SetUp has already discarded the calls made for the member one.
  TsoSettingsSheet sheet;
  GetMrvDataServer()->GetBuild()->CreateSettingsPages(project_, &sheet);
  EXPECT_EQ(Calls(), Seq{"get_pages " + projectId_});
  ASSERT_EQ(sheet.GetCount(), 2);
  EXPECT_EQ(sheet.Item(0)->GetTitle(), "Page First");
  EXPECT_EQ(sheet.Item(1)->GetTitle(), "Page Second");
  auto* page = dynamic_cast<CPageTcl*>(sheet.Item(1));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetNamespace(), "second");
  EXPECT_EQ(page->GetTemplateId(), CPageTcl::kTemplateId);
  EXPECT_EQ(page->GetWndInterp(), GetMrvDataServer()->GetBuild()->GetWndInterp());
  // Creating a page only ties it to its namespace and interpreter. The window and the script's
  // build come when the page is first shown.
  EXPECT_FALSE(page->IsInitialised());
  EXPECT_EQ(page->GetParentWnd(), nullptr);
}

TEST_F(TclPages, AContextSetBeforeShowingRunsOnceRightAfterBuild) {
  sheet_.SetContext(&context_);
  // The sheet keeps the context and runs nothing in the scripts, since no page is built yet.
  EXPECT_EQ(Calls(), Seq{});
  ASSERT_TRUE(sheet_.Start());
  // The context must come after build, when the controls it fills exist, and before display.
  EXPECT_EQ(Calls(),
            (Seq{"first build " + Handle(0), "first context " + projectId_, "first display"}));
  EXPECT_TRUE(sheet_.IsOKEnabled());
  ASSERT_TRUE(sheet_.SetActivePage(1));
  // Leaving a page validates it before the next one is built. The second page gets the context
  // that was set before the start, though it did not exist as a window then.
  EXPECT_EQ(Calls(), (Seq{"first validate", "second build " + Handle(1),
                          "second context " + projectId_, "second display"}));
  // Built pages hear a new context at once.
  TsoModels none;
  // A context without models gives a call without an id. The first page hears it too, although the
  // second is the one showing.
  sheet_.SetContext(&none);
  EXPECT_EQ(Calls(), (Seq{"first context", "second context"}));
  // The page window is the dialog's size on the pages' base units.
  ASSERT_NE(Page(0)->GetParentWnd(), nullptr);
  EXPECT_EQ(Page(0)->GetParentWnd()->size(), QSize(409, 276));
}

TEST_F(TclPages, DisableButtonInBuildKeepsTheUserOnThePage) {
  Set("::disable", "1");
  ASSERT_TRUE(sheet_.Start());
  EXPECT_FALSE(sheet_.IsOKEnabled());
  // Drops the records of the first build, so the empty list below proves that a refused change of
  // page and a refused OK run no procedure.
  Calls();
  EXPECT_FALSE(sheet_.SetActivePage(1));
  EXPECT_EQ(sheet_.GetActiveIndex(), 0);
  EXPECT_FALSE(sheet_.OK());
  EXPECT_EQ(Calls(), Seq{});  // no validate, no finish
  // The return value 1 means that the script ran without an error.
  EXPECT_EQ(EvalInBuildInterp("DisableButton 0"), 1);
  EXPECT_TRUE(sheet_.IsOKEnabled());
  EXPECT_TRUE(sheet_.SetActivePage(1));
  EXPECT_EQ(Calls().front(), "first validate");
}

// Text that is no boolean, and a missing flag, both disable the button; further words are ignored.
// The expected states alternate from row to row, starting from an enabled button, so a command
// that did nothing would fail in its row.
TEST_F(TclPages, DisableButtonReadsItsFlagAsABoolean) {
  ASSERT_TRUE(sheet_.Start());
  struct Row {
    const char* script;
    bool enabled;
  };
  const Row rows[] = {{"DisableButton 1", false},
                      {"DisableButton no", true},
                      {"DisableButton maybe", false},
                      {"DisableButton false", true},
                      {"DisableButton", false},
                      {"DisableButton 0 1", true},
                      {"DisableButton {[set ::pasted 1]}", false}};
  Tcl_Interp* interp = GetBuildInterp();
  // The braces in the last row pass the bracketed text on as plain characters. If the command
  // pasted its flag into another script, that text would run and set ::pasted, so the variable is
  // removed first and must still be missing at the end.
  Tcl_UnsetVar(interp, "::pasted", TCL_GLOBAL_ONLY);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.script);
    ASSERT_EQ(Tcl_EvalEx(interp, row.script, -1, TCL_EVAL_GLOBAL), TCL_OK);
    // A bad or missing flag is no error for the script either: the command succeeds with an empty
    // result.
    EXPECT_STREQ(Tcl_GetStringResult(interp), "");
    EXPECT_EQ(sheet_.IsOKEnabled(), row.enabled);
  }
  EXPECT_EQ(Tcl_GetVar(interp, "::pasted", TCL_GLOBAL_ONLY), nullptr);
}

TEST_F(TclPages, CancelRunsEveryTclPagesCancelInPageOrder) {
  // With page 0 active the second page has not been built, and its cancel procedure still runs.
  // With page 1 active both are built, and the order stays that of the pages, not the active one
  // first.
  for (const int active : {0, 1}) {
    SCOPED_TRACE(active);
    TsoSettingsSheet sheet;
    GetMrvDataServer()->GetBuild()->CreateSettingsPages(project_, &sheet);
    ASSERT_TRUE(sheet.Start());
    ASSERT_TRUE(sheet.SetActivePage(active));
    Calls();
    EXPECT_TRUE(sheet.Cancel());
    EXPECT_EQ(Calls(), (Seq{"first cancel", "second cancel"}));
    EXPECT_EQ(sheet.GetResult(), TsoSettingsSheet::kCancel);
  }
}

TEST_F(TclPages, FinishDecidesWhetherTheProjectIsMarkedAndUpdated) {
  struct Row {
    const char* finish;
    bool marked;
  };
  // Text that is no boolean counts as no here, so "maybe" leaves the project unmarked, while the
  // same word given to DisableButton counts as yes.
  for (const Row& row : {Row{"0", false}, Row{"1", true}, Row{"maybe", false}, Row{"yes", true}}) {
    SCOPED_TRACE(row.finish);
    Set("::finish", row.finish);
    // A row that marks the project would otherwise leave the flag set for the row after it.
    project_->SetModifiedFlag(0);
    TsoSettingsSheet sheet;
    GetMrvDataServer()->GetBuild()->CreateSettingsPages(project_, &sheet);
    sheet.SetContext(&context_);
    ASSERT_TRUE(sheet.Start());
    Calls();
    bench().TakeEvents();
    ASSERT_TRUE(sheet.OK());
    EXPECT_EQ(sheet.GetResult(), TsoSettingsSheet::kOK);
    // Only the page that was shown confirms.
    EXPECT_EQ(Calls(), (Seq{"first validate", "first finish"}));
    EXPECT_EQ(project_->IsModified(), row.marked ? 1 : 0);
    EXPECT_EQ(OutputWith("Updating loaded modules").size(), row.marked ? 1U : 0U);
  }
}

TEST_F(TclPages, APageBuiltByItsScriptDumpsAsRecorded) {
  ASSERT_TRUE(sheet_.Start());
  const std::string dump = "title \"" + Page(0)->GetTitle() + "\"\n" + Page(0)->DumpWidgets();
  EXPECT_EQ(dump, mrv::test::ReadFile(std::string(MRV_DIALOG_DATA) + "/settings_page.dump"));
  // The widget commands made their controls in the page window.
  EXPECT_EQ(Page(0)->GetWidgetCount(), 3U);
  EXPECT_EQ(Page(0)->GetWidget(0)->GetWnd()->parentWidget(), Page(0)->GetParentWnd());
  const char* check = Tcl_GetVar(GetBuildInterp(), "::firstcheck", TCL_GLOBAL_ONLY);
  // The script keeps the handle of its check box in a global variable, and it must be that of the
  // page's second widget. A missing variable turns into an empty string, because std::string
  // cannot be made from a null pointer.
  EXPECT_EQ(std::string(check ? check : ""), Page(0)->GetWidget(1)->GetHandle());
}

// The workbench's settings sheet as a window: a tab a page, each Tcl page's own window with the
// controls its script made inside its tab, the OK button as the scripts set it, and the pages'
// windows still the pages' own when the sheet goes.
TEST_F(TclPages, TheSettingsSheetShowsThePagesOwnWindows) {
  // Must be set before the sheet opens, since opening builds the first page.
  Set("::disable", "1");
  mrv::test::ScratchDir scratch{"mvplugin_settings_window"};
  plat::SettingsStore store("", scratch / "user.ini");
  winkit::Profile profile(store);
  auto app = std::make_unique<winkit::Application>("Workbench", dialogs, profile,
                                                   winkit::test::WidgetEnv::Get().Fonts(),
                                                   winkit::test::WidgetEnv::Get().Metrics());
  // The bench gets a plain pointer while the test owns the application, so the pointer is taken
  // back at the end before the application is destroyed.
  bench().SetWindowApplication(app.get());
  std::string error;
  std::unique_ptr<benchhost::CSheet> sheet =
      benchhost::CSheet::Open(bench(), benchhost::CSheet::Kind::kSettings, error);
  ASSERT_NE(sheet, nullptr) << error;
  // Asks through the sheet on each call, so it shows a window built since the last one. It can be
  // used only while the sheet exists.
  const auto Own = [&sheet](int index) { return sheet->PageAt(index)->GetPage()->GetOwnWindow(); };
  QWidget* window = sheet->Window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  auto* tabs = window->findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0).toStdString(), "Page First");
  EXPECT_EQ(tabs->tabText(1).toStdString(), "Page Second");
  // The first page's script built its controls in its own window, shown in the first tab.
  QWidget* own = Own(0);
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(tabs->widget(0)->isAncestorOf(own));
  EXPECT_TRUE(own->isVisible());
  QLabel* label = nullptr;
  for (QLabel* candidate : own->findChildren<QLabel*>())
    if (candidate->text() == "Options of first") label = candidate;
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->isVisible());
  // DisableButton 1 in the build: OK is grayed and the second tab is refused.
  QPushButton* ok = nullptr;
  for (QPushButton* button : window->findChildren<QPushButton*>())
    if (button->text() == "OK") ok = button;
  ASSERT_NE(ok, nullptr);
  EXPECT_FALSE(ok->isEnabled());
  EXPECT_NE(sheet->Dump().find("  OK disabled\n"), std::string::npos) << sheet->Dump();
  // The tab widget is asked for index 1 and must stand at 0 afterwards, as the sheet turns the
  // change back.
  tabs->setCurrentIndex(1);
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(Own(1), nullptr);  // never built
  // Enabled again, the user goes on to the second page and confirms.
  ASSERT_EQ(EvalInBuildInterp("DisableButton 0"), 1);
  QCoreApplication::processEvents();
  tabs->setCurrentIndex(1);
  EXPECT_EQ(tabs->currentIndex(), 1);
  ASSERT_NE(Own(1), nullptr);
  EXPECT_TRUE(tabs->widget(1)->isAncestorOf(Own(1)));
  const std::string dump = sheet->Dump();
  EXPECT_NE(dump.find("*page 1 1050 \"Page Second\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("  label \"Options of second\" at "), std::string::npos) << dump;
  EXPECT_NE(dump.find("  check box \"Verbose\" at "), std::string::npos) << dump;
  Calls();
  ok->click();
  EXPECT_FALSE(window->isVisible());
  // Only the page showing is validated on OK, as the first one was validated when the user left
  // it, and that record was dropped above. Both built pages then finish, in page order.
  EXPECT_EQ(Calls(), (Seq{"second validate", "first finish", "second finish"}));
  // The pages live on with their windows, outside the sheet's, until the last reference.
  IStdPage* first = sheet->PageAt(0);
  // This reference keeps the page alive when the sheet drops its own. Qt deletes child windows
  // with their parent, so the page's window must have left the sheet's window by then, which the
  // null parent shows.
  first->AddRef();
  sheet.reset();
  EXPECT_EQ(first->GetPage()->GetOwnWindow()->parentWidget(), nullptr);
  first->Release();
  bench().SetWindowApplication(nullptr);
  app.reset();
  // Objects marked with deleteLater wait for an event loop. Sending the deferred deletes now keeps
  // them from reaching into the tests that follow.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
