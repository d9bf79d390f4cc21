/*
 * Plays a text scenario against a workbench, one step a line, and writes the steps, their results
 * and the workbench's events to a transcript. Play reads the file and PlayText takes its lines in
 * turn: Run carries out the step, then menu and panes are refreshed and the events printed. The
 * first failed step ends the play with 1. Dialogs are answered by a scripted driver, so an
 * "answer" line must come before the step that raises its dialog. A sheet stays open in sheet_
 * across steps until "ok" or "cancel".
 */
#include "benchhost/scenario.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPixmap>
#include <QPlainTextEdit>
#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "benchhost/sheets.h"
#include "benchhost/workbench.h"
#include "hostcommon/launcher.h"
#include "hostcommon/models.h"
#include "nubbase/format.h"
#include "platform/path.h"
#include "winkit/app.h"
#include "winkit/dialog_driver.h"
#include "winkit/form.h"
#include "winkit/frame.h"
#include "winkit/sheet.h"

namespace benchhost {

namespace {

// The drag of a drop: the dropped models.
class DropData : public IStdDataObject {
 public:
  // This object holds a reference of its own on the models for as long as it lives, given back in
  // the destructor.
  DropData() : models_(new TsoModels) { models_->AddRef(); }
  DropData(const DropData&) = delete;
  DropData& operator=(const DropData&) = delete;
  ~DropData() override { models_->Release(); }
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IStdDataObject) return HostAnswer(this, object);
    *object = nullptr;
    // An unknown interface leaves the caller's pointer null, as COM asks.
    return E_NOINTERFACE;
  }
  // The count is a constant because the object lives on the stack of the drop step. References do
  // not prolong its life, so a target must not keep it after the drop.
  unsigned long AddRef() override { return 1; }
  unsigned long Release() override { return 1; }
  IStdModels* GetModels() override { return models_; }
  TsoModels& Models() { return *models_; }

 private:
  TsoModels* models_;
};

// Answers false and leaves the answer untouched for a word it does not know; the words are matched
// in lower case only.
bool ParseAnswer(const std::string& word, winkit::Answer& answer) {
  if (word == "ok")
    answer = winkit::Answer::Button(winkit::kIdOk);
  else if (word == "cancel")
    answer = winkit::Answer::Button(winkit::kIdCancel);
  else if (word == "yes")
    answer = winkit::Answer::Button(winkit::kIdYes);
  else if (word == "no")
    answer = winkit::Answer::Button(winkit::kIdNo);
  else
    return false;
  return true;
}

std::string Narrow(const std::wstring& text) {
  return nub::ToUtf8(std::u16string(text.begin(), text.end()));
}

}  // namespace

CScenarioPlayer::CScenarioPlayer(CWorkbench& bench, std::ostream& transcript)
    : bench_(bench), out_(transcript) {
  // Only the first unexpected dialog is kept. The callback cannot fail the step itself, so
  // PlayText looks at unexpected_ once the step is over.
  dialogs_ = std::make_unique<winkit::ScriptedDialogDriver>([this](const std::string& name) {
    if (unexpected_.empty()) unexpected_ = name;
  });
  bench_.SetDialogDriver(dialogs_.get());
}

CScenarioPlayer::~CScenarioPlayer() {
  sheet_.reset();
  // The workbench holds a plain pointer to the driver, so it is taken back before dialogs_ is
  // destroyed with the other members.
  bench_.SetDialogDriver(nullptr);
}

int CScenarioPlayer::Play(const std::string& file) {
  std::string text;
  if (FILE* f = std::fopen(file.c_str(), "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  } else {
    Say("cannot read " + file);
    return 1;
  }
  // Relative paths in a scenario count from the scenario file's own folder, not from the current
  // directory.
  return PlayText(text, plat::path::DirName(plat::path::Absolute(file)));
}

int CScenarioPlayer::PlayText(const std::string& text, const std::string& folder) {
  folder_ = folder;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // Events from before the first step are printed now, or they would appear under that step.
  for (const std::string& event : bench_.TakeEvents()) Say("  " + event);
  while (std::getline(lines, line)) {
    ++number;
    // The file was read in binary mode, so a line ended by "\r\n" still carries its "\r".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> words = SplitCommandLine(line);
    if (words.empty() || words[0][0] == '#') continue;
    Say("> " + line);
    std::string error;
    const bool ok = Run(words, error);
    // The refresh follows failed steps too and comes before TakeEvents, so that events it causes
    // are listed under the step at hand.
    bench_.ShowMenuBar();
    bench_.ShowPanes();
    for (const std::string& event : bench_.TakeEvents()) Say("  " + event);
    // A failed step keeps its own error; an unexpected dialog only turns a step that went well
    // into a failure.
    if (ok && !unexpected_.empty()) error = unexpected_;
    if (!ok || !error.empty()) {
      Say("line " + std::to_string(number) + ": " + error);
      return 1;
    }
  }
  // An answer nobody asked for fails the scenario as well, since an expected dialog did not come.
  // The number is then that of the text's last line.
  if (!dialogs_->Finished()) {
    Say("line " + std::to_string(number) + ": answers left that no dialog asked for");
    return 1;
  }
  Say("end");
  return 0;
}

void CScenarioPlayer::Say(const std::string& line) { out_ << line << '\n'; }

namespace {

// The control of that number in the active document window's forms; null for none.
QWidget* ActiveWindowControl(winkit::Application* app, int id) {
  winkit::MdiFrame* frame = app ? app->MainFrame() : nullptr;
  winkit::ChildFrame* child = frame ? frame->MDIGetActive() : nullptr;
  if (!child) return nullptr;
  return winkit::FindFormControl(*child, id);
}

}  // namespace

bool CScenarioPlayer::WindowStep(const std::vector<std::string>& words, size_t at,
                                 winkit::Dialog* dialog, std::string& error) {
  // The action is at words[at], its title or number next and a text after that; callers make sure
  // the first two are there. A null dialog means the active document window.
  const std::string& action = words[at];
  winkit::Application* app = bench_.GetWindowApplication();
  if (!app) {
    error = "no windows";
    return false;
  }
  if (action == "activate" && !dialog) {
    // The user clicks the document window of that title.
    std::string titles;
    // The title must match in full and the first match wins. The titles passed over are gathered
    // for the error, as in: no window "C" (there are "A" "B").
    for (QWidget* widget : app->MainFrame()->MdiArea().subWindowList()) {
      auto* child = dynamic_cast<winkit::ChildFrame*>(widget);
      if (!child) continue;
      const std::string title = child->windowTitle().toStdString();
      if (title == words[at + 1]) {
        app->MainFrame()->MDIActivate(*child);
        return true;
      }
      titles += " \"" + title + "\"";
    }
    error = "no window \"" + words[at + 1] + "\" (there are" + titles + ")";
    return false;
  }
  const int number = std::atoi(words[at + 1].c_str());
  // Handled before the control is looked up, because a command's number need not belong to a
  // control on show.
  if (action == "command") {
    // As the window's menu or key sends it.
    app->SendCommand(static_cast<uint32_t>(number));
    return true;
  }
  QWidget* control = dialog ? dialog->Control(number) : ActiveWindowControl(app, number);
  const std::string where = dialog ? "the dialog" : "the active window";
  // A step may do only what a user could: a control that is hidden or disabled fails it instead of
  // being operated from code.
  if (!control || !control->isVisible()) {
    error = where + " shows no control " + words[at + 1];
    return false;
  }
  if (!control->isEnabled()) {
    error = "control " + words[at + 1] + " of " + where + " is disabled";
    return false;
  }
  if (action == "click") {
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (!button) {
      error = "control " + words[at + 1] + " of " + where + " is not a button";
      return false;
    }
    button->click();
    return true;
  }
  // The text replaces what the control held. Without a text the step falls through to the unknown
  // step error.
  if (action == "type" && at + 2 < words.size()) {
    const QString text = QString::fromStdString(words[at + 2]);
    if (auto* edit = qobject_cast<QLineEdit*>(control); edit && !edit->isReadOnly()) {
      edit->setText(text);
      return true;
    }
    if (auto* lines = qobject_cast<QPlainTextEdit*>(control); lines && !lines->isReadOnly()) {
      lines->setPlainText(text);
      return true;
    }
    error = "control " + words[at + 1] + " of " + where + " takes no text";
    return false;
  }
  error = "unknown window step \"" + action + "\"";
  return false;
}

std::string CScenarioPlayer::Resolve(const std::string& path) const {
  return plat::path::IsAbsolute(path) ? path : plat::path::Join(folder_, path);
}

// True means that the step was played, not that the workbench agreed: a grayed command or a
// refused drop is written to the transcript and passes. False comes with the reason in error.
bool CScenarioPlayer::Run(const std::vector<std::string>& words, std::string& error) {
  const std::string& word = words[0];
  const size_t argc = words.size() - 1;
  // Counts the words after the first. "open a b" has two where one is allowed, and gives "usage:
  // open <project-file>".
  auto needs = [&](size_t low, size_t high, const char* usage) {
    if (argc >= low && argc <= high) return true;
    error = "usage: " + word + usage;
    return false;
  };
  // Sets the error itself, so callers need only return false on null.
  auto model = [&](const std::string& path) -> PrjModel* {
    PrjModel* found = bench_.FindModel(path);
    if (!found) error = "no model \"" + path + "\"";
    return found;
  };
  // A project-tree path, or "tcl:<script>" for the model of the object whose handle the script
  // answers.
  auto any = [&](const std::string& name) -> IStdModel* {
    // A prefix test: "tcl:foo" runs the script "foo". If that yields no model, the error is the
    // one ModelOfScript was given to fill.
    if (name.rfind("tcl:", 0) == 0) return bench_.ModelOfScript(name.substr(4), error);
    return model(name);
  };

  if (word == "open") {
    if (!needs(1, 1, " <project-file>")) return false;
    if (!bench_.OpenProject(Resolve(words[1]), error)) return false;
    Say("  opened " + Narrow(bench_.GetActiveProject()->GetName()));
    return true;
  }
  if (word == "close") {
    if (!needs(1, 1, " <project>")) return false;
    // A null from model passes through the cast as null with error already set, so the message
    // below is only for a model of another kind.
    auto* project = dynamic_cast<PrjProjectModel*>(model(words[1]));
    if (!project) {
      if (error.empty()) error = "\"" + words[1] + "\" is not a project";
      return false;
    }
    bench_.CloseProject(project);
    return true;
  }
  if (word == "activate") {
    if (!needs(1, 1, " <model>")) return false;
    PrjModel* target = model(words[1]);
    if (!target) return false;
    // The workbench's answer is recorded and not judged; a transcript shows whether it changed.
    Say("  activated: " + std::to_string(bench_.Activate(target)));
    return true;
  }
  if (word == "select") {
    if (!needs(0, 64, " <model>...")) return false;
    if (argc == 0) bench_.Reset(1);
    for (size_t i = 1; i < words.size(); ++i) {
      IStdModel* target = any(words[i]);
      if (!target) return false;
      // Only the first model is passed with 1: "select A B C" calls Select with A and 1, then B
      // and 0, then C and 0. If B is not found, A stays selected.
      bench_.Select(target, i == 1 ? 1 : 0);
    }
    return true;
  }
  // An extension's command by the workbench's number, as a menu or a button runs it: a grayed
  // one does not run.
  auto run = [&](int number) {
    // Being grayed is a result and not an error, so a scenario can record that a command is
    // unavailable and why.
    if (bench_.CommandState(number) == 0) {
      const std::string reason = bench_.CommandReason(number);
      Say(reason.empty() ? "  grayed" : "  grayed: " + reason);
      return;
    }
    Say("  ran: " + std::to_string(bench_.RunCommand(number)));
  };
  // Two arguments mean a server and a number. "command delete" and "command properties" have one
  // and reach the second "command" branch further down.
  if (word == "command" && argc == 2) {
    const int number = bench_.FindCommand(words[1], std::atoi(words[2].c_str()));
    if (!number) {
      error = "no command " + words[2] + " of \"" + words[1] + "\"";
      return false;
    }
    run(number);
    return true;
  }
  if (word == "menu") {
    if (!needs(1, 1, " <entry path>")) return false;
    const int number = bench_.FindMenuCommand(words[1]);
    if (!number) {
      error = "no menu entry \"" + words[1] + "\"";
      return false;
    }
    run(number);
    return true;
  }
  if (word == "context") {
    if (!needs(2, 3, " <window> <model> [<entry path>]")) return false;
    IStdModel* target = any(words[2]);
    if (!target) return false;
    const winkit::Menu menu = bench_.ContextMenu(words[1], target);
    // Without an entry path the menu is only printed, as it would be shown; with one, that entry
    // is run.
    if (argc == 2) {
      std::istringstream dump(bench_.DumpMenuAsShown(menu));
      for (std::string line; std::getline(dump, line);) Say("  " + line);
      return true;
    }
    // The entry is looked up in the menu just built for this target, not in the workbench's main
    // menu.
    const int number = CWorkbench::FindMenuCommand(menu, words[3]);
    if (!number) {
      error = "no entry \"" + words[3] + "\" in the context menu";
      return false;
    }
    run(number);
    return true;
  }
  if (word == "command") {
    if (!needs(1, 2, " delete|properties or command <server> <number>")) return false;
    IStdModels* selection = bench_.GetModels();
    // The command acts on the first selected model; others in the selection are not passed to it
    // here.
    IStdModel* target = selection->GetCount() ? selection->Item(0) : nullptr;
    if (!target) {
      error = "nothing selected";
      return false;
    }
    IStdCommand* command = nullptr;
    if (words[1] == "delete") {
      command = new TsoDeleteCmd(target, nullptr);
    } else if (words[1] == "properties") {
      command = new TsoPropertiesCmd(target, nullptr);
    } else {
      error = "unknown command \"" + words[1] + "\"";
      return false;
    }
    // Our own reference keeps the new command alive while Execute takes and gives back its own;
    // the Release after it drops ours.
    command->AddRef();
    const int rc = bench_.Execute(command);
    command->Release();
    Say("  executed: " + std::to_string(rc));
    return true;
  }
  if (word == "properties" || word == "options" || word == "settings") {
    if (!needs(0, 0, "")) return false;
    // There is one sheet at a time; an open one has to be ended by "ok" or "cancel" first.
    if (sheet_) {
      error = "a sheet is open";
      return false;
    }
    sheet_ = CSheet::Open(bench_,
                          word == "options"    ? CSheet::Kind::kOptions
                          : word == "settings" ? CSheet::Kind::kSettings
                                               : CSheet::Kind::kProperties,
                          error);
    if (!sheet_) return false;
    // Opening a sheet prints it at once by playing a "sheet" step, as changing its page does.
    return Run({"sheet"}, error);
  }
  if (word == "sheet" || word == "page" || word == "type" || word == "ok" || word == "cancel") {
    if (!sheet_) {
      error = "no sheet is open";
      return false;
    }
    if (word == "page") {
      if (!needs(1, 1, " <index>")) return false;
      if (!sheet_->ShowPage(std::atoi(words[1].c_str()))) {
        error = "page " + words[1] + " cannot be shown";
        return false;
      }
      return Run({"sheet"}, error);
    }
    if (word == "type") {
      if (!needs(2, 2, " <control> <text>")) return false;
      if (!sheet_->Type(std::atoi(words[1].c_str()), words[2])) {
        error = "no control " + words[1] + " to type into";
        return false;
      }
      return true;
    }
    if (word == "ok" || word == "cancel") {
      if (!needs(0, 0, "")) return false;
      // End runs before the sheet is destroyed, and its answer is printed. With sheet_ empty
      // again, a later step can open another.
      Say("  ended: " + std::to_string(sheet_->End(word == "ok")));
      sheet_.reset();
      return true;
    }
    if (!needs(0, 0, "")) return false;
    std::istringstream dump(sheet_->Dump());
    for (std::string line; std::getline(dump, line);) Say("  " + line);
    // Pictures are saved only if the variable names a folder. The counter goes up first, so they
    // are sheet1.png, sheet2.png and so on, those from opening and "page" included.
    if (const char* artifacts = std::getenv("BENCHHOST_ARTIFACTS");
        artifacts && *artifacts && sheet_->Window())
      sheet_->Window()->grab().save(QString::fromStdString(
          plat::path::Join(artifacts, "sheet" + std::to_string(++pictures_) + ".png")));
    return true;
  }
  if (word == "linger") {
    // The windows stay on screen meanwhile, for whoever looks at them.
    if (!needs(1, 1, " <seconds>")) return false;
    // The condition never holds, so only the time limit ends the loop.
    CHostLoop::Instance().RunUntil([] { return false; },
                                   std::chrono::seconds(std::atoi(words[1].c_str())));
    return true;
  }
  if (word == "undo" || word == "redo") {
    if (!needs(0, 0, "")) return false;
    const int rc = word == "undo" ? bench_.Undo() : bench_.Redo();
    // Anything but 0 is taken to mean that there was no step to undo or redo, and fails the
    // scenario.
    if (rc != 0) {
      error = "nothing to " + word;
      return false;
    }
    return true;
  }
  if (word == "tab") {
    if (!needs(1, 1, " <name>")) return false;
    Say("  tab " + std::to_string(bench_.AddTab(words[1].c_str(), words[1].c_str(), 0)));
    return true;
  }
  if (word == "idle") {
    if (!needs(0, 1, " [rounds]")) return false;
    const int rounds = argc ? std::atoi(words[1].c_str()) : 1;
    // One round unless a number is given; "idle 0" does nothing and still passes.
    for (int i = 0; i < rounds; ++i) bench_.Idle();
    return true;
  }
  if (word == "touch") {
    if (!needs(1, 1, " <path>")) return false;
    const int n = bench_.Touch(nub::FromUtf8(Resolve(words[1])));
    Say("  reloaded: " + std::to_string(n));
    return true;
  }
  if (word == "drop") {
    // drop <models> on <model> [ctrl]
    const auto on = std::find(words.begin() + 1, words.end(), "on");
    // Counted from "on" to the end: "drop A B on C" gives 2 and with "ctrl" 3. Without "on" it is
    // 0, which ends in the usage error. The first "on" splits the line, so no dropped model can be
    // named just "on".
    const size_t rest = static_cast<size_t>(words.end() - on);
    const bool ctrl = rest == 3 && words.back() == "ctrl";
    if (on == words.begin() + 1 || (rest != 2 && !ctrl)) {
      error = "usage: drop <models> on <model> [ctrl]";
      return false;
    }
    // The dropped models and the target are all looked up before the drag starts, so a wrong name
    // fails the step with nothing dropped.
    DropData data;
    for (auto it = words.begin() + 1; it != on; ++it) {
      IStdModel* dropped = any(*it);
      if (!dropped) return false;
      data.Models().Add(dropped);
    }
    IStdModel* target = any(*(on + 1));
    if (!target) return false;
    void* face = nullptr;
    // A target that offers IStdDropTarget is asked through it alone; others take the drop through
    // their own OnDragOver and OnDropEx. The query hands over a reference, which the Release below
    // gives back.
    if (target->QueryInterface(IID_IStdDropTarget, &face) == S_OK && face) {
      // The project tree's own drops know no keys.
      auto* drop = static_cast<IStdDropTarget*>(face);
      const int effect = drop->OnDragOver(&data);
      // An effect of 0 from the drag means the target refuses, so the drop is not tried.
      const int taken = effect ? drop->OnDropEx(&data, effect) : 0;
      drop->Release();
      Say(taken ? "  drop taken" : "  drop refused");
      return true;
    }
    const unsigned long keys = ctrl ? 0x8UL : 0UL;
    // The drop gets the same keys as the drag and the effect the drag answered, as if nothing had
    // changed in between.
    const int effect = target->OnDragOver(&data, keys);
    if (!effect) {
      Say("  drop refused");
      return true;
    }
    Say("  drag over: " + std::to_string(effect));
    // Stays null if the target makes no command for the drop; then there is nothing to execute.
    IStdCommand* command = nullptr;
    const unsigned long done =
        target->OnDropEx(&data, static_cast<unsigned long>(effect), keys, command);
    Say("  dropped: " + std::to_string(done));
    if (command) {
      // Handed back without a reference of ours, as a command made here.
      command->AddRef();
      Say("  executed: " + std::to_string(bench_.Execute(command)));
      command->Release();
    }
    return true;
  }
  if (word == "tcl") {
    if (!needs(1, 1, " <script>")) return false;
    std::string result;
    if (!bench_.EvalScript(words[1], result)) {
      // When the script fails, result holds the error text in place of a value.
      error = result;
      return false;
    }
    Say("  = " + result);
    return true;
  }
  if (word == "window") {
    if (!needs(2, 3, " activate|click|type|command <title, control or number> [<text>]"))
      return false;
    // The action follows "window", so it is at index 1; the null dialog sends the step to the
    // active document window.
    return WindowStep(words, 1, nullptr, error);
  }
  if (word == "answer") {
    // A modal dialog played as the user plays it: its steps, then its end.
    if (argc >= 3 && words[1] == "modal" && words[3] == "play") {
      std::vector<std::string> steps(words.begin() + 4, words.end());
      std::string bad;
      // A "type" takes three words and a "click" two. "type 5 abc click 1" is checked at 0 and 3
      // and ends at 5, the number of words; "type 5" alone lacks its text, as 0 + 2 is not below
      // 2. This check keeps the slices cut in the lambda below within the list.
      for (size_t i = 0; i < steps.size(); i += steps[i] == "type" ? 3 : 2)
        if ((steps[i] != "type" && steps[i] != "click") ||
            i + (steps[i] == "type" ? 2 : 1) >= steps.size())
          bad = "usage: answer modal <name> play (type <control> <text> | click <control>)...";
      if (steps.empty() || !bad.empty()) {
        error = bad.empty() ? "no steps to play" : bad;
        return false;
      }
      winkit::Answer answer = winkit::Answer::Button(winkit::kIdOk);
      // The steps are captured by value, since they run when the dialog is up, long after this
      // call and its locals are gone.
      answer.steps = [this, steps] {
        auto* dialog = dynamic_cast<winkit::Dialog*>(QApplication::activeModalWidget());
        std::string failed;
        for (size_t i = 0; i < steps.size() && failed.empty();) {
          std::vector<std::string> step(
              steps.begin() + static_cast<std::ptrdiff_t>(i),
              steps.begin() + static_cast<std::ptrdiff_t>(i + (steps[i] == "type" ? 3 : 2)));
          i += step.size();
          // WindowStep expects the action at index 1, so a filler word goes in front, in the place
          // "window" has on a line.
          step.insert(step.begin(), "answer");
          if (!WindowStep(step, 1, dialog, failed)) break;
        }
        if (failed.empty()) return;
        // A step that cannot be played ends the dialog, so the scenario goes on to fail.
        if (unexpected_.empty()) unexpected_ = failed;
        if (dialog && dialog->isVisible()) dialog->done(winkit::kIdCancel);
      };
      dialogs_->Expect(winkit::QuestionKind::kModal, words[2], answer);
      return true;
    }
    if (!needs(2, 3, " <kind> [<name>] <answer>")) return false;
    const std::string& kind = words[1];
    if (kind == "save-all") {
      // Set on the workbench and not queued in dialogs_, so an unused one does not count as an
      // answer left at the end.
      bench_.SetSaveAnswer(std::atoi(words[2].c_str()));
      return true;
    }
    // Two arguments are enough only for "save-all"; here the call cannot succeed and just sets the
    // usage error.
    if (argc != 3) return needs(3, 3, " <kind> <name> <answer>");
    winkit::Answer answer;
    winkit::QuestionKind question;
    if (kind == "message") {
      question = winkit::QuestionKind::kMessage;
      if (!ParseAnswer(words[3], answer)) {
        error = "unknown answer \"" + words[3] + "\"";
        return false;
      }
    } else if (kind == "open" || kind == "save" || kind == "directory") {
      question = kind == "open"   ? winkit::QuestionKind::kOpenFile
                 : kind == "save" ? winkit::QuestionKind::kSaveFile
                                  : winkit::QuestionKind::kDirectory;
      // The bare word "cancel" ends the file dialog; a file of that name would have to be given as
      // "./cancel".
      answer = words[3] == "cancel" ? winkit::Answer::Button(winkit::kIdCancel)
                                    : winkit::Answer::Path(Resolve(words[3]));
    } else if (kind == "modal") {
      question = winkit::QuestionKind::kModal;
      answer = winkit::Answer::Button(winkit::kIdOk);
      // A modal dialog that is not played ends at once with this number as its result.
      answer.result = std::atoi(words[3].c_str());
    } else {
      error = "unknown dialog kind \"" + kind + "\"";
      return false;
    }
    dialogs_->Expect(question, words[2], answer);
    return true;
  }
  if (word == "wait") {
    if (!needs(0, 1, " [seconds]")) return false;
    const int seconds = argc ? std::atoi(words[1].c_str()) : 30;
    // Waits for launched processes, 30 seconds unless told otherwise, and fails if some still run
    // by then. It belongs before steps that depend on what they produce.
    if (!CHostLoop::Instance().RunUntil([] { return CProcessLauncher::GetRunningCount() == 0; },
                                        std::chrono::seconds(seconds))) {
      error = "processes still running after " + std::to_string(seconds) + " s";
      return false;
    }
    return true;
  }
  if (word == "dump") {
    if (!needs(0, 1, " [section]")) return false;
    // No section stands for the whole dump, so the empty name passes the check below.
    const std::string section = argc ? words[1] : "";
    static const char* const kSections[] = {"projects", "selection", "output",
                                            "undo",     "images",    "components",
                                            "panes",    "envs",      "commands"};
    bool known = section.empty();
    for (const char* s : kSections) known = known || section == s;
    if (!known) {
      error = "unknown section \"" + section + "\"";
      return false;
    }
    std::istringstream dump(bench_.Dump(section));
    std::string line;
    while (std::getline(dump, line)) Say("  " + line);
    // The strip goes with a full dump or with "images" alone. Its name is fixed, so a later dump
    // overwrites it.
    if (const char* artifacts = std::getenv("BENCHHOST_ARTIFACTS");
        artifacts && *artifacts && (section.empty() || section == "images"))
      bench_.WriteImageStrip(plat::path::Join(artifacts, "images.png"));
    return true;
  }
  error = "unknown word \"" + word + "\"";
  return false;
}

}  // namespace benchhost
