#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "mvshell/app.h"
#include "mvshell/document.h"
#include "mvshell/environment.h"
#include "mvshell/html_document.h"
#include "mvshell/main_frame.h"
#include "mvshell/message_bar.h"
#include "shell_env.h"
#include "winkit/menu.h"

namespace mvshell_test {
namespace {

using mvshell::CViewerApp;
namespace fs = std::filesystem;

winkit::Menu FileMenu() {
  winkit::Menu menu;
  menu.items.push_back(winkit::MenuItem::Popup(
      "&File", {winkit::MenuItem::Command(57601, "&Open..."), winkit::MenuItem::Separator(),
                winkit::MenuItem::Command(57616, "Recent File"),
                winkit::MenuItem::Command(40026, "Recent Project"),
                winkit::MenuItem::Command(57665, "E&xit")}));
  menu.items[0].items[2].grayed = true;
  menu.items[0].items[3].grayed = true;
  return menu;
}

// FileMenu with no recent entry: both placeholders, grayed.
const std::string kNoRecentEntries =
    "popup \"&File\"\n"
    "  item 57601 \"&Open...\"\n"
    "  separator\n"
    "  item 57616 \"Recent File\" grayed\n"
    "  item 40026 \"Recent Project\" grayed\n"
    "  item 57665 \"E&xit\"\n";

using RecentProjectMenu = ShellTest;

TEST_F(RecentProjectMenu, ProjectsAreItemsFiveOnAtThePlaceholder) {
  CViewerApp& app = MakeApp(false);
  winkit::Menu menu = FileMenu();
  app.UpdateRecentProjectMenu(menu);
  EXPECT_EQ(winkit::DumpMenu(menu), kNoRecentEntries);
  for (const char* path : {"/p/c.avp", "/p/b.avp", "/p/a.avp"}) app.AddRecentProject(path);
  app.UpdateRecentProjectMenu(menu);
  const std::string three =
      "popup \"&File\"\n"
      "  item 57601 \"&Open...\"\n"
      "  separator\n"
      "  item 57616 \"Recent File\" grayed\n"
      "  item 40026 \"&5 /p/a.avp\"\n"
      "  item 40027 \"&6 /p/b.avp\"\n"
      "  item 40028 \"&7 /p/c.avp\"\n"
      "  item 57665 \"E&xit\"\n";
  EXPECT_EQ(winkit::DumpMenu(menu), three);
  // Run again on its own result: the same items, not twice.
  app.UpdateRecentProjectMenu(menu);
  EXPECT_EQ(winkit::DumpMenu(menu), three);
}

TEST_F(RecentProjectMenu, ALongPathIsCutToTheLabelsLength) {
  CViewerApp& app = MakeApp(false);
  const std::string path = "/" + std::string(300, 'x') + ".avp";
  app.AddRecentProject(path);
  winkit::Menu menu = FileMenu();
  app.UpdateRecentProjectMenu(menu);
  const winkit::MenuItem* item = menu.FindCommand(40026);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text, ("&5 " + path).substr(0, 259));
}

// The recent files at their placeholder numbered from 1, the projects after them from 5; a list
// that empties again shows its placeholder's first text, grayed.
TEST_F(RecentProjectMenu, FilesAreItemsOneOnAndAnEmptiedListShowsItsPlaceholder) {
  CViewerApp& app = MakeApp(false);
  const std::string a = scratch_.Write("a.mws", "");
  const std::string b = scratch_.Write("b.MWC", "");
  app.AddToRecentFileList(a);
  app.AddToRecentFileList(b);
  app.AddToRecentFileList(scratch_ / "gone.mws");  // not kept: no such file
  app.AddRecentProject("/p/a.avp");
  winkit::Menu menu = FileMenu();
  app.UpdateRecentFileMenu(menu);
  app.UpdateRecentProjectMenu(menu);
  EXPECT_EQ(winkit::DumpMenu(menu),
            "popup \"&File\"\n"
            "  item 57601 \"&Open...\"\n"
            "  separator\n"
            "  item 57616 \"&1 " +
                b +
                "\"\n"
                "  item 57617 \"&2 " +
                a +
                "\"\n"
                "  item 40026 \"&5 /p/a.avp\"\n"
                "  item 57665 \"E&xit\"\n");
  // Entries that no longer open leave the list, the first one each time; then the placeholder.
  MakeApp(true);
  for (const std::string& path : {a, b}) app_->AddToRecentFileList(path);
  fs::remove(a);
  fs::remove(b);
  ASSERT_EQ(app_->RecentFiles().size(), 2u);
  menu = FileMenu();
  app_->UpdateRecentFileMenu(menu);
  app_->SendCommand(57617);
  EXPECT_EQ(app_->RecentFiles(), std::vector<std::string>{b});
  app_->SendCommand(57616);
  EXPECT_TRUE(app_->RecentFiles().empty());
  EXPECT_FALSE(app_->QueryState(57616).enabled);
  app_->UpdateRecentFileMenu(menu);
  EXPECT_EQ(winkit::DumpMenu(menu), kNoRecentEntries);
}

class ApplicationCommands : public EditingSession {
 protected:
  bool Enabled(uint32_t id) { return app_->QueryState(id).enabled; }
  // The open workspace documents, in their template's order.
  std::vector<mvshell::CMrvDocument*> Open() const { return env->GetWorkspaceDocuments(); }
  using EditingSession::Open;
  // A save question answered with button.
  void ExpectSaveQuestion(int button) {
    dialogs_.Expect(winkit::QuestionKind::kMessage, "Viewer", winkit::Answer::Button(button));
  }
};

// Two windows on the current workspace and one on another, modified: File > Close closes the
// first two only, asking nothing of the third; a refused save stops it at that window.
TEST_F(ApplicationCommands, FileCloseClosesTheCurrentWorkspacesWindowsUpToARefusal) {
  struct Case {
    const char* name;
    bool secondModified;
    int answer;       // to the second's save question
    bool secondKept;  // the second window still open
  };
  const Case cases[] = {
      {"nothing to save", false, 0, false},
      {"the second's changes dropped", true, winkit::kIdNo, false},
      {"the second's save refused", true, winkit::kIdCancel, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CWorkSpace* current = Workspace(0, 5);
    EditDocument* first = Open(*current);
    EditDocument* second = Open(*current);
    EditDocument* elsewhere = Open(*Workspace(0, 2));
    elsewhere->SetModifiedFlag(true);
    second->SetModifiedFlag(c.secondModified);
    env->SetCurrentWorkspace(current);
    env->SetCurrentDocument(first);
    ASSERT_TRUE(Enabled(59451));
    const auto alive = [this](winkit::ObjectTable::Id id) {
      return app_->Objects().FindAs<winkit::Document>(id) != nullptr;
    };
    const winkit::ObjectTable::Id ids[] = {first->Id(), second->Id(), elsewhere->Id(),
                                           document->Id()};
    if (c.secondModified) ExpectSaveQuestion(c.answer);
    app_->SendCommand(59451);
    Pump();
    EXPECT_TRUE(dialogs_.Finished());
    EXPECT_FALSE(alive(ids[0]));
    EXPECT_EQ(alive(ids[1]), c.secondKept);
    EXPECT_TRUE(alive(ids[2]));
    EXPECT_TRUE(alive(ids[3]));  // the fixture's window on its own workspace
    EXPECT_TRUE(elsewhere->IsModified());
  }
}

// File > Close All closes the project's windows and clears the Messages bar; a refused save
// keeps the windows and the messages.
TEST_F(ApplicationCommands, FileCloseAllClosesEveryWindowThenClearsTheMessages) {
  auto* frame = dynamic_cast<mvshell::CMrvMainFrame*>(app_->MainFrame());
  frame->LoadFrame(22);
  ASSERT_TRUE(frame->OnCreate());
  mvshell::CMessageBar& messages = *frame->GetMessageBar();
  EXPECT_FALSE(Enabled(59452));  // no project here; the command itself runs all the same
  EditDocument* second = Open(*Workspace(0, 2));
  second->SetModifiedFlag(true);
  for (const int answer : {winkit::kIdCancel, winkit::kIdNo}) {
    SCOPED_TRACE(answer);
    messages.AddMessageText(L"loaded");
    ExpectSaveQuestion(answer);
    app_->SendCommand(59452);
    Pump();
    if (answer == winkit::kIdCancel) {
      // The windows before the refused one have closed.
      EXPECT_EQ(Open(), std::vector<mvshell::CMrvDocument*>{second});
      EXPECT_FALSE(messages.IsEmpty());
    } else {
      EXPECT_TRUE(Open().empty());
      EXPECT_TRUE(messages.IsEmpty());
    }
  }
}

// Window > Close All closes the active window's document, then the next one's, until one
// refuses; without a child window it is disabled.
TEST_F(ApplicationCommands, WindowCloseAllClosesActiveWindowsUntilARefusal) {
  winkit::MdiFrame& frame = *app_->MainFrame();
  EditDocument* second = Open(*Workspace(0, 2));
  EditDocument* third = Open(*Workspace(0, 3));
  second->SetModifiedFlag(true);
  frame.MDIActivate(*third->Views().front()->GetParentFrame());
  ASSERT_TRUE(Enabled(32773));
  // The third closes; the next active window is asked and refuses.
  frame.MDIActivate(*third->Views().front()->GetParentFrame());
  ExpectSaveQuestion(winkit::kIdCancel);
  app_->SendCommand(32773);
  Pump();
  EXPECT_TRUE(dialogs_.Finished());
  const std::vector<mvshell::CMrvDocument*> left = Open();
  ASSERT_FALSE(left.empty());
  EXPECT_EQ(std::find(left.begin(), left.end(), third), left.end());
  EXPECT_NE(std::find(left.begin(), left.end(), second), left.end());
  // Once the save is dropped, everything closes and the command is disabled.
  second->SetModifiedFlag(false);
  app_->SendCommand(32773);
  Pump();
  EXPECT_TRUE(Open().empty());
  // Closed frames go once the event loop takes their deferred deletion.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(frame.MdiArea().subWindowList().empty());
  EXPECT_FALSE(Enabled(32773));
}

TEST_F(ApplicationCommands, ComponentWindowsFollowTheCurrentDocumentsKind) {
  struct Row {
    uint32_t id;
    bool functionKind;
    bool classKind;
  };
  // No project with call relations, no test workspace, no application factor here.
  const Row rows[] = {
      {32632, true, false},  {32633, true, true},   {32630, true, true},  {32631, true, true},
      {32634, false, true},  {50000, false, true},  {32791, false, true}, {50001, false, true},
      {32635, false, false}, {32641, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    document->SetKind(mvshell::kDocumentKindFunction);
    EXPECT_EQ(Enabled(row.id), row.functionKind);
    document->SetKind(2);
    EXPECT_EQ(Enabled(row.id), row.classKind);
  }
  env->SetCurrentDocument(nullptr);
  for (const Row& row : rows) EXPECT_FALSE(Enabled(row.id)) << row.id;
}

TEST_F(ApplicationCommands, AComponentWindowIsReusedUnlessItIsFrozen) {
  app_->GetTemplate(mvshell::kTemplateSource)->documentClass = &LogComponentDocument::kClass;
  const auto sourceWindows = [this] {
    return app_->GetTemplate(mvshell::kTemplateSource)->Documents().size();
  };
  app_->SendCommand(32633);
  ASSERT_EQ(sourceWindows(), 1u);
  app_->SendCommand(32633);
  EXPECT_EQ(sourceWindows(), 1u);
  auto* first = dynamic_cast<mvshell::CMrvDocument*>(
      app_->GetTemplate(mvshell::kTemplateSource)->Documents().front().get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetPathName(), "compdoc");
  first->SetNoReception(1);
  app_->SendCommand(32633);
  EXPECT_EQ(sourceWindows(), 2u);
}

TEST_F(ApplicationCommands, TheSupportPageGoesToTheLauncherAsOneArgument) {
  const std::string opener = scratch_.Write(
      "opener.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"" +
                       (scratch_ / "launched.txt") + "\"\n");
  fs::permissions(opener, fs::perms::owner_all);
  app_->launcher.opener = opener;
  const std::string address = "https://support.example/a b?q=1;x";
  profile_->SetString(CViewerApp::kProfileKey, "SupportAddress", address);
  EXPECT_EQ(app_->SupportAddress(), address);
  app_->SendCommand(32783);
  EXPECT_EQ(scratch_.Read("launched.txt"), address + "\n");
  const auto& windows = app_->GetTemplate(mvshell::kTemplateHtml)->Documents();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(dynamic_cast<mvshell::CHtmlAtelerDoc&>(*windows.front()).GetLookupTitle(),
            "Morvane Support Web Site");
}

// Closing every document: a refused save ends it with the windows before it closed, unless
// forced, when all close.
TEST_F(ApplicationCommands, SaveAndCloseAllDocumentsStopsAtARefusalUnlessForced) {
  for (const bool forced : {false, true}) {
    SCOPED_TRACE(forced);
    EditDocument* first = Open(*Workspace(0, 2));
    EditDocument* refusing = Open(*Workspace(0, 3));
    Open(*Workspace(0, 4));
    const winkit::ObjectTable::Id refusingId = refusing->Id();
    refusing->SetModifiedFlag(true);
    ExpectSaveQuestion(winkit::kIdCancel);
    const std::vector<mvshell::CMrvDocument*> before = Open();
    const auto at = std::find(before.begin(), before.end(), first) - before.begin();
    EXPECT_EQ(app_->SaveAndCloseAllDocuments(forced), forced);
    EXPECT_TRUE(dialogs_.Finished());
    if (forced) {
      EXPECT_TRUE(Open().empty());
      EXPECT_EQ(app_->Objects().FindAs<winkit::Document>(refusingId), nullptr);
    } else {
      // The refusing window and the one after it stay.
      EXPECT_EQ(Open().size(), before.size() - static_cast<std::size_t>(at) - 1);
      ASSERT_FALSE(Open().empty());
      EXPECT_EQ(Open().front(), refusing);
      refusing->SetModifiedFlag(false);
    }
  }
}

// Print Setup starts from the page kept last and keeps the answer only on OK.
TEST_F(ApplicationCommands, PrintSetupKeepsTheChosenPageOnlyOnOk) {
  winkit::Answer chosen = winkit::Answer::Button(winkit::kIdOk);
  chosen.page.landscape = true;
  chosen.page.paperWidth = 21590;
  chosen.page.margins = {500, 600, 700, 800};
  winkit::Answer cancelled = winkit::Answer::Button(winkit::kIdCancel);
  cancelled.page.paperWidth = 1;
  dialogs_.Expect(winkit::QuestionKind::kPageSetup, "Page Setup", chosen);
  dialogs_.Expect(winkit::QuestionKind::kPageSetup, "Page Setup", cancelled);
  EXPECT_TRUE(Enabled(57606));
  app_->SendCommand(57606);
  app_->SendCommand(57606);
  ASSERT_EQ(dialogs_.Asked().size(), 2u);
  EXPECT_EQ(dialogs_.Asked()[0].page.paperWidth, winkit::PageSetup{}.paperWidth);
  const winkit::PageSetup& second = dialogs_.Asked()[1].page;
  EXPECT_TRUE(second.landscape);
  EXPECT_EQ(second.paperWidth, 21590);
  EXPECT_EQ(second.margins.left + second.margins.top * 10 + second.margins.right * 100 +
                second.margins.bottom * 1000,
            500 + 6000 + 70000 + 800000);
  EXPECT_TRUE(app_->pageSetup.landscape);
  EXPECT_EQ(app_->pageSetup.paperWidth, 21590);
}

TEST_F(ApplicationCommands, AboutRunsTheDialogTheProgramInstalled) {
  int runs = 0;
  app_->runAboutDialog = [&runs] { ++runs; };
  app_->SendCommand(57664);
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace mvshell_test
