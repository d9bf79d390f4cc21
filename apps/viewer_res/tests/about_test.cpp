#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <filesystem>
#include <string>

#include "mvresults/about_dlg.h"
#include "qt_env.h"

namespace mvresults_test {
namespace {

using winkit::Answer;
using winkit::QuestionKind;

std::string LabelText(const CAboutDlg& dlg, int32_t id) {
  auto* label = dlg.Controls().ControlAs<QLabel>(id);
  return label ? label->text().toStdString() : "<no label>";
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

using AboutDialog = ViewerAppTest;

// The About dialog run twice through a script: its texts are made from the template each time,
// OK ends it with 1; its picture and the dump of its form are kept.
TEST_F(AboutDialog, ShowsVersionNoticeAndAcknowledgementAndEndsWithOk) {
  CAboutDlg dlg(*app_);
  const winkit::DialogUnits units = winkit::UnitsOf(QtEnv::Metrics(), dlg.Controls().Template());
  EXPECT_EQ(dlg.size(), QSize(units.X(295), units.Y(155)));

  const std::filesystem::path dir = ArtifactDir();
  for (int run = 0; run < 2; ++run) {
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
    dialogs_.Expect(QuestionKind::kModal, "About %s Viewer", play);
    EXPECT_EQ(dlg.DoModal(), winkit::kIdOk);
  }
  const std::string dump = mrv::test::ReadFile(dir / "about_form.dump");
  EXPECT_NE(dump.find("button 1 \"OK\""), std::string::npos) << dump;
  EXPECT_TRUE(QImage(QString::fromStdString((dir / "about.png").string())).width() > 0);
}

// Control 285 shows bitmap 285 at its own size, clear of the texts beside it.
TEST_F(AboutDialog, PictureControlShowsBitmap285) {
  CAboutDlg dlg(*app_);
  auto* picture = dlg.Controls().ControlAs<QLabel>(285);
  ASSERT_NE(picture, nullptr);
  const QPixmap shown = picture->pixmap();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.size(), QSize(124, 264));
  EXPECT_EQ(picture->geometry(), QRect(0, 0, 124, 264));
  for (int32_t label : {1036, 1037, 1038})
    EXPECT_FALSE(dlg.Controls().Control(label)->geometry().intersects(picture->geometry()))
        << label;
  EXPECT_LE(picture->geometry().bottom(), dlg.height());
}

}  // namespace
}  // namespace mvresults_test
