// Playing a real recording on a virtual X display: the navigator lists its comments, the player
// stops at a comment while "Stop when each comment marker is reached" is checked, and goes on
// past it otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <chrono>
#include <thread>

#include "case_fixture.h"
#include "caseform/cam.h"
#include "caseform/ffmpeg_recorder.h"
#include "caseform/movie_player.h"
#include "event_wait.h"
#include "platform/process.h"

namespace caseform::test {
namespace {

class PlayerTest : public CaseFormTest {
 protected:
  void SetUp() override {
    if (!CFfmpegRecorder::Available()) GTEST_SKIP() << "ffmpeg or the X display is missing";
    adjustSetup_ = [](CCaseSetup& setup) {
      setup.makePlayer = [] { return std::make_unique<CMoviePlayer>(); };
    };
  }
  // A three-second movie with comments at 0.8 s and 1.6 s, made as the recorder makes them.
  std::string MakeMovie() {
    const std::string chapters = scratch_.Write(
        "chapters.txt",
        ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=800\nEND=1600\ntitle=first \\= one\n"
        "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1600\nEND=3000\ntitle=second\n");
    const std::string movie = (scratch_.Path() / "m.fbr").string();
    const plat::ProcessStatus made = plat::RunProcess({"ffmpeg",
                                                       "-hide_banner",
                                                       "-loglevel",
                                                       "error",
                                                       "-nostdin",
                                                       "-y",
                                                       "-f",
                                                       "lavfi",
                                                       "-i",
                                                       "testsrc=size=160x120:rate=10:duration=3",
                                                       "-i",
                                                       chapters,
                                                       "-map_chapters",
                                                       "1",
                                                       "-c:v",
                                                       "libx264",
                                                       "-preset",
                                                       "ultrafast",
                                                       "-pix_fmt",
                                                       "yuv420p",
                                                       "-f",
                                                       "matroska",
                                                       movie});
    EXPECT_TRUE(made.Ok());
    return movie;
  }
};

TEST_F(PlayerTest, StopsAtCommentsWhileTheBoxIsChecked) {
  const std::string movie = MakeMovie();
  auto form = Start("");
  form->realPlay = true;
  form->show();
  ASSERT_TRUE(form->AddAttachment(movie, "Screen Recording"));
  form->Attachments().setCurrentRow(0);
  form->OnListDblClick();
  CPlayerForm* playing = form->PlayerForm();
  ASSERT_NE(playing, nullptr);
  ASSERT_NE(playing->Navigator(), nullptr);
  QListWidget& list = playing->Navigator()->List();
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.item(0)->text().toStdString(), "first = one");
  EXPECT_EQ(list.item(1)->text().toStdString(), "second");
  EXPECT_EQ(playing->Player().MovieWidth(), 160);
  auto& player = dynamic_cast<CMoviePlayer&>(playing->Player());
  if (!RunUntil([&] { return list.currentRow() == 0; }, 10000))
    GTEST_SKIP() << "the movie does not play here (no media back end)";
  EXPECT_TRUE(RunUntil([&] { return !player.Playing(); }, 2000));
  EXPECT_NEAR(static_cast<double>(player.Position()), 800, 250);

  // Unchecked, playing goes on past the next comment while the selection follows it.
  playing->Navigator()->PauseBox().setChecked(false);
  player.Play();
  EXPECT_TRUE(RunUntil([&] { return list.currentRow() == 1; }, 5000));
  EXPECT_TRUE(RunUntil([&] { return player.Position() > 2000; }, 5000));

  // A double click goes back to the first comment.
  list.setCurrentRow(0);
  playing->OnCommentDblClick();
  EXPECT_TRUE(RunUntil([&] { return player.Position() < 1200; }, 3000));
  playing->close();
  EXPECT_FALSE(form->isHidden());
}

}  // namespace
}  // namespace caseform::test
