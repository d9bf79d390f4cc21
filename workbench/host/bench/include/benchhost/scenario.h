// Scenarios: one word a line, played against the bench workbench, with a transcript of what each
// line did (README.md gives the words and the transcript's form).
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace winkit {
class Dialog;
class ScriptedDialogDriver;
}  // namespace winkit

namespace benchhost {

class CSheet;
class CWorkbench;

class CScenarioPlayer {
 public:
  CScenarioPlayer(CWorkbench& bench, std::ostream& transcript);
  ~CScenarioPlayer();
  CScenarioPlayer(const CScenarioPlayer&) = delete;
  CScenarioPlayer& operator=(const CScenarioPlayer&) = delete;

  // Plays the file (paths in it are relative to its folder): 0, or 1 after the line that failed,
  // its number and the reason written to the transcript.
  int Play(const std::string& file);
  // The same for a text whose relative paths start from folder.
  int PlayText(const std::string& text, const std::string& folder);

 private:
  // One line's words; false with the reason when the line fails.
  bool Run(const std::vector<std::string>& words, std::string& error);
  std::string Resolve(const std::string& path) const;
  // words[at]: "click <control>", "type <control> <text>" or "command <number>", played in the
  // dialog, else in the active document window, as the user does it; "activate <title>" (not in
  // a dialog) makes that document window the active one.
  bool WindowStep(const std::vector<std::string>& words, size_t at, winkit::Dialog* dialog,
                  std::string& error);
  void Say(const std::string& line);

  CWorkbench& bench_;
  std::ostream& out_;
  std::unique_ptr<winkit::ScriptedDialogDriver> dialogs_;
  std::string unexpected_;
  std::string folder_;
  // The sheet the scenario opened, until it ends.
  std::unique_ptr<CSheet> sheet_;
  int pictures_ = 0;
};

}  // namespace benchhost
