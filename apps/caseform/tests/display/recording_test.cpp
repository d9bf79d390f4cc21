// Real recordings on a virtual X display, run in the application's own loop as the program runs
// them: ffmpeg records, pauses and joins; the toolbar stays up through comments and settings until
// Stop; the comment becomes a chapter at its time; the movie is as long as the time recorded
// without the pause; a chosen area records the screen beneath its frame.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "case_fixture.h"
#include "caseform/cam.h"
#include "caseform/ffmpeg_recorder.h"
#include "caseform/ids.h"
#include "event_wait.h"

namespace caseform::test {
namespace {

class RecordingTest : public CaseFormTest {
 protected:
  void SetUp() override {
    if (!CFfmpegRecorder::Available()) GTEST_SKIP() << "ffmpeg or the X display is missing";
    adjustSetup_ = [](CCaseSetup& setup) {
      setup.makeRecorder = [] { return std::make_unique<CFfmpegRecorder>(); };
    };
  }
  static void Click(const CCamToolbar& cam, int32_t id) {
    cam.Controls().ControlAs<QAbstractButton>(id)->click();
  }
  static winkit::Dialog* Modal() {
    auto* dialog = dynamic_cast<winkit::Dialog*>(QApplication::activeModalWidget());
    EXPECT_NE(dialog, nullptr);
    return dialog;
  }
  // A comment typed and confirmed with OK, or typed and cancelled.
  void ExpectComment(const std::string& text, bool ok) {
    Answer answer = Answer::Button(ok ? winkit::kIdOk : winkit::kIdCancel);
    answer.steps = [text, ok] {
      winkit::Dialog* dialog = Modal();
      if (!dialog) return;
      dialog->Controls()
          .ControlAs<QPlainTextEdit>(frmComment::txtComment)
          ->setPlainText(QString::fromStdString(text));
      dialog->Controls()
          .ControlAs<QAbstractButton>(ok ? frmComment::cmdOK : frmComment::cmdCancel)
          ->click();
    };
    Expect(QuestionKind::kModal, "Add Comment to Video Frame", answer);
  }
  // The settings confirmed with OK, the region chosen first when area is set.
  void ExpectSettings(bool area) {
    Answer answer = Answer::Button(winkit::kIdOk);
    answer.steps = [area] {
      winkit::Dialog* dialog = Modal();
      if (!dialog) return;
      dialog->Controls()
          .ControlAs<QRadioButton>(area ? frmCamSettings::optArea : frmCamSettings::optFullScreen)
          ->setChecked(true);
      dialog->Controls().ControlAs<QAbstractButton>(frmCamSettings::cmdOK)->click();
    };
    Expect(QuestionKind::kModal, "Cam &Settings", answer);
  }
  // The toolbar is up in that state and the main window away.
  static void ExpectUp(const TestForm& form, const CCamToolbar& cam, CCamToolbar::State state) {
    EXPECT_TRUE(cam.isVisible());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(cam.CurrentState(), state) << cam.Recorder().Error();
  }
};

TEST_F(RecordingTest, CommentsAndSettingsKeepTheRecordingUntilStop) {
  auto form = Start("");
  form->show();
  const std::string movie = (scratch_.Path() / "take one.fbr").string();
  RunInMainLoop([&] {
    Get<QAbstractButton>(*form, cmdCam).click();
    CCamToolbar& cam = *form->Cam();
    Expect(QuestionKind::kSaveFile, T(275), Answer::Path(movie));
    // The recorded time runs from each press of Record to the next press of Pause or Stop.
    QElapsedTimer clock;
    clock.start();
    Click(cam, frmCam::cmdRecord);
    ASSERT_EQ(cam.CurrentState(), CCamToolbar::State::kRecording) << cam.Recorder().Error();
    RunFor(1000);

    ExpectComment("a=b", true);
    // The comment lies where the recording resumed after it was typed.
    const int64_t commentAt = clock.elapsed();
    Click(cam, frmCam::cmdText);
    RunFor(100);
    ExpectUp(*form, cam, CCamToolbar::State::kRecording);
    ExpectComment("dropped", false);
    Click(cam, frmCam::cmdText);
    RunFor(500);
    ExpectUp(*form, cam, CCamToolbar::State::kRecording);
    int64_t recorded = clock.elapsed();
    Click(cam, frmCam::cmdPause);
    ExpectSettings(false);
    Click(cam, frmCam::cmdSettings);
    RunFor(1500);
    ExpectUp(*form, cam, CCamToolbar::State::kPaused);
    clock.restart();
    Click(cam, frmCam::cmdRecord);
    RunFor(3000);
    recorded += clock.elapsed();
    Click(cam, frmCam::cmdStop);
    EXPECT_FALSE(cam.isVisible());
    EXPECT_TRUE(form->isVisible());
    ASSERT_EQ(Items(*form), std::vector<std::string>{movie}) << cam.Recorder().Error();

    const std::optional<CMovieInfo> info = ProbeMovie(movie);
    ASSERT_TRUE(info);
    ASSERT_EQ(info->chapters.size(), 1u);
    EXPECT_EQ(info->chapters[0].title, "a=b");
    EXPECT_NEAR(static_cast<double>(info->chapters[0].startMs), static_cast<double>(commentAt),
                500);
    // The pause is not in the movie. Each of the four segments (a comment closes one) may also
    // lose the start-up of its grabber, which a loaded machine makes long (half a second seen at
    // four processes per core); a lost segment still shows.
    EXPECT_LE(info->durationMs, recorded + 800);
    EXPECT_GE(info->durationMs, recorded - 4 * 700);
  });
  EXPECT_TRUE(dialogs_.Finished());
  // Nothing of the segments is left beside the movie.
  for (const auto& entry : std::filesystem::directory_iterator(scratch_.Path()))
    EXPECT_EQ(entry.path().string().find(movie + "."), std::string::npos) << entry.path();
}

// The pixel of the movie's frame at a second, halfway across and a quarter down (clear of the
// announcement, which stands in the middle of the screen for its first seconds).
std::optional<QColor> PixelSeen(const std::string& movie, int width, int height) {
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", {"-v", "error", "-ss", "1", "-i", QString::fromStdString(movie),
                          "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
  if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitCode() != 0) return std::nullopt;
  const QByteArray rgb = ffmpeg.readAllStandardOutput();
  const qsizetype at = (static_cast<qsizetype>(height / 4) * width + width / 2) * 3;
  if (rgb.size() < at + 3) return std::nullopt;
  return QColor(static_cast<unsigned char>(rgb[at]), static_cast<unsigned char>(rgb[at + 1]),
                static_cast<unsigned char>(rgb[at + 2]));
}

TEST_F(RecordingTest, ChosenAreaRecordsTheScreenBeneathIt) {
  // A known colour where the area's frame will stand, shown before it so that it lies beneath.
  const QColor pattern(200, 40, 160);
  QWidget below;
  below.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  below.setGeometry(212, 134, 600, 500);
  QPalette palette = below.palette();
  palette.setColor(QPalette::Window, pattern);
  below.setPalette(palette);
  below.setAutoFillBackground(true);
  below.show();
  auto form = Start("");
  form->show();
  const std::string movie = (scratch_.Path() / "area.fbr").string();
  QSize box;
  RunInMainLoop([&] {
    RunFor(300);
    Get<QAbstractButton>(*form, cmdCam).click();
    CCamToolbar& cam = *form->Cam();
    ExpectSettings(true);
    Click(cam, frmCam::cmdSettings);
    ASSERT_NE(cam.Area(), nullptr);
    RunFor(500);
    ASSERT_TRUE(cam.Area()->isVisible());
    box = cam.Area()->Region().size();
    Expect(QuestionKind::kSaveFile, T(275), Answer::Path(movie));
    Click(cam, frmCam::cmdRecord);
    ASSERT_EQ(cam.CurrentState(), CCamToolbar::State::kRecording) << cam.Recorder().Error();
    RunFor(2000);
    Click(cam, frmCam::cmdStop);
  });
  ASSERT_EQ(Items(*form), std::vector<std::string>{movie});
  const std::optional<CMovieInfo> info = ProbeMovie(movie);
  ASSERT_TRUE(info);
  // The movie is the box (an encoder may round it to even sizes).
  EXPECT_NEAR(info->width, box.width(), 1);
  EXPECT_NEAR(info->height, box.height(), 1);
  const std::optional<QColor> seen = PixelSeen(movie, info->width, info->height);
  ASSERT_TRUE(seen);
  // What lies beneath, not the frame's green (the movie is compressed, so near enough).
  EXPECT_NEAR(seen->red(), pattern.red(), 24) << seen->name().toStdString();
  EXPECT_NEAR(seen->green(), pattern.green(), 24) << seen->name().toStdString();
  EXPECT_NEAR(seen->blue(), pattern.blue(), 24) << seen->name().toStdString();
}

}  // namespace
}  // namespace caseform::test
