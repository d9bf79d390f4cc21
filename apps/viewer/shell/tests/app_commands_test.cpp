#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mvshell/app.h"
#include "mvshell/document.h"
#include "mvshell/environment.h"
#include "mvshell/html_document.h"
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

using RecentProjectMenu = ShellTest;

TEST_F(RecentProjectMenu, ProjectsAreItemsFiveOnAtThePlaceholder) {
  CViewerApp& app = MakeApp(false);
  winkit::Menu menu = FileMenu();
  app.UpdateRecentProjectMenu(menu);
  EXPECT_EQ(winkit::DumpMenu(menu),
            "popup \"&File\"\n"
            "  item 57601 \"&Open...\"\n"
            "  separator\n"
            "  item 57616 \"Recent File\" grayed\n"
            "  item 40026 \"Recent Project\" grayed\n"
            "  item 57665 \"E&xit\"\n");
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

class ApplicationCommands : public EditingSession {
 protected:
  bool Enabled(uint32_t id) { return app_->QueryState(id).enabled; }
};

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

TEST_F(ApplicationCommands, AboutRunsTheDialogTheProgramInstalled) {
  int runs = 0;
  app_->runAboutDialog = [&runs] { ++runs; };
  app_->SendCommand(57664);
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace mvshell_test
