// The program's About: the resource library loaded as the program loads it, Help > About chosen
// in the main window's menu bar, and the library's dialog run over the main window, answered by a
// script.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <memory>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "mvshell/app.h"
#include "mvshell/main_frame.h"
#include "platform/settings.h"
#include "resource_library.h"
#include "winkit/app.h"
#include "winkit/dialog_driver.h"
#include "winkit/form.h"
#include "winkit/profile.h"
#include "winkit/qt_dc.h"

namespace {

// The menu bar's command of that id, searched through its menus.
QAction* MenuCommand(QMenuBar& bar, uint32_t id, QMenu** holder) {
  // Searches one level only: the direct entries of each top menu, not their submenus. The holder
  // is written only on a match, so callers should initialise it.
  for (QAction* top : bar.actions()) {
    QMenu* menu = top->menu();
    if (!menu) continue;
    for (QAction* action : menu->actions())
      if (action->property("winkitId").toUInt() == id) {
        *holder = menu;
        return action;
      }
  }
  return nullptr;
}

TEST(AboutFromTheHelpMenu, RunsTheLibrarysDialogOverTheMainWindow) {
  // The name and the argument array are declared before the program object and so outlive it.
  char name[] = "about_menu_test";
  char* argv[] = {name, nullptr};
  winkit::QtProgram program(1, argv);
  const mvresults_program::ResourceLibrary library(MVRESULTS_RES);
  ASSERT_TRUE(library.Loaded()) << dlerror();

  mrv::test::ScratchDir scratch("mvresults_about");
  // The installation settings the session needs.
  scratch.Write("machine.ini",
                "[Software\\Harlund\\Morvane\\6.6\\Ref]\nMetricsFile=../ref/default.ref\n"
                "[Software\\Harlund\\Morvane\\6.6\\Compatibilities]\nRenFile=../ref/names.ren\n");
  plat::SettingsStore store(scratch / "machine.ini", scratch / "user.ini");
  winkit::Profile profile(store);
  const winkit::QtFonts fonts;
  const winkit::QtFontMetrics metrics(fonts);
  // Collects the questions the script did not expect; the driver reports them here instead of
  // stopping the test.
  std::vector<std::string> unexpected;
  winkit::ScriptedDialogDriver dialogs(
      [&unexpected](const std::string& what) { unexpected.push_back(what); });
  {
    // The inner scope destroys the application before the library, the driver, the profile and the
    // fonts it was set up with.
    mvshell::CViewerApp app("Viewer", dialogs, profile, fonts, metrics,
                            std::string(MRV_INSTALL_DIR) + "/bin");
    app.SetMainFrame(std::make_unique<mvshell::CMrvMainFrame>(app));
    app.CreateEnvironment();
    app.CreateTemplates();
    auto* frame = dynamic_cast<mvshell::CMrvMainFrame*>(app.MainFrame());
    frame->LoadFrame(22);
    ASSERT_TRUE(frame->OnCreate());
    mvresults_program::UseAboutDialog(library, app);

    QMenu* help = nullptr;
    QAction* about = MenuCommand(*frame->menuBar(), 57664, &help);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->text().toStdString(), "&About Viewer...");
    // The menu is never opened on screen, so its signal is sent by hand; whatever is connected to
    // it runs before the enabled state is read.
    emit help->aboutToShow();
    ASSERT_TRUE(about->isEnabled());

    std::string title;
    QWidget* owner = nullptr;
    winkit::Answer answer = winkit::Answer::Button(winkit::kIdOk);
    // The steps run while trigger() has the dialog open, so the locals captured by reference are
    // still alive. A failed assertion inside leaves only the lambda.
    answer.steps = [&] {
      auto* dialog = dynamic_cast<winkit::Dialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      title = dialog->windowTitle().toStdString();
      owner = dialog->parentWidget();
      static_cast<QAbstractButton*>(dialog->Control(1))->click();
    };
    // The expected text is the title before its placeholder is filled in; the title read from the
    // dialog has the product name in place of %s.
    dialogs.Expect(winkit::QuestionKind::kModal, "About %s Viewer", answer);
    about->trigger();
    EXPECT_TRUE(dialogs.Finished());
    EXPECT_EQ(title, "About Morvane Viewer");
    EXPECT_EQ(owner, frame);
  }
  // Checked after the application is gone, so a question raised during its teardown counts too.
  // The streamed front() is evaluated only on failure, when the list has an entry.
  EXPECT_TRUE(unexpected.empty()) << unexpected.front();
}

}  // namespace
