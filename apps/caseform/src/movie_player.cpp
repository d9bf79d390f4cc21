#include "caseform/movie_player.h"

#include <QMediaPlayer>
#include <QUrl>
#include <QVideoWidget>
#include <cmath>

namespace caseform {

CMoviePlayer::CMoviePlayer()
    : m_view(std::make_unique<QVideoWidget>()), m_player(std::make_unique<QMediaPlayer>()) {
  m_player->setVideoOutput(m_view.get());
  QObject::connect(m_player.get(), &QMediaPlayer::positionChanged,
                   [this](qint64 ms) { OnPosition(ms); });
}

CMoviePlayer::~CMoviePlayer() {
  m_player->stop();
  m_player->setVideoOutput(nullptr);
}

QWidget* CMoviePlayer::View() { return m_view.get(); }

bool CMoviePlayer::Open() {
  std::optional<CMovieInfo> info = ProbeMovie(movie);
  if (!info || info->width <= 0) return false;
  m_info = std::move(*info);
  m_lastFrame = -1;
  m_player->setSource(QUrl::fromLocalFile(QString::fromStdString(movie)));
  return true;
}

void CMoviePlayer::Play() { m_player->play(); }

bool CMoviePlayer::Playing() const {
  return m_player->playbackState() == QMediaPlayer::PlayingState;
}

int64_t CMoviePlayer::Position() const { return m_player->position(); }

std::string CMoviePlayer::CommentText(int index) const {
  if (index < 0 || index >= CommentCount()) return {};
  return m_info.chapters[static_cast<size_t>(index)].title;
}

int64_t CMoviePlayer::FrameOf(int64_t ms) const {
  return static_cast<int64_t>(std::floor(static_cast<double>(ms) * m_info.frameRate / 1000.0));
}

int CMoviePlayer::CommentIndexAt(int64_t frame) const {
  for (size_t i = 0; i < m_info.chapters.size(); ++i)
    if (FrameOf(m_info.chapters[i].startMs) == frame) return static_cast<int>(i);
  return -1;
}

void CMoviePlayer::JumpTo(const std::string& text) {
  for (const CMovieChapter& chapter : m_info.chapters) {
    if (chapter.title != text) continue;
    m_lastFrame = FrameOf(chapter.startMs);
    m_player->setPosition(chapter.startMs);
    return;
  }
}

void CMoviePlayer::OnPosition(int64_t ms) {
  const int64_t frame = FrameOf(ms);
  if (frame <= m_lastFrame) {
    m_lastFrame = frame;
    return;
  }
  // Every frame passed since the last report counts, so that no comment is skipped.
  for (int64_t f = m_lastFrame + 1; f <= frame; ++f) {
    if (!CommentAt(f)) continue;
    m_lastFrame = f;
    m_player->pause();
    if (onFrame) onFrame(f);
    return;
  }
  m_lastFrame = frame;
}

}  // namespace caseform
