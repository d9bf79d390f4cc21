// The checker as a user drives it, on the shown main frame with the real event loop: the sample
// project analysed and instrumented by mrv_c -cond -inst inside its source folder (the archives
// name the sources without that folder), a new dynamic file, Go twice, Reset Test and Go again,
// then the Application, a function, a test and a source opened from the project bar; each view's
// rows against the project, the Tests tree against the tests Go made, every child window's size
// and every list header's text against the font's metrics.
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMdiArea>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cover/decision_view.h"
#include "cover/list_view.h"
#include "cover/main_frame.h"
#include "cover/mcdc_frame.h"
#include "cover/messages_bar.h"
#include "cover/project_bar.h"
#include "cover/res_view.h"
#include "cover/rex_view.h"
#include "cover/source_view.h"
#include "cover_fixture.h"
#include "instrumented.h"
#include "mvdata/component.h"
#include "mvdata/dynamicfile.h"
#include "mvdata/project.h"
#include "mvdata/sourcefile.h"
#include "mvdata/statementexec.h"
#include "mvdata/test.h"
#include "winkit/controls.h"
#include "winkit/document.h"
#include "winkit/frame.h"
#include "winkit/print.h"
#include "winkit/recording.h"
#include "winkit/test_env.h"

namespace {

namespace fs = std::filesystem;
using winkit::kTreeRoot;
using winkit::TreeCtrl;
using winkit::TreeItem;

constexpr uint32_t kCmdResetTest = 32780;

class Journey : public mrv::test::CoverFixture {
 protected:
  void SetUp() override {
    CoverFixture::SetUp();
    std::string missing;
    const fs::path analyzer = mrv::test::InstrumentingAnalyzer(missing);
    if (analyzer.empty()) GTEST_SKIP() << missing;
    const std::string extra =
        "prop 1 0 \"@MRV:STATE_test\" \"ok\"\n"
        "prop 1 0 \"@MRV:EXE_FILE\" \"" +
        (scratch_ / "src/inst") +
        "\"\n"
        "prop 1 0 \"@MRV:WORKING_DIR\" \"" +
        scratch_.Path().string() + "\"\n";
    ASSERT_TRUE(mrv::test::BuildInstrumented(mrv::test::SampleProgram({""}), scratch_, analyzer,
                                             "audit test", extra));
    profile_ = std::make_unique<winkit::Profile>(*settings_);
    auto& env = winkit::test::WidgetEnv::Get();
    windows_ = std::make_unique<CCoverWinApp>("Coverwise", dialogs_, *profile_, env.Fonts(),
                                              env.Metrics());
    windows_->profileKey = kCoverProfileKey;
    auto made =
        std::make_unique<CMainFrame>(*windows_, (fs::path(MRV_INSTALL_DIR) / "bin").string());
    frame_ = made.get();
    windows_->SetMainFrame(std::move(made));
    app_ = std::make_unique<CCoverApp>(*frame_, *settings_,
                                       (fs::path(MRV_INSTALL_DIR) / "bin" / "mvcover").string());
    frame_->Attach(*app_);
    ASSERT_TRUE(app_->InitInstance({scratch_ / "demo.wkp"}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
    Pump();
  }
  void TearDown() override {
    if (app_) app_->ExitInstance();
    windows_.reset();
    app_.reset();
    CoverFixture::TearDown();
  }

  static void Pump() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  CProjectBar& Bar() { return *frame_->GetProjectBar(); }
  TreeCtrl& Tests() { return *Bar().TestsTree(); }
  TreeCtrl& Components() { return *Bar().ComponentsTree(); }
  std::vector<TreeItem> Children(TreeCtrl& tree, TreeItem parent) {
    std::vector<TreeItem> items;
    for (TreeItem i = tree.FirstChild(parent); i != kTreeRoot; i = tree.NextSibling(i))
      items.push_back(i);
    return items;
  }
  std::vector<std::string> Texts(TreeCtrl& tree, TreeItem parent) {
    std::vector<std::string> texts;
    for (TreeItem i : Children(tree, parent)) texts.push_back(tree.ItemText(i));
    return texts;
  }
  // The tab of the tree shown, as a click on it shows it.
  void ShowTab(int tab) {
    QTabBar& tabs = Bar().TabControl()->Tabs();
    QTest::mouseClick(&tabs, Qt::LeftButton, Qt::NoModifier, tabs.tabRect(tab).center());
    Pump();
    ASSERT_EQ(Bar().TabControl()->CurSel(), tab);
  }
  // A click on the item, then (open) a double click, where the tree shows it.
  void ClickItem(TreeCtrl& tree, TreeItem item, bool open = false) {
    ASSERT_TRUE(tree.isVisible());
    tree.setFocus();
    ASSERT_TRUE(tree.SelectItem(item));
    Pump();
    if (!open) return;
    QPoint at;
    for (int y = 0; y < tree.viewport()->height(); ++y) {
      if (QTreeWidgetItem* row = tree.itemAt(tree.viewport()->width() / 4, y);
          row && row->text(0).toStdString() == tree.ItemText(item)) {
        at = tree.visualItemRect(row).center();
        break;
      }
    }
    ASSERT_FALSE(at.isNull()) << tree.ItemText(item) << " not shown";
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    Pump();
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(frame_, static_cast<Qt::Key>(key), modifiers);
    Pump();
  }
  void WaitForTheRun() {
    for (int i = 0; i < 3000 && (app_->IsRunning() || app_->QueuedChunks() > 0); ++i) {
      QApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(app_->IsRunning());
    app_->JoinWorkers();
    Pump();
  }
  // The view of the active child window.
  template <class V>
  V* ActiveView() {
    winkit::ChildFrame* child = frame_->MDIGetActive();
    return child ? dynamic_cast<V*>(child->GetActiveView()) : nullptr;
  }
  int ChildWindows() const {
    int n = 0;
    for (QMdiSubWindow* w : frame_->findChildren<QMdiSubWindow*>())
      if (w->isVisible()) ++n;
    return n;
  }
  // Every shown child window at least 400 x 300; every header text of every list whole.
  void ExpectWindowsReadable() {
    for (QMdiSubWindow* w : frame_->findChildren<QMdiSubWindow*>()) {
      if (!w->isVisible()) continue;
      EXPECT_GE(w->width(), 400) << w->windowTitle().toStdString();
      EXPECT_GE(w->height(), 300) << w->windowTitle().toStdString();
      for (winkit::ReportList* list : w->findChildren<winkit::ReportList*>()) {
        const QFontMetrics metrics(list->header()->font());
        const int margins = 2 * list->style()->pixelMetric(QStyle::PM_HeaderMargin);
        for (int c = 0; c < list->ColumnCount(); ++c) {
          const std::string text = list->ColumnText(c);
          EXPECT_GE(list->columnWidth(c),
                    metrics.horizontalAdvance(QString::fromStdString(text)) + margins)
              << w->windowTitle().toStdString() << ": " << text;
        }
      }
    }
  }

  winkit::ScriptedDialogDriver dialogs_{[](const std::string&) {}};
  std::unique_ptr<winkit::Profile> profile_;
  std::unique_ptr<CCoverWinApp> windows_;
  std::unique_ptr<CCoverApp> app_;
  CMainFrame* frame_ = nullptr;
};

TEST_F(Journey, RunsResetsAndOpensEveryViewFromTheTree) {
  CMvProject* project = app_->GetProject();
  ASSERT_NE(project, nullptr);
  EXPECT_TRUE(frame_->isVisible());
  // The messages pane's list fills its bar, docked across the frame.
  const CMessagesBar& messages = *frame_->Messages();
  EXPECT_EQ(messages.ListBox().List().geometry(), messages.Form()->rect());
  EXPECT_GT(messages.Form()->width(), frame_->width() / 2);
  EXPECT_GE(messages.Form()->height(), messages.Form()->minimumHeight());
  EXPECT_GT(messages.Form()->height(), 40);
  // Every tab of the project bar whole, none behind the strip's scroll buttons.
  const QTabBar& strip = Bar().TabControl()->Tabs();
  for (int i = 0; i < strip.count(); ++i) {
    EXPECT_TRUE(strip.rect().contains(strip.tabRect(i))) << strip.tabText(i).toStdString();
    EXPECT_GE(strip.tabRect(i).width(),
              QFontMetrics(strip.font()).horizontalAdvance(strip.tabText(i)));
  }

  // File > New: a dynamic file, shown in the Tests tree; chosen there, Go runs twice.
  windows_->SendCommand(kCmdNew);
  Pump();
  ShowTab(CProjectBar::kTestsTab);
  const TreeItem suite = Tests().FirstChild(kTreeRoot);
  ASSERT_EQ(Children(Tests(), suite).size(), 1u);
  const TreeItem file = Children(Tests(), suite).front();
  auto* dynamicFile = dynamic_cast<CMvDynamicFile*>(Bar().ItemObject(Tests(), file));
  ASSERT_NE(dynamicFile, nullptr);
  ClickItem(Tests(), file);
  ASSERT_TRUE(app_->CanGo());
  Key(Qt::Key_F5);
  WaitForTheRun();
  Key(Qt::Key_F5, Qt::ControlModifier);
  WaitForTheRun();
  ASSERT_EQ(dynamicFile->GetTestCount(), 2);
  EXPECT_EQ(Texts(Tests(), file), (std::vector<std::string>{"TEST_1", "TEST_2"}));
  MvPosition p = dynamicFile->GetFirstTestPosition();
  CMvTest* first = dynamicFile->GetNextTest(p);
  CMvTest* second = dynamicFile->GetNextTest(p);
  const int executed = first->GetExecDDP();
  EXPECT_GT(executed, 0);
  EXPECT_EQ(second->GetExecDDP(), executed);

  // Reset Test on the first, then Go again: it runs anew, into records of its own.
  ClickItem(Tests(), Children(Tests(), file).front());
  ASSERT_EQ(app_->Selection(), std::vector<CMvMapObject*>{first});
  EXPECT_TRUE(windows_->QueryState(kCmdResetTest).enabled);
  windows_->SendCommand(kCmdResetTest);
  Pump();
  EXPECT_EQ(first->execStatus, -1);
  EXPECT_EQ(first->GetExecDDP(), 0);
  Key(Qt::Key_F5);
  WaitForTheRun();
  EXPECT_EQ(first->execStatus, 0);
  EXPECT_EQ(first->GetExecDDP(), executed);
  EXPECT_EQ(Texts(Tests(), file), (std::vector<std::string>{"TEST_1", "TEST_2"}));

  // The Application from the Components tree: every function of the project, once.
  ShowTab(CProjectBar::kComponentsTab);
  const TreeItem application = Components().FirstChild(kTreeRoot);
  int functions = 0;  // those of the project's source files, not the library's it calls
  for (MvPosition f = project->GetFirstComponentPosition(); f;)
    if (CMvComponent* c = project->GetNextComponent(f);
        c->IsFctComponent() && static_cast<CMvFctComponent*>(c)->GetSourceFile())
      ++functions;
  ClickItem(Components(), application, true);
  auto* components = ActiveView<CResView>();
  ASSERT_NE(components, nullptr);
  EXPECT_EQ(components->GetDocument()->GetTitle(), "Component [Full Application]");
  EXPECT_EQ(components->GetListCtrl().ItemCount(), functions);
  // Printed without a printer: the pages, as the preview makes them, go to a PDF file.
  if (QPrinter().printerName().isEmpty()) {
    const std::string pdf = scratch_ / "application.pdf";
    dialogs_.Expect(winkit::QuestionKind::kSaveFile, "Print to File", winkit::Answer::Path(pdf));
    windows_->SendCommand(kCommandFilePrint);
    const std::string bytes = mrv::test::ReadFile(pdf);
    size_t pages = 0;
    for (size_t at = bytes.find("/Type /Page"); at != std::string::npos;
         at = bytes.find("/Type /Page", at + 1))
      if (bytes.compare(at, 12, "/Type /Pages") != 0) ++pages;
    EXPECT_GT(pages, 0u);
    EXPECT_EQ(pages, components->PrintPreview().size());
  }
  // File > Print Preview: the pages in a window over the frame, until Close.
  const std::vector<winkit::PreviewPage> made = components->PrintPreview();
  const size_t previewPages = made.size();
  // The first page names the project's file and the functions in the first column.
  ASSERT_FALSE(made.empty());
  const std::string drawn = winkit::DumpCalls(made.front().calls);
  EXPECT_NE(drawn.find(" : " + (scratch_ / "demo.wkp") + "\""), std::string::npos) << drawn;
  for (int row = 0; row < components->GetListCtrl().ItemCount(); ++row) {
    const std::string name = components->GetListCtrl().ItemText(row, 0);
    EXPECT_NE(drawn.find("\"" + name + "\""), std::string::npos) << name;
  }
  windows_->SendCommand(kCommandFilePrintPreview);
  Pump();
  QPointer<winkit::PreviewWindow> preview;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = dynamic_cast<winkit::PreviewWindow*>(w); p && p->isVisible()) preview = p;
  ASSERT_FALSE(preview.isNull());
  EXPECT_EQ(static_cast<size_t>(preview->PageCount()), previewPages);
  EXPECT_GE(preview->PageRect(0).height(), 300);
  QTest::mouseClick(&preview->CloseButton(), Qt::LeftButton);
  Pump();
  EXPECT_TRUE(preview.isNull());
  // Asked again, the same window comes back.
  const int windows = ChildWindows();
  ClickItem(Components(), application, true);
  EXPECT_EQ(ActiveView<CResView>(), components);
  EXPECT_EQ(ChildWindows(), windows);

  // A function: the tests that ran it.
  const TreeItem source = Components().FirstChild(application);
  ASSERT_NE(source, kTreeRoot);
  TreeItem mainItem = kTreeRoot;
  for (TreeItem s : Children(Components(), application))
    for (TreeItem f : Children(Components(), s))
      if (Components().ItemText(f) == "main/main") mainItem = f;
  ASSERT_NE(mainItem, kTreeRoot) << [&] {
    std::string all;
    for (TreeItem s : Children(Components(), application)) {
      all += Components().ItemText(s) + ":";
      for (const std::string& t : Texts(Components(), s)) all += " " + t;
      all += "\n";
    }
    return all;
  }();
  Components().Expand(Components().Parent(mainItem), true);
  ClickItem(Components(), mainItem, true);
  auto* tests = ActiveView<CRexView>();
  ASSERT_NE(tests, nullptr);
  EXPECT_EQ(tests->GetDocument()->GetTitle(), "Test [main/main]");
  EXPECT_EQ(tests->GetListCtrl().ItemCount(), 2);

  // A test: the functions it ran.
  ShowTab(CProjectBar::kTestsTab);
  ClickItem(Tests(), Children(Tests(), file).back(), true);
  auto* ran = ActiveView<CResView>();
  ASSERT_NE(ran, nullptr);
  EXPECT_EQ(ran->GetDocument()->GetTitle(), "Component [TEST_2]");
  int records = 0;
  for (MvPosition f = project->GetFirstComponentPosition(); f;) {
    CMvComponent* c = project->GetNextComponent(f);
    if (c->IsFctComponent() && static_cast<CMvFctComponent*>(c)->FindStatementExec(second))
      ++records;
  }
  EXPECT_GT(records, 0);
  EXPECT_EQ(ran->GetListCtrl().ItemCount(), records);

  // A source file: its functions; one of them opened there shows the file's text, which the
  // archive names without the source folder.
  ShowTab(CProjectBar::kComponentsTab);
  const TreeItem mainFile = Components().Parent(mainItem);
  ClickItem(Components(), mainFile, true);
  auto* fileList = ActiveView<CResView>();
  ASSERT_NE(fileList, nullptr);
  EXPECT_EQ(fileList->GetListCtrl().ItemCount(),
            static_cast<int>(Children(Components(), mainFile).size()));
  // A function chosen there, View > Source Code shows its file.
  winkit::ReportList& rows = fileList->GetListCtrl();
  rows.setFocus();
  QTest::mouseClick(rows.viewport(), Qt::LeftButton, Qt::NoModifier, rows.RowRect(0).center());
  Pump();
  ASSERT_EQ(app_->Selection().size(), 1u);
  EXPECT_TRUE(IsFunctionOrMethod(app_->Selection().front()));
  windows_->SendCommand(kCmdSourceCode);
  Pump();
  CSourceView* sourceView = nullptr;
  for (winkit::View* v : frame_->findChildren<winkit::View*>())
    if (auto* s = dynamic_cast<CSourceView*>(v)) sourceView = s;
  ASSERT_NE(sourceView, nullptr);
  const std::string name = Components().ItemText(mainFile);
  EXPECT_EQ(sourceView->GetText(), mrv::test::ReadFile(scratch_ / ("src/" + name))) << name;
  for (const std::string& line : frame_->Messages()->Lines())
    EXPECT_EQ(line.find("Unable to"), std::string::npos) << line;

  // The MC/DC window of the chosen function: both panes as wide as their columns ask.
  windows_->SendCommand(kCmdMcdcWindow);
  Pump();
  ASSERT_NE(frame_->mcdcFrame, nullptr);
  EXPECT_GE(frame_->mcdcFrame->GetExpBoolView()->width(),
            frame_->mcdcFrame->GetMcdcView()->width());

  ExpectWindowsReadable();
}

}  // namespace
