// The screen recording windows: the toolbar (Record, Stop, Pause, Text, Settings and the blinking
// label), its announcement, the region frame, the settings, the comment entry, and the player
// window with its comment navigator. The toolbar drives a CRecorder and the player window a
// CPlayer; every question goes through the application's DialogDriver.
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "caseform/recorder.h"
#include "caseform/texts.h"
#include "winkit/form.h"

class QLabel;
class QFrame;
class QListWidget;
class QCheckBox;

namespace caseform {

class CCaseMain;

inline constexpr uint32_t kCamTemplate = 105;
inline constexpr uint32_t kCamSettingsTemplate = 106;
inline constexpr uint32_t kCommentTemplate = 107;
inline constexpr uint32_t kCommentListTemplate = 108;

namespace frmCam {
enum Control : int32_t {
  cmdRecord = 5001,
  cmdStop = 5002,
  cmdPause = 5003,
  cmdText = 5004,
  cmdSettings = 5005,
  lblRecording = 5006
};
}
namespace frmCamSettings {
enum Control : int32_t {
  chkLimit = 5101,
  txtLimit = 5102,
  chkWallpaper = 5103,
  chkEffects = 5104,
  chkRecordSound = 5105,
  Frame1 = 5106,
  optFullScreen = 5107,
  optArea = 5108,
  cmdInstall = 5109,
  cmdRemove = 5110,
  cmdOK = 1,
  cmdCancel = 2
};
}
namespace frmComment {
enum Control : int32_t { txtComment = 5201, cmdOK = 1, cmdCancel = 2 };
}
namespace frmCommentList {
enum Control : int32_t { lstComments = 5301, chkPause = 5302 };
}

// The longest comment.
inline constexpr int kCommentLimit = 199;

// Above all windows that are not topmost, without moving or sizing it.
void MakeTopMost(QWidget& window);

// The hint shown when the toolbar is first loaded: opaque for a tick, then fading from 200 to 0
// in steps of 5 every 100 ms, closed at the 42nd tick.
class CCamAnnounce : public QWidget {
 public:
  explicit CCamAnnounce(const CCaseTexts& texts);
  void Tick();
  int Counter() const { return m_counter; }
  QTimer& Timer() { return m_timer; }

 private:
  int m_counter = 40;
  QTimer m_timer;
};

// The frame the user moves and sizes over the region to record; its green box is the region.
class CCamArea : public QWidget {
 public:
  explicit CCamArea(const CCaseTexts& texts);
  QFrame& Region() const { return *m_region; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QFrame* m_region = nullptr;
};

class CCamSettings : public winkit::Dialog {
 public:
  CCamSettings(winkit::Application& app, const CCaseTexts& texts, CRecorder& recorder);
  bool AreaChosen() const;
  // The driver buttons as the recorder reports its driver.
  void ShowDriver();

 protected:
  bool OnInitDialog() override { return true; }
  void OnOK() override;

 private:
  void OnInstall();
  void OnRemove();
  void Message(unsigned text);
  const CCaseTexts& m_texts;
  CRecorder& m_recorder;
};

class CCommentForm : public winkit::Dialog {
 public:
  CCommentForm(winkit::Application& app, const CCaseTexts& texts);
  std::string Text() const;

 protected:
  bool OnInitDialog() override;
  void OnOK() override { EndDialog(1); }
  void OnCancel() override;
  void closeEvent(QCloseEvent* event) override;
};

class CCamToolbar : public winkit::FormView {
 public:
  enum class State { kIdle, kRecording, kPaused };

  CCamToolbar(winkit::Application& app, const CCaseTexts& texts, CCaseMain& main,
              std::unique_ptr<CRecorder> recorder, std::string tempFolder);
  ~CCamToolbar() override;

  // Opening from the main window: the main window hidden, the toolbar at the top centre, Idle.
  void Open();

  void OnRecord();
  void OnPause();
  void OnText();
  void OnSettings();
  void OnStop();
  void OnBlink();

  State CurrentState() const;
  CRecorder& Recorder() const { return *m_recorder; }
  QTimer& BlinkTimer() { return m_blink; }
  CCamAnnounce* Announce() const { return m_announce.get(); }
  CCamArea* Area() const { return m_area.get(); }
  CCamSettings* Settings() const { return m_settings.get(); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::string T(unsigned id) const { return m_texts.Text(id); }
  void SetButtons(bool recording);
  void Resume();
  // The recorder's movie attached as description; fit: the list's scroll range fitted.
  void AttachMovie(const std::string& description, bool fit);
  void Leave();

  const CCaseTexts& m_texts;
  CCaseMain& m_main;
  std::unique_ptr<CRecorder> m_recorder;
  std::string m_tempFolder;
  QTimer m_blink;
  std::unique_ptr<CCamAnnounce> m_announce;
  std::unique_ptr<CCamArea> m_area;
  std::unique_ptr<CCamSettings> m_settings;
  bool m_loaded = false;
  // Whether the program quit on its last window before the toolbar took over (see Open).
  std::optional<bool> m_quitOnLastWindow;
};

class CCommentList : public winkit::FormView {
 public:
  CCommentList(winkit::Application& app, const CCaseTexts& texts, QWidget* owner);
  QListWidget& List() const;
  QCheckBox& PauseBox() const;
};

// The player window: the movie with its navigator when it has comments.
class CPlayerForm : public QWidget {
 public:
  CPlayerForm(winkit::Application& app, const CCaseTexts& texts, CCaseMain& main,
              std::unique_ptr<CPlayer> player);
  ~CPlayerForm() override;
  // Plays a movie; false (after a message) when it cannot be opened.
  bool Play(const std::string& movie);
  void OnFrame(int64_t frame);
  void OnCommentDblClick();
  CPlayer& Player() const { return *m_player; }
  CCommentList* Navigator() const { return m_navigator.get(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  winkit::Application& m_app;
  const CCaseTexts& m_texts;
  CCaseMain& m_main;
  std::unique_ptr<CPlayer> m_player;
  std::unique_ptr<CCommentList> m_navigator;
};

}  // namespace caseform
