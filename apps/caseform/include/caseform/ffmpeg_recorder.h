// The recorder of the program: ffmpeg grabs the X screen (or the region frame's box) into
// Matroska segments, one from each start or resume to the next pause or stop; the stop joins them
// without re-encoding into the movie file, with the comments as chapters at their recording times.
#pragma once

#include <QRect>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "caseform/capture.h"
#include "caseform/recorder.h"

namespace plat {
class Process;
}

namespace caseform {

// A comment's text as a value of ffmpeg's metadata file: "=", ";", "#", "\" and line ends
// escaped with "\".
std::string EscapeMetadata(const std::string& text);

// A movie's comments (chapter titles) with their start times in milliseconds, read with ffprobe;
// nothing when the file cannot be read.
struct CMovieChapter {
  int64_t startMs = 0;
  std::string title;
};
struct CMovieInfo {
  int width = 0;
  int height = 0;
  int64_t durationMs = 0;
  double frameRate = 10;
  std::vector<CMovieChapter> chapters;
};
std::optional<CMovieInfo> ProbeMovie(const std::string& movie);

class CFfmpegRecorder : public CRecorder {
 public:
  // ffmpeg and ffprobe can be run and an X display can be read.
  static bool Available();

  CFfmpegRecorder();
  ~CFfmpegRecorder() override;
  CFfmpegRecorder(const CFfmpegRecorder&) = delete;
  CFfmpegRecorder& operator=(const CFfmpegRecorder&) = delete;

  // There is no driver to install: ffmpeg reads the screen as it is.
  bool DriverInstalled() const override { return true; }
  int InstallDriver() override { return 0; }
  int RemoveDriver() override { return 0; }
  void SetRegion(WindowId window) override { m_region = window; }
  bool Start() override;
  bool Stop() override;
  bool Recording() const override { return m_recording; }
  bool Paused() const override { return m_paused; }
  void SetPaused(bool paused) override;
  void AddComment(const std::string& text) override;
  bool SoundAvailable() const override;
  // ffmpeg records the screen as it is shown, with neither a driver nor a say over the desktop.
  bool ManagesDriver() const override { return false; }
  bool AppliesDesktopSettings() const override { return false; }
  std::string Error() const override { return m_error; }

 private:
  bool StartSegment();
  void EndSegment();
  bool Join();
  void Discard();

  // A comment: the segment recording when it was made and the wall clock then.
  struct CComment {
    size_t segment = 0;
    int64_t wallMicros = 0;
    std::string text;
  };

  zCaptureWindow m_screen;
  std::optional<WindowId> m_region;
  QRect m_area;
  std::unique_ptr<plat::Process> m_segment;
  std::string m_partsDir;
  std::vector<std::string> m_parts;
  std::vector<CComment> m_comments;
  bool m_recording = false;
  bool m_paused = false;
  std::string m_error;
};

}  // namespace caseform
