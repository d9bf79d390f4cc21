// The extension in the bench workbench's main frame as a user sees it: the menu bar of the
// extension's registrations, its entries grayed with their reasons, chosen by mouse or key; the
// output window docked along the bottom with the lines of its tabs.
#include <gtest/gtest.h>
#include <tcl.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "../fixture/benchproject.h"
#include "../fixture/tclvars.h"
#include "benchhost/outputbar.h"
#include "benchhost/panebar.h"
#include "benchhost/windows.h"
#include "benchhost/workbench.h"
#include "hostcommon/launcher.h"
#include "mrv_test/support.h"
#include "mvdata/component.h"
#include "mvdata/project.h"
#include "mvdata/sourcefile.h"
#include "mvplugin/wrappers.h"
#include "platform/settings.h"

namespace {

// One program, one main frame, one workbench with the extension (it starts once per process);
// the workbench shows its bars in the frame from the start, as benchhost does.
struct Shown {
  char name[32] = "mvplugin_window_tests";
  char* argv[2] = {name, nullptr};
  winkit::QtProgram program{1, argv};
  winkit::QtFonts fonts;
  winkit::QtFontMetrics metrics{fonts};
  mrv::test::ScratchDir scratch{"mvplugin_window"};
  plat::SettingsStore store{"", scratch / "user.ini"};
  winkit::Profile profile{store};
  benchhost::CWindows windows{fonts, metrics, profile};
  std::unique_ptr<benchhost::CWorkbench> bench;
};
Shown* g_shown = nullptr;

class ShownEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    g_shown = new Shown;
    g_shown->bench = std::make_unique<benchhost::CWorkbench>(MRV_INSTALL_DIR);
    g_shown->bench->SetWindowApplication(&g_shown->windows.App());
    std::string error;
    ASSERT_TRUE(
        g_shown->bench->LoadExtension(std::string(MRV_INSTALL_DIR) + "/lib/libmvplugin.so", error))
        << error;
    // The installation's scripts that show nothing run anyway and record their calls.
    Tcl_SetVar(g_shown->bench->GetInterp(), "::MorvaneRunRecordingScripts", "1", TCL_GLOBAL_ONLY);
  }
  void TearDown() override {
    g_shown->bench.reset();
    // The workbench's bar goes with its commands.
    EXPECT_TRUE(g_shown->windows.MainFrame().menuBar()->actions().isEmpty());
    delete g_shown;
    g_shown = nullptr;
  }
};
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ShownEnvironment);

class Frame : public ::testing::Test {
 protected:
  static benchhost::CWorkbench& bench() { return *g_shown->bench; }
  static winkit::MdiFrame& frame() { return g_shown->windows.MainFrame(); }
  // The bar's popup of that text as shown (mnemonics dropped), opened by the user.
  static QMenu* Open(const QString& title) {
    for (QAction* action : frame().menuBar()->actions()) {
      if (action->text().remove('&') != title || !action->menu()) continue;
      frame().menuBar()->setActiveAction(action);
      QCoreApplication::processEvents();
      return action->menu();
    }
    return nullptr;
  }
  // The frame's keys work while it is the active window.
  static void PressInFrame(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    frame().activateWindow();
    QCoreApplication::processEvents();
    QTest::keyClick(&frame(), key, modifiers);
    QCoreApplication::processEvents();
  }
  static QAction* Entry(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
      if (action->text().remove('&') == text) return action;
    return nullptr;
  }
  // The player's refresh after each scenario word: the state the window shows follows.
  void TearDown() override {
    frame().menuBar()->setActiveAction(nullptr);
    bench().Reset(0);
    bench().ShowMenuBar();
  }
};

TEST_F(Frame, MenuBarHoldsTheExtensionsEntriesGrayedWithTheirReasons) {
  QStringList titles;
  for (QAction* action : frame().menuBar()->actions()) titles << action->text();
  EXPECT_EQ(titles, QStringList({"&View", "&Browse"}));

  QMenu* browse = Open("Browse");
  ASSERT_NE(browse, nullptr);
  QStringList entries;
  for (QAction* action : browse->actions())
    if (!action->isSeparator()) entries << action->text().remove('&');
  EXPECT_EQ(entries, QStringList({"Metrics Dictionary", "Basic Metrics Values",
                                  "Select from properties...", "Quality", "Rule", "Test"}));
  // No project: the reports are grayed, the reason is the entry's tool tip.
  QAction* dictionary = Entry(*browse, "Metrics Dictionary");
  ASSERT_NE(dictionary, nullptr);
  EXPECT_FALSE(dictionary->isEnabled());
  EXPECT_EQ(dictionary->toolTip().toStdString(),
            bench().CommandReason(bench().FindCommand("Mrv", 32780)));
  EXPECT_FALSE(dictionary->toolTip().isEmpty());
  EXPECT_TRUE(browse->toolTipsVisible());
}

TEST_F(Frame, ChosenEntriesAndKeysRunTheirCommandsWhenEnabled) {
  auto* project = new CMvProject(SPathName(u"/prj/k.wkp"));
  auto* file = new CMvSourceFile(SPathName(u"/prj/a.c"), 0, u"", 10);
  project->LinkSourceFile(file);
  auto* application = new CMvApplication(u"application", 0, 0, 0, u"/prj/app", 0, u"");
  application->LinkProject(project);
  Tcl_Interp* interp = bench().GetInterp();
  TakeTclList(interp, "::MorvaneScriptCalls");

  // A file has no Kiviat graph: grayed with why; neither the entry nor its key runs it.
  bench().Select(MrvMapObjectModel::FromEntity(file), 1);
  bench().ShowMenuBar();
  QMenu* view = Open("View");
  ASSERT_NE(view, nullptr);
  QAction* kiviat = Entry(*view, "Kiviat graph");
  ASSERT_NE(kiviat, nullptr);
  EXPECT_FALSE(kiviat->isEnabled());
  EXPECT_EQ(kiviat->toolTip().toStdString(),
            "select one application, module, class, function, method or component");
  kiviat->trigger();
  frame().menuBar()->setActiveAction(nullptr);
  PressInFrame(Qt::Key_K, Qt::ControlModifier);
  EXPECT_TRUE(TakeTclList(interp, "::MorvaneScriptCalls").empty());

  // An application has one: the entry is enabled, its tip gone, and choosing it runs it.
  bench().Select(MrvMapObjectModel::FromEntity(application), 1);
  bench().ShowMenuBar();
  view = Open("View");
  ASSERT_NE(view, nullptr);
  kiviat = Entry(*view, "Kiviat graph");
  ASSERT_NE(kiviat, nullptr);
  EXPECT_TRUE(kiviat->isEnabled());
  EXPECT_TRUE(kiviat->toolTip().remove('&').startsWith("Kiviat graph"));
  QTest::keyClick(view, Qt::Key_K);
  QCoreApplication::processEvents();
  std::vector<std::string> calls = TakeTclList(interp, "::MorvaneScriptCalls");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].rfind("OnKiviat ", 0), 0u) << calls[0];
  // Its key runs it as well.
  PressInFrame(Qt::Key_K, Qt::ControlModifier);
  calls = TakeTclList(interp, "::MorvaneScriptCalls");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].rfind("OnKiviat ", 0), 0u) << calls[0];
  bench().Reset(0);
  delete project;
}

TEST_F(Frame, BuildLinesInTheOutputWindowsBuildTab) {
  auto* bar =
      static_cast<benchhost::COutputBar*>(frame().FindControlBar(benchhost::COutputBar::kId));
  ASSERT_NE(bar, nullptr);
  QCoreApplication::processEvents();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->Side(), winkit::DockSide::kBottom);
  EXPECT_EQ(bar->Tabs().ItemCount(), 1);

  mrv::test::ScratchDir dir("mvplugin_window_build");
  std::string error;
  ASSERT_TRUE(bench().OpenProject(
      WriteBenchProject(dir, "built",
                        {{"MRV:STATE", {"ok"}},
                         {"MRV:MODULES", {"audit"}},
                         {"MRV:LANGUAGE", {"c"}},
                         {"MRV:DATA_DIR", {"data"}},
                         {"MRV:TOOLS_DIR", {std::string(MRV_INSTALL_DIR) + "/bin"}}}),
      error))
      << error;
  bench().ShowMenuBar();
  // Build by its key, then the analyzer's lines in the Build tab, which is in front.
  PressInFrame(Qt::Key_F7, Qt::NoModifier);
  ASSERT_TRUE(CHostLoop::Instance().RunUntil(
      [] { return CProcessLauncher::GetRunningCount() == 0; }, std::chrono::seconds(120)));
  QCoreApplication::processEvents();
  const winkit::TabCtrl& tabs = bar->Tabs();
  ASSERT_EQ(tabs.ItemCount(), 2);
  EXPECT_EQ(tabs.ItemText(0), "Output");
  EXPECT_EQ(tabs.ItemText(1), "Build");
  EXPECT_EQ(tabs.CurSel(), 1);
  const winkit::ListBox& build = bar->List(1);
  EXPECT_TRUE(build.isVisible());
  EXPECT_FALSE(bar->List(0).isVisible());
  QStringList rows;
  for (int row = 0; row < build.count(); ++row) rows << build.item(row)->text();
  EXPECT_TRUE(rows.contains("Morvane Static Analysis 6.6.0.0 - C analyzer (mrv_c)"))
      << rows.join('\n').toStdString();
  EXPECT_TRUE(rows.filter(QRegularExpression("mrv_c\" .*main\\.c\"$")).size() == 1)
      << rows.join('\n').toStdString();
  // The widest row is the list's extent, by its font.
  int widest = 0;
  for (const QString& row : rows)
    widest = std::max(widest, QFontMetrics(build.font()).horizontalAdvance(row));
  EXPECT_EQ(build.HorizontalExtent(), widest);

  // Docked, the bar takes the frame's width; the tabs fill it, the list their display area;
  // each tab is as wide as its text at least.
  EXPECT_EQ(bar->width(), frame().width());
  EXPECT_EQ(tabs.width(), bar->widget()->width());
  EXPECT_EQ(build.geometry(), tabs.DisplayRect());
  EXPECT_GT(build.width(), bar->width() - 20);
  for (int tab = 0; tab < tabs.ItemCount(); ++tab)
    EXPECT_GE(tabs.Tabs().tabRect(tab).width(),
              QFontMetrics(tabs.Tabs().font()).horizontalAdvance(tabs.Tabs().tabText(tab)))
        << tab;

  // View/Output hides and shows the window, checked while it shows.
  for (const bool shown : {false, true}) {
    QMenu* view = Open("View");
    ASSERT_NE(view, nullptr);
    QAction* output = Entry(*view, "Output\tAlt+2");
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(output->isEnabled());
    EXPECT_EQ(output->isChecked(), !shown);
    output->trigger();
    frame().menuBar()->setActiveAction(nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->isVisible(), shown);
  }

  // Clicking the Output tab brings its list to the front.
  QTest::mouseClick(&tabs.Tabs(), Qt::LeftButton, {}, tabs.Tabs().tabRect(0).center());
  EXPECT_EQ(tabs.CurSel(), 0);
  EXPECT_TRUE(bar->List(0).isVisible());
  EXPECT_FALSE(build.isVisible());
  bench().CloseProject(bench().GetActiveProject());
}

// The entries of a popup as winkit dumps a menu's: texts, grayed, nested popups.
std::string DumpPopup(const QMenu& menu, int depth = 0) {
  std::string out;
  for (QAction* action : menu.actions()) {
    out += std::string(static_cast<size_t>(depth) * 2, ' ');
    if (action->isSeparator()) {
      out += "separator\n";
      continue;
    }
    out += (action->menu() ? "popup " : "item ") + action->text().toStdString() +
           (action->isEnabled() ? "" : " grayed") + "\n";
    if (action->menu()) out += DumpPopup(*action->menu(), depth + 1);
  }
  return out;
}
std::string DumpItems(const std::vector<winkit::MenuItem>& items, int depth = 0) {
  std::string out;
  for (const winkit::MenuItem& item : items) {
    out += std::string(static_cast<size_t>(depth) * 2, ' ');
    if (item.kind == winkit::MenuItem::kSeparator) {
      out += "separator\n";
      continue;
    }
    out += (item.kind == winkit::MenuItem::kPopup ? "popup " : "item ") + item.text +
           (item.grayed ? " grayed" : "") + "\n";
    out += DumpItems(item.items, depth + 1);
  }
  return out;
}

TEST_F(Frame, ProjectPaneTreesAndTheirContextMenus) {
  auto* bar = static_cast<benchhost::CPaneBar*>(frame().FindControlBar(benchhost::CPaneBar::kId));
  ASSERT_NE(bar, nullptr);
  mrv::test::ScratchDir dir("mvplugin_window_pane");
  dir.Write("model.ref", mrv::test::ReadFile(std::string(MRV_INSTALL_DIR) + "/ref/default.ref"));
  std::string error;
  ASSERT_TRUE(
      bench().OpenProject(WriteBenchProject(dir, "paned", BenchAuditProps(), {"model.ref"}), error))
      << error;
  bench().ShowPanes();
  QCoreApplication::processEvents();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->Side(), winkit::DockSide::kLeft);
  ASSERT_EQ(bar->Count(), 1);
  EXPECT_EQ(bar->Tabs().ItemText(0), "Quality");
  winkit::TreeCtrl& tree = bar->Tree(0);
  EXPECT_EQ(tree.geometry(), bar->Tabs().DisplayRect());
  const winkit::TreeItem top = tree.FirstChild(winkit::kTreeRoot);
  ASSERT_NE(top, winkit::kTreeRoot);
  EXPECT_EQ(tree.ItemText(top), "paned.wkp");
  const winkit::TreeItem model = tree.FirstChild(top);
  ASSERT_NE(model, winkit::kTreeRoot);
  EXPECT_EQ(tree.ItemText(model), "model.ref");

  // A right click on the quality model's item: the menu the pane's window gets for its model.
  const winkit::TreeItem factor = tree.FirstChild(tree.FirstChild(model));
  ASSERT_NE(factor, winkit::kTreeRoot);
  QTreeWidgetItem* shown = nullptr;
  for (QTreeWidgetItemIterator it(&tree); *it; ++it)
    if ((*it)->text(0).toStdString() == tree.ItemText(factor)) shown = *it;
  ASSERT_NE(shown, nullptr);
  const QPoint at = tree.visualItemRect(shown).center();
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, tree.viewport()->mapToGlobal(at));
  QCoreApplication::sendEvent(tree.viewport(), &click);
  QCoreApplication::processEvents();
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(popup, nullptr);
  auto* asked = reinterpret_cast<IStdModel*>(tree.ItemData(factor));
  winkit::Menu expected = bench().ContextMenu("QUALITY", asked);
  ASSERT_FALSE(expected.items.empty());
  // The workbench's own entries (Properties) run from scenario words only: grayed here.
  for (winkit::MenuItem& item : expected.items)
    if (item.kind == winkit::MenuItem::kCommand && item.id < benchhost::CWorkbench::kFirstCommand)
      item.grayed = true;
  EXPECT_EQ(DumpPopup(*popup), DumpItems(expected.items));
  popup->close();
  bench().CloseProject(bench().GetActiveProject());
  bench().ShowPanes();
  // The pane went with the last audited project: its tree is empty, its tab hidden.
  EXPECT_EQ(tree.FirstChild(winkit::kTreeRoot), winkit::kTreeRoot);
  EXPECT_FALSE(bar->Tabs().Tabs().isTabVisible(0));
}

}  // namespace
