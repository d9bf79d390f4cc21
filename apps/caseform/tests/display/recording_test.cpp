// A real recording on a virtual X display: ffmpeg records, pauses and joins; the comment becomes
// a chapter at its time; the movie is as long as the time recorded without the pause.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPlainTextEdit>
#include <chrono>
#include <thread>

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
};

TEST_F(RecordingTest, PausedRecordingWithAComment) {
  auto form = Start("");
  Get<QAbstractButton>(*form, cmdCam).click();
  CCamToolbar& cam = *form->Cam();
  const std::string movie = (scratch_.Path() / "take one.fbr").string();
  Expect(QuestionKind::kSaveFile, T(275), Answer::Path(movie));
  // The recorded time runs from each press of Record to the next press of Pause or Stop.
  QElapsedTimer clock;
  clock.start();
  Click(cam, frmCam::cmdRecord);
  ASSERT_EQ(cam.CurrentState(), CCamToolbar::State::kRecording) << cam.Recorder().Error();
  RunFor(1000);

  Answer comment = Answer::Button(winkit::kIdOk);
  comment.steps = [] {
    auto* dialog = dynamic_cast<winkit::Dialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->Controls().ControlAs<QPlainTextEdit>(frmComment::txtComment)->setPlainText("a=b");
    dialog->Controls().ControlAs<QAbstractButton>(frmComment::cmdOK)->click();
  };
  Expect(QuestionKind::kModal, "Add Comment to Video Frame", comment);
  const int64_t textPressed = clock.elapsed();
  Click(cam, frmCam::cmdText);
  // The comment lies where the recording resumed after it was typed.
  const int64_t commentAt = textPressed;
  RunFor(600);
  int64_t recorded = clock.elapsed();
  Click(cam, frmCam::cmdPause);
  RunFor(2000);
  clock.restart();
  Click(cam, frmCam::cmdRecord);
  RunFor(1000);
  recorded += clock.elapsed();
  Click(cam, frmCam::cmdStop);
  ASSERT_EQ(Items(*form), std::vector<std::string>{movie}) << cam.Recorder().Error();

  const std::optional<CMovieInfo> info = ProbeMovie(movie);
  ASSERT_TRUE(info);
  ASSERT_EQ(info->chapters.size(), 1u);
  EXPECT_EQ(info->chapters[0].title, "a=b");
  EXPECT_NEAR(static_cast<double>(info->chapters[0].startMs), static_cast<double>(commentAt), 500);
  // The pause is not in the movie. Each segment may also lose the start-up of its grabber, which
  // a loaded machine makes long; the pause is longer than what that can take away.
  EXPECT_LE(info->durationMs, recorded + 800);
  EXPECT_GE(info->durationMs, recorded - 1500);
  // Nothing of the segments is left beside the movie.
  for (const auto& entry : std::filesystem::directory_iterator(scratch_.Path()))
    EXPECT_EQ(entry.path().string().find(movie + "."), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace caseform::test
