// The viewer's main frame as a user drives it: started on an analysed project through the
// program's own start-up, shown, and sent its commands through the menus and bars on Qt's event
// loop, up to File > Exit and a second start on the workspace saved on the way.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "mvdata/apibase.h"
#include "mvshell/app.h"
#include "mvshell/call_graph_view.h"
#include "mvshell/control_palette.h"
#include "mvshell/environment.h"
#include "mvshell/main_frame.h"
#include "mvshell/message_bar.h"
#include "mvshell/splitter.h"
#include "mvviews/component_list.h"
#include "mvviews/domain_graph_views.h"
#include "mvviews/session.h"
#include "nubbase/format.h"
#include "platform/process.h"
#include "real_code_session.h"
#include "shell_env.h"
#include "winkit/print.h"
#include "winkit/qt_dc.h"

namespace mvshell_test {
namespace {

constexpr uint32_t kCmdExit = 57665;
constexpr uint32_t kCmdSaveAs = 57604;
constexpr uint32_t kCmdDomainWindow = 32774;
constexpr uint32_t kCmdSplit = 57653;
constexpr uint32_t kCmdHelpIndex = 57666;
constexpr uint32_t kCmdComponentList = 32811;
constexpr uint32_t kCmdAverageKiviat = 32813;
constexpr uint32_t kCmdCriterionDistribution = 32815;
constexpr uint32_t kToolbars[] = {59392, 59425, 59426, 59430};

// An outside program run without output.
plat::SpawnOptions Quiet() {
  plat::SpawnOptions o;
  o.stdoutFile = "/dev/null";
  o.stderrFile = "/dev/null";
  return o;
}

// The menu bar's item that sends a command, as a user finds it (the popups are filled first, as
// opening them does).
QAction* MenuItem(winkit::MdiFrame& frame, uint32_t id) {
  for (QAction* top : frame.menuBar()->actions()) {
    QMenu* popup = top->menu();
    if (!popup) continue;
    frame.UpdateMenuItems(*popup);
    for (QAction* item : popup->actions())
      if (item->property("winkitId").toUInt() == id) return item;
  }
  return nullptr;
}

// Chooses a menu item: false when the user cannot (no such item, or grayed).
bool Choose(winkit::MdiFrame& frame, uint32_t id) {
  QAction* item = MenuItem(frame, id);
  if (!item || !item->isEnabled()) return false;
  item->trigger();
  Pump();
  return true;
}

// A drag of the left button on a widget, as the mouse makes it.
void Drag(QWidget& widget, QPoint from, QPoint to) {
  const auto send = [&widget](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  send(QEvent::MouseMove, to, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, to, Qt::NoButton);
  Pump();
}

// A control fills its bar with the margins the bar gives it (right and bottom: the sum of both).
void ExpectFills(const QWidget& control, const QWidget& content, int marginX, int marginY) {
  EXPECT_GE(control.width(), content.width() - marginX - 1) << "content " << content.width();
  EXPECT_GE(control.height(), content.height() - marginY - 1) << "content " << content.height();
  EXPECT_LE(control.geometry().right(), content.width());
  EXPECT_LE(control.geometry().bottom(), content.height());
}

// Every toolbar button shows its picture and none has gone into an overflow menu.
void ExpectToolbarsWhole(winkit::MdiFrame& frame) {
  for (const uint32_t id : kToolbars) {
    auto* bar = dynamic_cast<winkit::ToolBar*>(frame.FindControlBar(id));
    ASSERT_NE(bar, nullptr) << id;
    for (QAction* button : bar->Tools().actions()) {
      if (button->isSeparator()) continue;
      QWidget* shown = bar->Tools().widgetForAction(button);
      ASSERT_NE(shown, nullptr) << id << " " << button->text().toStdString();
      EXPECT_TRUE(shown->isVisible()) << id << " " << button->text().toStdString();
      EXPECT_FALSE(button->icon().isNull()) << id << " " << button->text().toStdString();
    }
  }
}

// Every labelled button of the Control Center's pages, each page's tab chosen in turn, shows its
// text whole: its width holds the text by the font's metrics with the mark or frame the style
// draws around it, and the Control Center holds the button.
void ExpectPageButtonsWhole(const QWidget& center) {
  auto* tabs = center.findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  int buttons = 0;
  for (int tab = 0; tab < tabs->count(); ++tab) {
    tabs->setCurrentIndex(tab);
    Pump();
    for (const QAbstractButton* button : center.findChildren<QAbstractButton*>()) {
      if (button->text().isEmpty() || !button->isVisible()) continue;
      ++buttons;
      EXPECT_GE(button->width(), button->sizeHint().width())
          << tabs->tabText(tab).toStdString() << ": " << button->text().toStdString();
      EXPECT_TRUE(
          center.rect().contains(QRect(button->mapTo(&center, QPoint(0, 0)), button->size())))
          << tabs->tabText(tab).toStdString() << ": " << button->text().toStdString() << " cut off";
    }
  }
  tabs->setCurrentIndex(0);
  Pump();
  EXPECT_GT(buttons, tabs->count());
}

// A floating bar leaves a window's title bar, where its buttons are, uncovered.
void ExpectTitleFree(const QMdiSubWindow* window, const QWidget& bar) {
  ASSERT_NE(window, nullptr);
  const int height = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
  const QRect title(window->mapToGlobal(QPoint(0, 0)), QSize(window->width(), height));
  EXPECT_FALSE(bar.frameGeometry().intersects(title))
      << window->windowTitle().toStdString() << ": title " << title.left() << ".." << title.right()
      << ", the bar from " << bar.frameGeometry().left();
}

// Paints a view as its window does and checks every clipped label on the way: one wider than its
// box starts at the box's left edge, any other fits the box.
class LabelCheckingDC : public winkit::QtDC {
 public:
  using QtDC::QtDC;
  int labels = 0;
  std::vector<std::string> wrong;

 protected:
  void On(const winkit::ExtTextOutArgs& a) override {
    if ((a.options & winkit::kEtoClipped) && a.clip.right > a.clip.left) {
      ++labels;
      const winkit::Size extent = GetTextExtent(a.text);
      const int64_t box = a.clip.Width();
      const bool left = (State().textAlign & winkit::kTaCenter) == winkit::kTaLeft;
      const bool fine = extent.cx > box ? left && a.pt.x == a.clip.left
                                        : (left ? a.pt.x + extent.cx <= a.clip.right
                                                : a.pt.x - extent.cx / 2 >= a.clip.left - 1 &&
                                                      a.pt.x + extent.cx / 2 <= a.clip.right + 1);
      if (!fine) wrong.push_back(a.text);
    }
    QtDC::On(a);
  }
};

// The examples/ project analysed once; the application is made by the program's start-up.
class FrameJourney : public ExamplesSession {
 protected:
  void SetUp() override {
    if (project_.empty()) GTEST_SKIP() << "the analyzer is not installed";
    CMvApiBase::m_BinPath =
        SPathName(nub::FromUtf8(std::string(MRV_INSTALL_DIR) + "/bin/x").c_str());
  }

  // The program's start-up on its command line; the main frame shown 1600 pixels wide.
  mvshell::CMrvMainFrame& Start(const std::vector<std::string>& args) {
    MakeApp(false);
    app_->sessionSetup = [](mvshell::CEnvironment& env) { mvviews::InstallResultViews(env); };
    EXPECT_EQ(app_->InitInstance(args), mvshell::StartResult::kRunning);
    auto* frame = dynamic_cast<mvshell::CMrvMainFrame*>(app_->MainFrame());
    EXPECT_NE(frame, nullptr);
    // Sized first, as a window opens at its size: the windows opened with it are placed in it.
    frame->resize(1600, 1000);
    frame->showNormal();
    app_->EnableIdleProcessing();
    Pump();
    return *frame;
  }
  // File > Exit on the running event loop; the loop ends when the main window has gone.
  int Exit(mvshell::CMrvMainFrame& frame) {
    bool chosen = false;
    bool ended = true;
    QTimer::singleShot(0, &frame, [&] { chosen = Choose(frame, kCmdExit); });
    // A loop that the closed window does not end fails the test rather than hanging it.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&ended] {
      ended = false;
      QApplication::quit();
    });
    guard.start(60000);
    QApplication::exec();
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(ended) << "the event loop went on after Exit";
    EXPECT_FALSE(frame.isVisible());
    return app_->ExitInstance();
  }
  std::optional<std::string> Profile(const std::string& section, const std::string& entry) {
    return profile_->GetString(std::string(mvshell::CViewerApp::kProfileKey) + "\\" + section,
                               entry);
  }
};

TEST_F(FrameJourney, AUserReadsArrangesPrintsSavesAndExits) {
  mvshell::CMrvMainFrame& frame = Start({project_});
  const std::vector<mvshell::CMrvDocument*> workspaces =
      app_->GetEnvironment()->GetWorkspaceDocuments();
  ASSERT_EQ(workspaces.size(), 1u);
  mvshell::CMrvDocument& workspace = *workspaces.front();
  // The project names the main window; the active window's document follows it.
  EXPECT_EQ(frame.windowTitle().toStdString(), frame.GetTitle() + " - " + workspace.GetTitle());
  EXPECT_NE(frame.GetTitle().find(" - Morvane Viewer"), std::string::npos);

  // The floating Control Center stands below the menu bar and the toolbars.
  winkit::ControlBar* center = frame.FindControlBar(59429);
  ASSERT_NE(center, nullptr);
  EXPECT_TRUE(center->isFloating());
  EXPECT_GE(center->frameGeometry().top(), frame.MdiArea().mapToGlobal(QPoint(0, 0)).y());
  // It leaves the workspace window's title bar, with its buttons, free.
  ExpectTitleFree(frame.MdiArea().activeSubWindow(), *center);

  ExpectToolbarsWhole(frame);

  // The palette's tree and the Messages list fill their docked bars, also once the palette has
  // been dragged wider by its edge.
  mvshell::CControlPalette* palette = frame.GetControlPalette();
  ASSERT_NE(palette, nullptr);
  QWidget& paletteContent = *palette->widget();
  const QWidget& tree = palette->ElementTree().Tree();
  EXPECT_GT(palette->ElementTree().Tree().topLevelItemCount(), 0);
  ExpectFills(tree, paletteContent, 20, 45);
  // Every name shows whole without scrolling sideways: indentation, mark and text by the font's
  // metrics end inside the tree.
  const winkit::TreeCtrl& widget = palette->ElementTree().Tree();
  for (int row = 0; row < widget.topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = widget.topLevelItem(row);
    const int ends = widget.visualItemRect(item).left() + widget.iconSize().width() +
                     widget.fontMetrics().horizontalAdvance(item->text(0));
    EXPECT_LE(ends, widget.viewport()->width()) << item->text(0).toStdString();
  }
  const int before = paletteContent.width();
  const QPoint edge(paletteContent.width() - 3, paletteContent.height() / 2);
  Drag(paletteContent, edge, edge + QPoint(150, 0));
  EXPECT_GT(paletteContent.width(), before + 100);
  ExpectFills(tree, paletteContent, 20, 45);
  mvshell::CMessageBar* messages = frame.GetMessageBar();
  ASSERT_NE(messages, nullptr);
  ExpectFills(messages->ListBox().List(), *messages->widget(), 20, 20);

  // List views print: the preview shows pages, Print writes them to a PDF file.
  int previewPages = 0;
  bool previewPainted = false;
  winkit::Answer preview;
  preview.steps = [&] {
    auto* shown = dynamic_cast<winkit::PrintPreviewDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(shown, nullptr);
    previewPages = static_cast<int>(shown->PageCount());
    if (previewPages > 0) {
      const QImage& page = shown->PageImage(0);
      for (int y = 0; y < page.height() && !previewPainted; y += 4)
        for (int x = 0; x < page.width() && !previewPainted; x += 4)
          previewPainted = qGray(page.pixel(x, y)) < 128;
    }
    shown->CloseButton()->click();
  };
  dialogs_.Expect(winkit::QuestionKind::kModal, "Print Preview", preview);
  EXPECT_TRUE(Choose(frame, winkit::kIdFilePrintPreview));
  EXPECT_GT(previewPages, 0);
  EXPECT_TRUE(previewPainted);
  const std::string listPdf = scratch_ / "list.pdf";
  dialogs_.Expect(winkit::QuestionKind::kSaveFile, "Print to File", winkit::Answer::Path(listPdf));
  EXPECT_TRUE(Choose(frame, winkit::kIdFilePrint));
  EXPECT_EQ(mrv::test::ReadFile(listPdf).substr(0, 5), "%PDF-");
  // Read back by an outside reader when there is one: the table's names and the page footer.
  const plat::ProcessStatus read =
      plat::RunProcess({"pdftotext", "-raw", listPdf, scratch_ / "list.txt"}, Quiet());
  if (read.started) {
    ASSERT_TRUE(read.Ok());
    const std::string text = mrv::test::ReadFile(scratch_ / "list.txt");
    EXPECT_NE(text.find("Morvane Viewer"), std::string::npos);
    EXPECT_NE(text.find("main/main"), std::string::npos) << text.substr(0, 400);
  }

  // The call graph: every label fits its box or starts at its left edge; it prints too.
  EXPECT_TRUE(Choose(frame, mvshell::CMrvChildFrame::kCommandCallGraph));
  auto* graph = dynamic_cast<mvshell::CCallGraphView*>(app_->GetActiveChildView());
  ASSERT_NE(graph, nullptr);
  {
    QImage picture(graph->size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    LabelCheckingDC dc(picture, winkit::QtDC::InfoOf(picture), app_->Fonts(), app_->Metrics());
    graph->OnPrepareDC(dc, nullptr);
    graph->OnDraw(dc);
    EXPECT_GT(dc.labels, 0);
    EXPECT_TRUE(dc.wrong.empty()) << dc.wrong.size() << " labels, the first " << dc.wrong.front();
  }
  const std::string graphPdf = scratch_ / "graph.pdf";
  dialogs_.Expect(winkit::QuestionKind::kSaveFile, "Print to File", winkit::Answer::Path(graphPdf));
  EXPECT_TRUE(Choose(frame, winkit::kIdFilePrint));
  EXPECT_EQ(mrv::test::ReadFile(graphPdf).substr(0, 5), "%PDF-");

  // The Control Center's pages of the list and of the graph show their buttons' texts whole.
  for (const uint32_t view : {kCmdComponentList, mvshell::CMrvChildFrame::kCommandCallGraph}) {
    EXPECT_TRUE(Choose(frame, view));
    Pump();
    ExpectPageButtonsWhole(*center);
  }

  // The Selector bar shows the quality item of the view whole: each list's current name fits its
  // text field by the font's metrics, and every toolbar button still shows.
  for (const uint32_t view : {kCmdAverageKiviat, kCmdCriterionDistribution}) {
    EXPECT_TRUE(Choose(frame, view));
    Pump();
    mvshell::CSelectorBar* selector = frame.GetSelectorBar();
    ASSERT_NE(selector, nullptr);
    int shown = 0;
    for (const QComboBox* list : {selector->ItemList(), selector->CategoryList()}) {
      ASSERT_NE(list, nullptr);
      if (list->currentText().isEmpty()) continue;
      ++shown;
      QStyleOptionComboBox option;
      option.initFrom(list);
      const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                        QStyle::SC_ComboBoxEditField, list);
      EXPECT_LE(list->fontMetrics().horizontalAdvance(list->currentText()), field.width())
          << view << " " << list->currentText().toStdString();
      EXPECT_LE(list->geometry().right(), selector->widget()->width());
    }
    EXPECT_GT(shown, 0) << view;
    ExpectToolbarsWhole(frame);
  }

  // A second window on the workspace; cascade, tile, split.
  EXPECT_TRUE(Choose(frame, kCmdDomainWindow));
  ExpectTitleFree(frame.MdiArea().activeSubWindow(), *center);
  const QList<QMdiSubWindow*> windows = frame.MdiArea().subWindowList();
  ASSERT_EQ(windows.size(), 2);
  EXPECT_TRUE(Choose(frame, winkit::kIdWindowCascade));
  EXPECT_NE(windows[0]->pos(), windows[1]->pos());
  EXPECT_TRUE(Choose(frame, winkit::kIdWindowTileHorz));
  EXPECT_EQ(windows[0]->width(), windows[1]->width());
  EXPECT_FALSE(windows[0]->geometry().intersects(windows[1]->geometry()));
  EXPECT_NE(windows[0]->y(), windows[1]->y());
  EXPECT_TRUE(Choose(frame, winkit::kIdWindowTileVert));
  EXPECT_FALSE(windows[0]->geometry().intersects(windows[1]->geometry()));
  EXPECT_NE(windows[0]->x(), windows[1]->x());
  auto* child = dynamic_cast<mvshell::CMrvChildFrame*>(frame.MDIGetActive());
  ASSERT_NE(child, nullptr);
  ASSERT_NE(child->GetSplitter(), nullptr);
  EXPECT_TRUE(Choose(frame, kCmdSplit));
  EXPECT_EQ(child->GetSplitter()->ColumnCount(), 2);

  // Help without a help viewer says that none is installed.
  dialogs_.Expect(winkit::QuestionKind::kMessage, "Morvane Viewer",
                  winkit::Answer::Button(winkit::kIdOk));
  EXPECT_TRUE(Choose(frame, kCmdHelpIndex));
  ASSERT_FALSE(dialogs_.Asked().empty());
  EXPECT_NE(dialogs_.Asked().back().text.find("No help is installed"), std::string::npos);

  // The workspace saved under a name the user gives; File > Exit ends with the recent project
  // list written.
  const std::string saved = scratch_ / "journey.mws";
  dialogs_.Expect(winkit::QuestionKind::kSaveFile, "Save As", winkit::Answer::Path(saved));
  EXPECT_TRUE(Choose(frame, kCmdSaveAs));
  EXPECT_TRUE(std::filesystem::exists(saved));
  EXPECT_EQ(Exit(frame), 0);
  app_.reset();
  EXPECT_EQ(Profile("Recent Project List", "Project1"), project_);
  EXPECT_TRUE(dialogs_.Finished());
  EXPECT_TRUE(unexpected_.empty()) << unexpected_.front();

  // Started again on the saved workspace: its window opens on it.
  mvshell::CMrvMainFrame& again = Start({saved});
  const std::vector<mvshell::CMrvDocument*> reopened =
      app_->GetEnvironment()->GetWorkspaceDocuments();
  ASSERT_EQ(reopened.size(), 1u);
  EXPECT_EQ(reopened.front()->GetPathName(), saved);
  EXPECT_EQ(Exit(again), 0);
}

}  // namespace
}  // namespace mvshell_test
