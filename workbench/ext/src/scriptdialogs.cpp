/*
 * Adds four dialog commands to a Tcl interpreter and answers them through the host's dialog
 * driver. Constructing the package registers the procs in kCommands with the package itself as
 * client data, and the destructor uses that mark to remove them again. A proc checks its word
 * count, fills a winkit::Question from the option pairs and turns the answer into the
 * interpreter's result. The three path commands end in AnswerPath, while MessageDialog reports the
 * number of the button pressed.
 */
#include "mvplugin/scriptdialogs.h"

#include <tcl.h>

#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

#include "hostcommon/ateler.h"
#include "hostcommon/interfaces.h"
#include "tclbridge/tclbridge.h"
#include "winkit/dialog_driver.h"

namespace {

struct Command {
  const char* name;
  Tcl_ObjCmdProc* proc;
};

// The value of each named option: pairs read left to right, a last word without value ignored.
void ReadOptions(int objc, Tcl_Obj* const objv[],
                 std::initializer_list<std::pair<std::string_view, std::string*>> options) {
  // Starts at 1 to skip the command name. For "MessageDialog -name T -icon" objc is 4, so the pair
  // at 1 is read and the loop stops at 3, since 3 + 1 is not below 4. An unknown option is passed
  // over without an error, and the last value of a repeated option wins.
  for (int i = 1; i + 1 < objc; i += 2) {
    const std::string_view word = Tcl_GetString(objv[i]);
    for (const auto& [name, value] : options)
      if (word == name) *value = Tcl_GetString(objv[i + 1]);
  }
}

// The path chosen, else the integer 0.
int AnswerPath(Tcl_Interp* interp, const std::optional<std::string>& path) {
  if (path)
    Tcl_SetObjResult(interp, Tcl_NewStringObj(path->c_str(), static_cast<int>(path->size())));
  else
    Tcl_SetObjResult(interp, Tcl_NewIntObj(0));
  return TCL_OK;
}

// Gives no path when there is no driver, when a button other than OK ended the dialog, or when OK
// came with an empty path. AnswerPath turns these cases alike into 0, so a script cannot tell them
// apart.
std::optional<std::string> AskPath(const winkit::Question& question) {
  winkit::DialogDriver* dialogs = WkxGetDialogDriver();
  if (!dialogs) return std::nullopt;
  winkit::Answer answer = dialogs->Ask(question);
  if (answer.button != winkit::kIdOk || answer.path.empty()) return std::nullopt;
  return answer.path;
}

int FileOpenDialog(void*, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  // Counts 1, 3 and 5 mean no, one or two complete pairs; an even count would leave an option
  // without its value.
  if (objc != 1 && objc != 3 && objc != 5)
    return TclUsage(interp, "FileOpenDialog",
                    " [-filter <visibilityfilter>] [-initial <filename>]");
  std::string filter;
  std::string initial;
  ReadOptions(objc, objv, {{"-filter", &filter}, {"-initial", &initial}});
  winkit::Question q = winkit::Question::Of(winkit::QuestionKind::kOpenFile, "Open");
  q.text = initial;
  // The chooser's "description|pattern|..." pairs as given; the name typed need not match them.
  q.filter = filter;
  return AnswerPath(interp, AskPath(q));
}

int FileSaveDialog(void*, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  if (objc != 1 && objc != 3 && objc != 5)
    return TclUsage(interp, "FileSaveDialog", " [-filename <filename>] [-fileext <extension>]");
  std::string filename;
  std::string extension;
  ReadOptions(objc, objv, {{"-filename", &filename}, {"-fileext", &extension}});
  winkit::Question q = winkit::Question::Of(winkit::QuestionKind::kSaveFile, "Save As");
  q.text = filename;
  q.defaultSuffix = extension;
  winkit::DialogDriver* dialogs = WkxGetDialogDriver();
  // The default extension goes on a name typed without one.
  return AnswerPath(interp, dialogs ? winkit::AskFile(*dialogs, q) : std::nullopt);
}

int DirectoryDialog(void*, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  if (objc != 1 && objc != 3) return TclUsage(interp, "DirectoryDialog", " [-fromdir <folder>]");
  winkit::Question q = winkit::Question::Of(winkit::QuestionKind::kDirectory, "Browse for Folder");
  if (objc == 3 && std::string_view(Tcl_GetString(objv[1])) == "-fromdir")
    q.text = Tcl_GetString(objv[2]);
  return AnswerPath(interp, AskPath(q));
}

int MessageDialog(void*, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  if (objc < 1 || objc > 9)
    return TclUsage(interp, "MessageDialog",
                    " [-name <title>] [-message <messagetext>] "
                    "[-style [ok|okcancel|retrycancel|yesno|yesnocancel]] "
                    "[-icon [stop|question|warning|information]]");
  std::string title;
  std::string message;
  std::string style;
  std::string icon;
  // Tells an omitted -icon, which gives kNoIcon, from one given with an empty value, which ends as
  // the information icon. The string alone is empty in both cases.
  bool hasIcon = false;
  for (int i = 1; i + 1 < objc; i += 2)
    if (std::string_view(Tcl_GetString(objv[i])) == "-icon") hasIcon = true;
  ReadOptions(objc, objv,
              {{"-name", &title}, {"-message", &message}, {"-style", &style}, {"-icon", &icon}});
  // Without a message or a driver the command succeeds with this empty result instead of a button
  // number.
  Tcl_ResetResult(interp);
  winkit::DialogDriver* dialogs = WkxGetDialogDriver();
  if (message.empty() || !dialogs) return TCL_OK;
  winkit::Question q = winkit::Question::Of(winkit::QuestionKind::kMessage, title);
  q.text = message;
  q.buttons = MessageDialogButtons(style);
  q.icon = hasIcon ? MessageDialogIcon(icon) : winkit::kNoIcon;
  Tcl_SetObjResult(interp, Tcl_NewIntObj(dialogs->Ask(q).button));
  return TCL_OK;
}

constexpr Command kCommands[] = {{"FileOpenDialog", FileOpenDialog},
                                 {"FileSaveDialog", FileSaveDialog},
                                 {"DirectoryDialog", DirectoryDialog},
                                 {"MessageDialog", MessageDialog}};

}  // namespace

// The match is exact and minds letter case: "YesNo" gets the plain OK button, as does an omitted
// -style.
int MessageDialogButtons(const std::string& style) {
  if (style == "okcancel") return winkit::kOkCancel;
  if (style == "retrycancel") return winkit::kRetryCancel;
  if (style == "yesno") return winkit::kYesNo;
  if (style == "yesnocancel") return winkit::kYesNoCancel;
  return winkit::kOk;
}

int MessageDialogIcon(const std::string& icon) {
  if (icon == "stop") return winkit::kIconStop;
  if (icon == "question") return winkit::kIconQuestion;
  if (icon == "warning") return winkit::kIconWarning;
  return winkit::kIconInformation;
}

CScriptDialogPackage::CScriptDialogPackage(IStdTclEnv* env)
    : m_pEnv(env), m_pInterp(env ? env->GetInterp() : nullptr) {
  if (!m_pInterp) return;
  // Tcl_CreateObjCommand replaces a command of the same name, so a later package on the same
  // interpreter takes these names over from an earlier one.
  for (const Command& command : kCommands)
    Tcl_CreateObjCommand(m_pInterp, command.name, command.proc, this, nullptr);
}

CScriptDialogPackage::~CScriptDialogPackage() {
  // Tcl drops the commands itself once deletion of the interpreter has begun.
  if (!m_pInterp || Tcl_InterpDeleted(m_pInterp)) return;
  for (const Command& command : kCommands) {
    Tcl_CmdInfo info;
    // A command made again by someone else stays.
    if (Tcl_GetCommandInfo(m_pInterp, command.name, &info) && info.objClientData == this)
      Tcl_DeleteCommand(m_pInterp, command.name);
  }
}
