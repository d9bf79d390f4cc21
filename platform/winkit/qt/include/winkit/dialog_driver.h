// Every question the programs ask the user goes through one DialogDriver: message boxes, file,
// directory, colour and page-setup choosers and modal dialogs. The program's driver shows Qt
// dialogs; tests script the answers in order, and a question nobody expected fails naming it.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "winkit/dc.h"

class QWidget;

namespace winkit {

enum class QuestionKind { kMessage, kOpenFile, kSaveFile, kDirectory, kColor, kPageSetup, kModal };
std::string_view KindName(QuestionKind kind);

// Message box buttons and answers.
enum MessageButtons : int {
  kOk = 0,
  kOkCancel = 1,
  kYesNoCancel = 3,
  kYesNo = 4,
  kRetryCancel = 5
};
enum MessageAnswer : int { kIdOk = 1, kIdCancel = 2, kIdRetry = 4, kIdYes = 6, kIdNo = 7 };
// Message box icons.
enum MessageIcon : int {
  kNoIcon = 0,
  kIconStop = 0x10,
  kIconQuestion = 0x20,
  kIconWarning = 0x30,
  kIconInformation = 0x40
};

struct PageSetup {
  int32_t paperWidth = 21000;  // hundredths of a millimetre
  int32_t paperHeight = 29700;
  Rect margins{1000, 1000, 1000, 1000};
  bool landscape = false;
};

struct Question {
  QuestionKind kind = QuestionKind::kMessage;
  std::string name;  // the dialog's title (or template name for a modal dialog)
  std::string text;  // message text, or the starting path of a chooser
  int buttons = kOk;
  int icon = kNoIcon;     // a message box's icon
  int defaultButton = 0;  // the answer (kIdNo, ...) of a message box's default button; 0: its first
  // File choosers: "text|pattern;pattern|...||", the suffix added to a name without one, and
  // whether the file must exist.
  std::string filter;
  std::string defaultSuffix;
  bool mustExist = false;
  // An open-file chooser that lets the user pick several files of one folder at once.
  bool multipleFiles = false;
  // A file chooser's label of its file-type list (the kit's own when empty).
  std::string typeLabel;
  // A file chooser's owner hears each change of file type the user makes (the 0-based entry of
  // the filter) and answers the default suffix in force from then on.
  std::function<std::string(int)> onTypeChange;
  Color color = 0;
  PageSetup page;
  // A modal dialog: runs it and gives its end code (the program's driver calls it; a script
  // answers in its place).
  std::function<int()> run;
  // The same run with steps a script plays once the dialog shows (typing, pressing its buttons);
  // set by dialogs that can be played.
  std::function<int(std::function<void()>)> runPlaying;

  static Question Of(QuestionKind kind, std::string name) {
    Question q;
    q.kind = kind;
    q.name = std::move(name);
    return q;
  }
};

struct Answer {
  int button = kIdCancel;  // kIdOk / kIdCancel for choosers and modal dialogs
  std::string path;
  // Every file chosen in a chooser with multipleFiles (path is the first).
  std::vector<std::string> paths;
  // A file chooser's file type when the answer is given (the 0-based entry of the filter); a
  // script's answer with an entry changes the type before it answers (-1: left as it was).
  int filterIndex = -1;
  Color color = 0;
  PageSetup page;
  int result = 0;  // a modal dialog's own end code
  // A script's steps for a modal dialog: the dialog runs (runPlaying) and they are played in it;
  // its end code becomes the answer. Without steps the script answers in the dialog's place.
  std::function<void()> steps;

  static Answer Button(int button) {
    Answer a;
    a.button = button;
    return a;
  }
  // A chooser's OK with a path.
  static Answer Path(std::string path) {
    Answer a;
    a.button = kIdOk;
    a.paths = {path};
    a.path = std::move(path);
    return a;
  }
  // A multiple chooser's OK with several paths.
  static Answer Paths(std::vector<std::string> paths) {
    Answer a;
    a.button = kIdOk;
    if (!paths.empty()) a.path = paths.front();
    a.paths = std::move(paths);
    return a;
  }
};

class DialogDriver {
 public:
  virtual ~DialogDriver() = default;
  virtual Answer Ask(const Question& question) = 0;
};

// The program's driver: Qt's message boxes and choosers, parented to a window when one is given.
class QtDialogDriver : public DialogDriver {
 public:
  Answer Ask(const Question& question) override;
  void SetParent(QWidget* parent) { parent_ = parent; }

 private:
  QWidget* parent_ = nullptr;
};

// The driver of a program that runs without a display (Qt's offscreen platform), where no
// question can be seen or answered: each message goes to the error stream and takes the answer a
// user would most likely give without reading it (OK, else No, else Cancel); choosers and modal
// dialogs are cancelled without being shown. A program thus never waits on a window nobody sees.
class ConsoleDialogDriver : public DialogDriver {
 public:
  Answer Ask(const Question& question) override;
};

// "text|*.a;*.b|...||" as Qt's name filters: "text (*.a *.b)".
std::vector<std::string> QtNameFilters(std::string_view filter);

// One filter of a chooser: its text and patterns ("*.mws").
struct FileFilter {
  std::string text;
  std::vector<std::string> patterns;
};
std::vector<FileFilter> ParseFileFilter(std::string_view filter);
// True when the file name matches the pattern ("*" any run, "?" one character, case ignored).
bool MatchesPattern(std::string_view name, std::string_view pattern);

// Asks for a file and applies the chooser's rules to the answer: the default suffix is added to a
// name without one, the name must match one of the filter's patterns, and, when asked, exist.
// Nothing when the user cancelled or the answer breaks a rule.
std::optional<std::string> AskFile(DialogDriver& driver, const Question& question);
// The same rules applied to an answer already given.
std::optional<std::string> ApplyFileRules(const Question& question, const Answer& answer);

// A message box with its icon and default button (0: the first); the answer's button.
int AskMessage(DialogDriver& driver, std::string_view title, std::string_view text, int buttons,
               int icon = kNoIcon, int defaultButton = 0);

// The tests' driver: answers taken in order. A question of another kind or name than the next
// scripted one, or one past the end of the script, is reported through onUnexpected with the
// dialog's name and answered with Cancel.
class ScriptedDialogDriver : public DialogDriver {
 public:
  explicit ScriptedDialogDriver(std::function<void(const std::string&)> onUnexpected)
      : onUnexpected_(std::move(onUnexpected)) {}
  void Expect(QuestionKind kind, std::string name, Answer answer);
  Answer Ask(const Question& question) override;
  bool Finished() const { return script_.empty(); }
  const std::vector<Question>& Asked() const { return asked_; }

 private:
  struct Step {
    QuestionKind kind;
    std::string name;
    Answer answer;
  };
  std::function<void(const std::string&)> onUnexpected_;
  std::deque<Step> script_;
  std::vector<Question> asked_;
};

}  // namespace winkit
