/*
 * Drives the shell's HTML windows through the application object: opening a page or address,
 * reusing a window by its lookup title, routing commands, saving a copy and deleting files at
 * close. The tests open windows through one fixture, which leaves a page in the scratch folder and
 * puts a script in the launcher's place, so that anything handed to the launcher ends up in a text
 * file. Dialog answers are queued before the command that asks for them. Whether a file survives
 * is checked after OnCloseDocument, because removal happens there.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "mvshell/app.h"
#include "mvshell/html_document.h"
#include "shell_env.h"
#include "winkit/command.h"
#include "winkit/html_view.h"

namespace mvshell_test {
namespace {

using mvshell::CHtmlAtelerDoc;
using mvshell::CHtmlAtelerView;
namespace fs = std::filesystem;

constexpr const char* kPage =
    "<html><head><title>First page</title></head><body>text</body></html>";

class HtmlDocument : public ShellTest {
 protected:
  void SetUp() override {
    MakeApp();
    // The launcher writes its arguments, one a line.
    const std::string opener = scratch_.Write(
        "opener.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"" +
                         (scratch_ / "launched.txt") + "\"\n");
    // Without the execute permission the launcher could not start the script.
    fs::permissions(opener, fs::perms::owner_all);
    app_->launcher.opener = opener;
    page_ = scratch_.Write("page.html", kPage);
  }
  // Gives a reference to the application's own document, so tests can compare addresses to tell a
  // reused window from a new one.
  CHtmlAtelerDoc& Open(const std::string& address, const std::string& title, bool deleteFiles) {
    auto* document =
        dynamic_cast<CHtmlAtelerDoc*>(app_->OpenHtmlDocument(address, title, deleteFiles));
    EXPECT_NE(document, nullptr);
    return *document;
  }
  static CHtmlAtelerView& ViewOf(CHtmlAtelerDoc& document) {
    return *dynamic_cast<CHtmlAtelerView*>(document.Views().front());
  }
  // An absent file means the script has not run, which reads as an empty string; later runs append
  // to it.
  std::string Launched() const {
    return fs::exists(scratch_ / "launched.txt") ? scratch_.Read("launched.txt") : "";
  }
  std::string page_;
};

TEST_F(HtmlDocument, OpensShowsTheTitleAndIsFoundAgainByItsLookupTitle) {
  CHtmlAtelerDoc& document = Open(page_, "Report", false);
  EXPECT_EQ(document.GetAddress(), page_);
  EXPECT_EQ(document.Files(), std::vector<std::string>{page_});
  // The displayed title comes from the page itself, while the title passed to Open is kept for
  // lookup.
  EXPECT_EQ(document.GetTitle(), "First page");
  EXPECT_EQ(document.GetLookupTitle(), "Report");
  ASSERT_NE(ViewOf(document).Browser(), nullptr);
  EXPECT_TRUE(ViewOf(document).Browser()->PageLoaded());

  // The same lookup title: the same window, its own address shown again, the new flag taken.
  const std::string other = scratch_.Write("other.html", "<title>Other</title>");
  EXPECT_EQ(&Open(other, "Report", true), &document);
  EXPECT_EQ(document.GetAddress(), page_);
  EXPECT_TRUE(document.GetDeleteFiles());
  EXPECT_EQ(app_->GetTemplate(mvshell::kTemplateHtml)->Documents().size(), 1u);
  // Another title: another window.
  EXPECT_NE(&Open(other, "Second", false), &document);
  EXPECT_EQ(app_->GetTemplate(mvshell::kTemplateHtml)->Documents().size(), 2u);
}

TEST_F(HtmlDocument, AnAddressTheViewCannotShowGoesToTheLauncherAsOneArgument) {
  // The space, semicolon and dollar form would be split or expanded by a shell. Because the script
  // prints one line for each argument, a split at the space would give two lines instead of the
  // single one expected.
  const std::string address = "https://support.example/a page;$(touch x)";
  CHtmlAtelerDoc& document = Open(address, "Web", false);
  EXPECT_EQ(Launched(), address + "\n");
  EXPECT_FALSE(ViewOf(document).Browser()->PageLoaded());
}

TEST_F(HtmlDocument, CopyAndSelectAllFollowTheShownPage) {
  // This is just a path; no file is written there, so the view has no page and both commands stay
  // disabled.
  CHtmlAtelerDoc& unloaded = Open(scratch_ / "missing.html", "Missing", false);
  CHtmlAtelerView& empty = ViewOf(unloaded);
  EXPECT_FALSE(winkit::QueryCommandState(empty, CHtmlAtelerView::kCommandCopy).enabled);
  EXPECT_FALSE(winkit::QueryCommandState(empty, CHtmlAtelerView::kCommandSelectAll).enabled);

  CHtmlAtelerView& view = ViewOf(Open(page_, "Page", false));
  // Copy needs a selection as well as a loaded page, so it is enabled only after select all has
  // run below.
  EXPECT_FALSE(winkit::QueryCommandState(view, CHtmlAtelerView::kCommandCopy).enabled);
  EXPECT_TRUE(winkit::QueryCommandState(view, CHtmlAtelerView::kCommandSelectAll).enabled);
  winkit::Command selectAll(CHtmlAtelerView::kCommandSelectAll);
  EXPECT_TRUE(view.RouteCommand(selectAll));
  EXPECT_EQ(view.Browser()->textCursor().selectedText().toStdString(), "text");
  EXPECT_TRUE(winkit::QueryCommandState(view, CHtmlAtelerView::kCommandCopy).enabled);
}

TEST_F(HtmlDocument, TheDocumentIsRoutedToOnlyWithTheFocusInItsView) {
  CHtmlAtelerDoc& document = Open(page_, "Page", false);
  CHtmlAtelerView& view = ViewOf(document);
  QWidget* main = app_->MainFrame();
  main->show();
  QApplication::setActiveWindow(main);
  view.Browser()->setFocus();
  // Focus changes arrive as events, so they are processed before the focus widget is checked; the
  // assertion stops the test if the focus did not move.
  Pump();
  ASSERT_EQ(QApplication::focusWidget(), view.Browser());
  EXPECT_TRUE(winkit::QueryCommandState(view, CHtmlAtelerDoc::kCommandSaveAs).enabled);

  // A widget without a parent is a window of its own, so focusing it takes the focus out of the
  // view. The view then neither enables nor routes the document's command.
  QLineEdit elsewhere;
  elsewhere.show();
  QApplication::setActiveWindow(&elsewhere);
  elsewhere.setFocus();
  Pump();
  ASSERT_EQ(QApplication::focusWidget(), &elsewhere);
  EXPECT_FALSE(winkit::QueryCommandState(view, CHtmlAtelerDoc::kCommandSaveAs).enabled);
  winkit::Command saveAs(CHtmlAtelerDoc::kCommandSaveAs);
  EXPECT_FALSE(view.RouteCommand(saveAs));
}

// One save and close. Saving under another name in the same folder lets the shown file go at close
// even if it was not opened to delete; saving onto itself keeps it even if it was.
struct SaveCase {
  const char* name;
  bool openedToDelete;
  const char* target;  // below the scratch folder; "=" is the shown file itself
  bool saved;
  bool shownKept;  // the shown file after the window closes
};

TEST_F(HtmlDocument, SaveAsCopiesAndTheFilesGoAtCloseOnlyWhenTheCopyStands) {
  fs::create_directory(scratch_ / "taken");
  fs::create_directory(scratch_ / "elsewhere");
  fs::create_directory(scratch_ / "locked");
  // Read and execute let the folder be entered, but without write permission no file can be
  // created in it.
  fs::permissions(scratch_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  // A user who may write anywhere (root) cannot see a read-only folder refuse.
  const bool lockHolds = [&] {
    std::FILE* probe = std::fopen((scratch_ / "locked/probe").c_str(), "w");
    if (probe) std::fclose(probe);
    return probe == nullptr;
  }();
  const SaveCase cases[] = {
      {"another name, same folder", false, "copy.html", true, false},
      {"the shown file itself", true, "=", true, true},
      {"another folder", false, "elsewhere/copy.html", true, true},
      {"another folder that does not exist", false, "nowhere/copy.html", false, true},
      {"a folder's name in the same folder", false, "taken", false, true},
      {"a read-only folder", false, "locked/copy.html", false, true},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The search from position 0 makes this a prefix test; the case is skipped where the folder
    // does not refuse writing.
    if (std::string(c.target).rfind("locked/", 0) == 0 && !lockHolds) continue;
    // Closing the window in an earlier case may have removed the page, so it is written anew.
    page_ = scratch_.Write("page.html", kPage);
    const std::string target = std::string(c.target) == "=" ? page_ : scratch_ / c.target;
    CHtmlAtelerDoc& document = Open(page_, c.name, c.openedToDelete);
    // The answer must be waiting before the command runs, since the command asks while it is being
    // handled. A failed save asks a second question, the message queued below.
    dialogs_.Expect(winkit::QuestionKind::kSaveFile, "Save As", winkit::Answer::Path(target));
    if (!c.saved)
      dialogs_.Expect(winkit::QuestionKind::kMessage, "Viewer",
                      winkit::Answer::Button(winkit::kIdOk));
    document.Views().front()->setFocus();
    winkit::Command saveAs(CHtmlAtelerDoc::kCommandSaveAs);
    // The command counts as handled even when the save fails; the outcome shows in the dialogs and
    // the files.
    EXPECT_TRUE(document.HandleCommandHere(saveAs));
    EXPECT_TRUE(dialogs_.Finished());
    if (c.saved) {
      EXPECT_EQ(scratch_.Read(fs::path(target).lexically_relative(scratch_.Path()).string()),
                kPage);
    }
    EXPECT_EQ(document.GetAddress(), page_);
    document.OnCloseDocument();
    EXPECT_EQ(fs::exists(page_), c.shownKept);
  }
  fs::permissions(scratch_ / "locked", fs::perms::owner_all);
}

TEST_F(HtmlDocument, AWindowOpenedToDeleteItsFileRemovesItAtClose) {
  Open(page_, "Temporary", true).OnCloseDocument();
  EXPECT_FALSE(fs::exists(page_));
  // The first close removed the page, so the second window needs a new one.
  page_ = scratch_.Write("page.html", kPage);
  Open(page_, "Kept", false).OnCloseDocument();
  EXPECT_TRUE(fs::exists(page_));
}

}  // namespace
}  // namespace mvshell_test
