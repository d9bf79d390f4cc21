// The application: document templates in registration order, the class registry, the object
// table, string tables, the main frame, the extra command targets and the one DialogDriver.
#pragma once

#include <QApplication>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "winkit/command.h"
#include "winkit/cursors.h"
#include "winkit/dialog_driver.h"
#include "winkit/document.h"
#include "winkit/menu.h"
#include "winkit/profile.h"
#include "winkit/qt_dc.h"
#include "winkit/runtime.h"

namespace winkit {

class MdiFrame;

// The Qt application of a program with windows. Qt ends the program when it cannot reach a
// display, so the offscreen platform is taken when QT_QPA_PLATFORM is unset and neither DISPLAY
// nor WAYLAND_DISPLAY is set.
// Whether the offscreen platform must be taken, from the values of QT_QPA_PLATFORM, DISPLAY and
// WAYLAND_DISPLAY (null when unset).
bool NeedsOffscreen(const char* qpaPlatform, const char* display, const char* waylandDisplay);

// The system's beep. Qt cannot choose its pitch or length: the arguments say what was asked.
void Beep(int hertz, int milliseconds);

class QtProgram {
 public:
  QtProgram(int argc, char** argv);
  ~QtProgram();
  QApplication& Qt() const { return *app_; }
  bool Offscreen() const { return offscreen_; }

 private:
  std::vector<std::string> args_;
  std::vector<char*> argv_;
  int argc_ = 0;
  bool offscreen_ = false;
  std::unique_ptr<QApplication> app_;
};

class Application : public CommandTarget {
  WINKIT_DECLARE_DYNAMIC(Application)
 public:
  Application(std::string title, DialogDriver& dialogs, Profile& profile, const QtFonts& fonts,
              const FontMetrics& metrics);
  ~Application() override;
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  const std::string& Title() const { return title_; }
  // The key under which the application's profile values live ("" for the top).
  std::string profileKey;
  // Whether a lock key (kIndicatorCaps, kIndicatorNum, kIndicatorScrl) is on; Qt has no portable
  // query, so a program that can tell sets it. Unset: the indicators stay blank.
  std::function<bool(uint32_t)> lockKeyState;
  // The paper the views print on; File > Print Setup changes it.
  PageSetup pageSetup;
  DialogDriver& Dialogs() const { return dialogs_; }
  Profile& GetProfile() const { return profile_; }
  const QtFonts& Fonts() const { return fonts_; }
  const FontMetrics& Metrics() const { return metrics_; }
  ClassRegistry& Classes() { return classes_; }
  ObjectTable& Objects() { return objects_; }
  MenuTables& Menus() { return menus_; }
  CursorTable& Cursors() { return cursors_; }

  DocTemplate& AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate);
  const std::vector<std::unique_ptr<DocTemplate>>& Templates() const { return templates_; }
  // Every document, template by template in registration order, each in creation order.
  std::vector<Document*> AllDocuments() const;

  void SetMainFrame(std::unique_ptr<MdiFrame> frame);
  MdiFrame* MainFrame() const { return mainFrame_.get(); }
  // Targets offered what the application does not handle, in the order added.
  void AddCommandTarget(CommandTarget& target) { extraTargets_.push_back(&target); }
  // A target that goes before the application does.
  void RemoveCommandTarget(CommandTarget& target) { std::erase(extraTargets_, &target); }

  // String table: the text of a command id ("prompt\ntip"). A program with a string table of its
  // own looks there first.
  void SetString(uint32_t id, std::string text) { strings_[id] = std::move(text); }
  virtual std::string LoadString(uint32_t id) const;

  // Sends the command along the route from the main frame; the record is freed when it returns,
  // handled or not.
  bool SendCommand(uint32_t id, std::unique_ptr<CommandRecord> record = nullptr,
                   std::vector<std::string>* trace = nullptr);
  CommandState QueryState(uint32_t id);
  // Idle processing: bar buttons and indicators follow their update handlers. Once enabled it
  // runs whenever the event loop is about to wait.
  virtual void OnIdle();
  void EnableIdleProcessing();

  // Asks every document to save (SaveModified); false when one refuses.
  bool SaveAllModified();
  // Closes every document (without asking).
  void CloseAllDocuments();

  bool RouteCommand(Command& command) override;
  bool RouteUpdate(CmdUI& ui) override;

 private:
  std::string title_;
  DialogDriver& dialogs_;
  Profile& profile_;
  const QtFonts& fonts_;
  const FontMetrics& metrics_;
  ClassRegistry classes_;
  ObjectTable objects_;
  MenuTables menus_;
  CursorTable cursors_;
  std::vector<std::unique_ptr<DocTemplate>> templates_;
  std::unique_ptr<MdiFrame> mainFrame_;
  std::vector<CommandTarget*> extraTargets_;
  std::map<uint32_t, std::string> strings_;
  QMetaObject::Connection idle_;
};

}  // namespace winkit
