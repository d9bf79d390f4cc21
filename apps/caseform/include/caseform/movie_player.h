// The player of the program: Qt Multimedia plays the movie; its comments are the chapters ffprobe
// reads. Frames are counted at the movie's frame rate; the player stops at each comment's first
// frame and raises the frame event there.
#pragma once

#include <memory>

#include "caseform/ffmpeg_recorder.h"
#include "caseform/recorder.h"

class QMediaPlayer;
class QVideoWidget;

namespace caseform {

class CMoviePlayer : public CPlayer {
 public:
  CMoviePlayer();
  ~CMoviePlayer() override;
  CMoviePlayer(const CMoviePlayer&) = delete;
  CMoviePlayer& operator=(const CMoviePlayer&) = delete;

  bool Open() override;
  void Play() override;
  int CommentCount() const override { return static_cast<int>(m_info.chapters.size()); }
  std::string CommentText(int index) const override;
  void JumpTo(const std::string& text) override;
  bool CommentAt(int64_t frame) const override { return CommentIndexAt(frame) >= 0; }
  int CommentIndexAt(int64_t frame) const override;
  int MovieWidth() const override { return m_info.width; }
  int MovieHeight() const override { return m_info.height; }
  QWidget* View() override;
  bool Playing() const;
  int64_t Position() const;

 private:
  int64_t FrameOf(int64_t ms) const;
  void OnPosition(int64_t ms);

  CMovieInfo m_info;
  std::unique_ptr<QVideoWidget> m_view;
  std::unique_ptr<QMediaPlayer> m_player;
  int64_t m_lastFrame = -1;
};

}  // namespace caseform
