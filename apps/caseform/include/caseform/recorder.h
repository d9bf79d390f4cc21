// The screen recorder and the movie player that the recording toolbar and the player window
// drive. The windows only set and read these members; what records and plays stands behind them
// (ffmpeg and Qt Multimedia in the program, fakes in the tests).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "caseform/capture.h"

namespace caseform {

// What the settings window hands over when the user confirms it.
struct CRecorderSettings {
  bool limitSize = false;
  int32_t limitBytes = 0;
  bool hideWallpaper = false;
  bool disableEffects = false;
  bool recordSound = false;
  bool soundOn = false;  // set together with recordSound
};

class CRecorder {
 public:
  virtual ~CRecorder() = default;

  // The movie file: set before each start, read after the stop.
  std::string movie;
  // Whether to use the capture driver; set before each start.
  bool useDriver = false;
  CRecorderSettings settings;
  // Record only the region taken from the window given to SetRegion.
  bool regionOnly = false;

  virtual bool DriverInstalled() const = 0;
  // 1: a restart completes it; 3: failed; anything else: done.
  virtual int InstallDriver() = 0;
  virtual int RemoveDriver() = 0;
  virtual void SetRegion(WindowId window) = 0;
  // Starts recording into movie; false when it could not (Error() says why).
  virtual bool Start() = 0;
  // Ends the recording; the movie is complete when it returns true.
  virtual bool Stop() = 0;
  virtual bool Recording() const = 0;
  virtual bool Paused() const = 0;
  virtual void SetPaused(bool paused) = 0;
  // A comment at the current point of the recording.
  virtual void AddComment(const std::string& text) = 0;
  // Sound can be recorded here.
  virtual bool SoundAvailable() const = 0;
  // A capture driver can be installed and removed; the wallpaper can be hidden and window
  // effects turned off while recording. What a recorder cannot do is shown disabled.
  virtual bool ManagesDriver() const { return true; }
  virtual bool AppliesDesktopSettings() const { return true; }
  virtual std::string Error() const = 0;
};

class CPlayer {
 public:
  virtual ~CPlayer() = default;

  // The movie to play; Open reads it. False when it cannot be played.
  std::string movie;
  virtual bool Open() = 0;
  // Plays, or goes on playing.
  virtual void Play() = 0;
  virtual int CommentCount() const = 0;
  virtual std::string CommentText(int index) const = 0;
  // Goes to the comment with that text.
  virtual void JumpTo(const std::string& text) = 0;
  virtual bool CommentAt(int64_t frame) const = 0;
  virtual int CommentIndexAt(int64_t frame) const = 0;
  virtual int MovieWidth() const = 0;
  virtual int MovieHeight() const = 0;
  // The widget that shows the movie, placed in the player window.
  virtual class QWidget* View() = 0;
  // Raised while playing with the frame reached; the player stops at a frame with a comment
  // before raising it.
  std::function<void(int64_t frame)> onFrame;
};

}  // namespace caseform
