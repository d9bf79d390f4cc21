// A recorder and a player that only keep what the windows asked of them.
#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "caseform/recorder.h"

namespace caseform::test {

class CFakeRecorder : public CRecorder {
 public:
  bool driver = false;
  int installResult = 0;
  int removeResult = 0;
  bool startFails = false;
  bool recording = false;
  bool paused = false;
  std::vector<std::string> comments;
  std::vector<std::string> calls;
  std::optional<WindowId> region;

  bool DriverInstalled() const override { return driver; }
  int InstallDriver() override {
    calls.push_back("install");
    if (installResult != 1 && installResult != 3) driver = true;
    return installResult;
  }
  int RemoveDriver() override {
    calls.push_back("remove");
    if (removeResult != 1 && removeResult != 3) driver = false;
    return removeResult;
  }
  void SetRegion(WindowId window) override { region = window; }
  bool Start() override {
    calls.push_back("start " + movie);
    if (startFails) return false;
    recording = true;
    return true;
  }
  bool Stop() override {
    calls.push_back("stop");
    recording = false;
    return true;
  }
  bool Recording() const override { return recording; }
  bool Paused() const override { return paused; }
  void SetPaused(bool p) override {
    calls.push_back(p ? "pause" : "resume");
    paused = p;
  }
  void AddComment(const std::string& text) override {
    calls.push_back("comment");
    comments.push_back(text);
  }
  bool SoundAvailable() const override { return false; }
  bool managesDriver = true;
  bool desktopSettings = true;
  bool ManagesDriver() const override { return managesDriver; }
  bool AppliesDesktopSettings() const override { return desktopSettings; }
  std::string Error() const override { return "no recorder here"; }
};

class CFakePlayer : public CPlayer {
 public:
  // Comments with the frame each lies at.
  std::vector<std::pair<int64_t, std::string>> comments;
  std::vector<std::string> calls;
  bool opens = true;
  QWidget view;

  bool Open() override {
    calls.push_back("open " + movie);
    return opens;
  }
  void Play() override { calls.push_back("play"); }
  int CommentCount() const override { return static_cast<int>(comments.size()); }
  std::string CommentText(int index) const override {
    return comments.at(static_cast<size_t>(index)).second;
  }
  void JumpTo(const std::string& text) override { calls.push_back("jump " + text); }
  bool CommentAt(int64_t frame) const override { return CommentIndexAt(frame) >= 0; }
  int CommentIndexAt(int64_t frame) const override {
    for (size_t i = 0; i < comments.size(); ++i)
      if (comments[i].first == frame) return static_cast<int>(i);
    return -1;
  }
  int MovieWidth() const override { return 320; }
  int MovieHeight() const override { return 240; }
  QWidget* View() override { return &view; }
};

}  // namespace caseform::test
