// Menus from tables: edits by position and by command, the bar following the active document,
// the update pass when a popup opens, and several keys sending one command.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "kit.h"
#include "winkit/menu.h"

namespace winkit::test {
namespace {

using M = MenuItem;

Menu MainMenu() {
  return {{M::Popup("&File", {M::Command(57600, "&New\tCtrl+N"), M::Command(57601, "&Open..."),
                              M::Separator(), M::Command(57665, "E&xit")}),
           M::Popup("&Edit", {M::Command(kCmdUndo, "&Undo\tCtrl+Z")}),
           M::Popup("&Help", {M::Command(57664, "&About")})}};
}

Menu NoteMenu() {
  return {
      {M::Popup("&File", {M::Command(57600, "&New"), M::Command(57665, "E&xit"), M::Separator()}),
       M::Popup("&Edit",
                {M::Command(kCmdUndo, "&Undo\tCtrl+Z"), M::Command(kCmdToggle, "&Toggle")}),
       M::Popup("&View", {M::Command(59392, "&Toolbar"), M::Command(59393, "&Status Bar")}),
       M::Popup("&Select", {M::Command(32775, "&Workspace"), M::Command(32778, "S&election")}),
       M::Popup("&Window", {M::Command(57650, "&Cascade"), M::Command(57651, "&Tile")}),
       M::Popup("&Help", {M::Command(57664, "&About")})}};
}

Menu MessagesMenu() { return {{M::Popup("Messages", {M::Command(32788, "&Clear")})}}; }

class MenuTest : public KitTest {
 protected:
  MenuTest() {
    app_->Menus().AddMenu(22, MainMenu());
    app_->Menus().AddMenu(23, NoteMenu());
    app_->Menus().AddMenu(150, MessagesMenu());
    // Both tables get the same two bindings, so Undo has its keys whether the bar shows table 22
    // or table 23. Alt+Backspace appears in no menu text; it exists only here.
    for (uint32_t table : {22u, 23u})
      app_->Menus().AddAccelerators(table, {{"Ctrl+Z", kCmdUndo}, {"Alt+Backspace", kCmdUndo}});
    main_->LoadFrame(22);
  }
};

TEST_F(MenuTest, EditedBarGivesGoldenDump) {
  EXPECT_EQ(main_->ShownMenuId(), 22u);
  notes_->OpenDocumentFile(std::nullopt);
  ASSERT_EQ(main_->ShownMenuId(), 23u);
  Menu& menu = *main_->ShownMenu();
  // Positions count the top level of NoteMenu from 0: File, Edit, View, Select, Window, Help.
  // Position 4 therefore turns Window into Messages, and the later EnableAt(5, false) grays Help.
  ASSERT_TRUE(menu.ReplacePopupAt(4, app_->Menus().FindMenu(150)->items.front()));
  // After the closing separator of File: the recent entries, then Exit moved below them.
  std::vector<MenuItem>& file = menu.items[0].items;
  // file refers into menu.items, so the top-level list must not grow or shrink while it is in use.
  // File starts as New, Exit, separator; the three paths add ids 57616, 57617 and 57618.
  for (MenuItem& entry : NumberedEntries(57616, {"a.note", "b.note", "c.note"}))
    file.push_back(std::move(entry));
  file.push_back(M::Separator());
  // The old Exit is removed before the new one is appended, so the id is never in the menu twice
  // and the lookup by command cannot hit the wrong item. File ends as New, separator, three paths,
  // separator, Exit.
  ASSERT_TRUE(menu.RemoveCommand(57665));
  file.push_back(M::Command(57665, "E&xit"));
  ASSERT_TRUE(menu.EnableAt(5, false));
  ASSERT_TRUE(menu.SetText(59393, "Status &Line"));
  ASSERT_TRUE(menu.Check(59392, true));
  ASSERT_TRUE(menu.CheckRadio(32775, 32778, 32778));
  EXPECT_FALSE(menu.ReplacePopupAt(9, menu.items[0]));
  EXPECT_FALSE(menu.RemoveCommand(4242));
  // The edits so far changed only the table. The refresh rebuilds the shown bar from it, and
  // without that the second dump would not have to match the golden text.
  main_->RefreshMenuBar();
  std::string golden =
      mrv::test::ReadFile(std::string(MRV_TEST_SOURCE_DIR) + "/tests/data/menu.dump");
  EXPECT_EQ(DumpMenu(menu), golden);
  EXPECT_EQ(main_->DumpMenuBar(), golden);
}

TEST_F(MenuTest, BarFollowsTheActiveDocument) {
  Document* note = notes_->OpenDocumentFile(std::nullopt);
  EXPECT_EQ(main_->ShownMenuId(), 23u);
  Document* sketch = sketches_->OpenDocumentFile(std::nullopt);
  EXPECT_EQ(main_->ShownMenuId(), 22u);  // no menu of its own
  main_->MDIActivate(*note->Frames().front());
  EXPECT_EQ(main_->ShownMenuId(), 23u);
  note->OnCloseDocument();
  sketch->OnCloseDocument();
  // Deferred deletions and posted events run here, before the bar is checked for its return to the
  // frame's own table.
  Pump();
  EXPECT_EQ(main_->ShownMenuId(), 22u);
}

TEST_F(MenuTest, OpeningPopupRunsUpdateHandlers) {
  notes_->OpenDocumentFile(std::nullopt);
  // NoteDoc holds the command handler for Toggle while this update handler sits on the
  // application, so the two need not be in the same place.
  app_->OnUpdate(kCmdToggle, [](CmdUI& ui) {
    ui.Enable(false);
    ui.SetCheck();
    ui.SetText("&Toggled");
  });
  QMenu* edit = main_->menuBar()->actions().at(1)->menu();
  ASSERT_NE(edit, nullptr);
  // Qt emits this signal just before a menu is shown; sending it by hand runs the update pass
  // without a popup on the screen.
  emit edit->aboutToShow();
  QAction* undo = edit->actions().at(0);
  QAction* toggle = edit->actions().at(1);
  EXPECT_FALSE(undo->isEnabled());  // nobody handles Undo
  EXPECT_FALSE(toggle->isEnabled());
  EXPECT_TRUE(toggle->isChecked());
  EXPECT_EQ(toggle->text().toStdString(), "&Toggled");
}

TEST_F(MenuTest, TwoKeysSendOneCommand) {
  int undone = 0;
  app_->OnCommand(kCmdUndo, [&](Command&) { ++undone; });
  main_->activateWindow();
  QApplication::setActiveWindow(main_);
  // Qt fires a window's shortcuts only while that window is active, so the key clicks have to wait
  // for activation.
  ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
  QTest::keyClick(main_, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(undone, 1);
  QTest::keyClick(main_, Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_EQ(undone, 2);
  QTest::keyClick(main_, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(undone, 2);
}

}  // namespace
}  // namespace winkit::test
