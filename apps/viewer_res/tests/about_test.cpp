/*
 * Runs the About dialog twice through a scripted driver and checks its size, title and label
 * texts. Each script's steps run inside DoModal while the dialog is up, and they end it by
 * clicking OK. The first run also stores a picture and a dump of the form, which are read back
 * after both runs. One dialog object serves both runs, so texts that were built on what the labels
 * already show would come out doubled the second time.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "mvresults/about_dlg.h"
#include "platform/settings.h"
#include "winkit/app.h"
#include "winkit/dialog_driver.h"
#include "winkit/profile.h"
#include "winkit/qt_dc.h"
#include "winkit/test_env.h"

namespace {

using winkit::Answer;
using winkit::QuestionKind;

[[maybe_unused]] winkit::test::WidgetEnv* const kQt =
    winkit::test::WidgetEnv::Register("mvresults_res_tests");

// A missing label gives a marker text, so the comparison fails with a readable message instead of
// following a null pointer.
std::string LabelText(const CAboutDlg& dlg, int32_t id) {
  auto* label = dlg.Controls().ControlAs<QLabel>(id);
  return label ? label->text().toStdString() : "<no label>";
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The About dialog run twice through a script: its texts are made from the template each time,
// OK ends it with 1; its picture and the dump of its form are kept.
TEST(AboutDialog, ShowsVersionNoticeAndAcknowledgementAndEndsWithOk) {
  mrv::test::ScratchDir scratch("mvresults_res");
  std::vector<std::string> unexpected;
  // Whatever the driver reports through this callback is collected, and the list must be empty at
  // the end.
  winkit::ScriptedDialogDriver dialogs(
      [&](const std::string& what) { unexpected.push_back(what); });
  plat::SettingsStore store("", scratch / "user.ini");
  winkit::Profile profile(store);
  winkit::Application app("Viewer", dialogs, profile, kQt->Fonts(), kQt->Metrics());
  CAboutDlg dlg(app);
  EXPECT_EQ(dlg.size(), QSize(winkit::UnitsOf(kQt->Metrics(), dlg.Controls().Template()).X(295),
                              winkit::UnitsOf(kQt->Metrics(), dlg.Controls().Template()).Y(155)));

  // An unset or empty variable sends the picture and the dump to the scratch folder.
  const char* env = std::getenv("WINKIT_ARTIFACTS");
  const std::filesystem::path dir = env && *env ? env : scratch.Path();
  std::filesystem::create_directories(dir);
  for (int run = 0; run < 2; ++run) {
    // The prepared answer is Cancel, so the kIdOk expected from DoModal can only come from the
    // click in the steps.
    Answer play = Answer::Button(winkit::kIdCancel);
    play.steps = [&] {
      EXPECT_EQ(dlg.windowTitle().toStdString(), "About Morvane Viewer");
      EXPECT_EQ(LabelText(dlg, 1036), "Morvane Viewer\nV6.6.0.0\n");
      const std::string notice = LabelText(dlg, 1038);
      EXPECT_EQ(Count(notice, "%s"), 0u) << notice;
      EXPECT_EQ(Count(notice, "Copyright (C) Harlund."), 1u) << notice;
      EXPECT_EQ(LabelText(dlg, 1037).rfind("Morvane is built on", 0), 0u) << LabelText(dlg, 1037);
      if (run == 0) {
        ASSERT_TRUE(
            dlg.grab().toImage().save(QString::fromStdString((dir / "about.png").string()), "PNG"));
        mrv::test::WriteFile(dir / "about_form.dump", winkit::DumpControls(dlg, dlg.Controls()));
      }
      dlg.Controls().ControlAs<QPushButton>(1)->click();
    };
    // The dialog is announced under its template caption, placeholder included, while the window
    // title checked above has it filled in.
    dialogs.Expect(QuestionKind::kModal, "About %s Viewer", play);
    EXPECT_EQ(dlg.DoModal(), winkit::kIdOk);
  }
  EXPECT_TRUE(unexpected.empty());
  EXPECT_TRUE(dialogs.Finished());
  const std::string dump = mrv::test::ReadFile(dir / "about_form.dump");
  EXPECT_NE(dump.find("button 1 \"OK\""), std::string::npos) << dump;
  EXPECT_TRUE(QImage(QString::fromStdString((dir / "about.png").string())).width() > 0);
}

}  // namespace
