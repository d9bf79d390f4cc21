// The dialog commands of the build tool's interpreter: word counts, options and answers.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialog_fixture.h"
#include "mvplugin/scriptdialogs.h"
#include "mvplugin/tclglue.h"
#include "winkit/test_env.h"

namespace {

// Qt's offscreen application, then one workbench with the extension for the whole program.
[[maybe_unused]] winkit::test::WidgetEnv* const kQt =
    winkit::test::WidgetEnv::Register("mvplugin_dialog_tests");
// Initialisers in one translation unit run from top to bottom, so kQt is registered before this;
// keep the two in that order. googletest takes ownership of the environment and deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new BenchEnvironment);

using winkit::Answer;
using winkit::QuestionKind;

// What a question must hold; fields left empty are not looked at.
struct Asked {
  // Leaving out filter or suffix still asserts something: the test loop compares both every time,
  // so "" means the question must carry none. Only buttons and icon have a value, -1, that skips
  // their check.
  Asked(QuestionKind kind_, std::string name_, std::string text_, std::string filter_ = "",
        std::string suffix_ = "", int buttons_ = -1, int icon_ = -1)
      : kind(kind_),
        name(std::move(name_)),
        text(std::move(text_)),
        filter(std::move(filter_)),
        suffix(std::move(suffix_)),
        buttons(buttons_),
        icon(icon_) {}
  QuestionKind kind;
  std::string name;
  std::string text;
  std::string filter;
  std::string suffix;
  int buttons;
  int icon;
};

// One script with the question it must raise and the outcome it must give. The answer is handed to
// the driver only when asked is set, so rows that show nothing leave it as {}.
struct Case {
  const char* script;
  std::optional<Asked> asked;  // none: nothing may be shown
  Answer answer;
  int code;
  // Compared with the interpreter's whole result, for errors as well as for successes.
  std::string result;
};

const std::string kOpenUsage =
    "wrong # args: should be \"FileOpenDialog [-filter <visibilityfilter>] [-initial "
    "<filename>]\"";
const std::string kMessageUsage =
    "wrong # args: should be \"MessageDialog [-name <title>] [-message <messagetext>] [-style "
    "[ok|okcancel|retrycancel|yesno|yesnocancel]] [-icon [stop|question|warning|information]]\"";

class ScriptDialogs : public DialogTest {};

// Rows share one interpreter and one driver, and each is checked against the question count taken
// just before it.
TEST_F(ScriptDialogs, CommandsAnswerTheChoiceOrTheUsage) {
  // The same answer reads differently by command: the file and folder dialogs turn it into "0",
  // while MessageDialog returns the button's number, "2".
  const Answer cancel = Answer::Button(winkit::kIdCancel);
  // The rows pin down the lenient parsing. The word after an option is its value even if it looks
  // like an option, so "-filename -fileext" proposes "-fileext" as the name. The unknown option
  // -from is passed over, "Yesno" falls back to the ok button because case counts, and the unknown
  // icon "hint" gives the information icon. With "-fileext txt" the chosen "/o/r" comes back as
  // "/o/r.txt". MessageDialog without -message shows nothing and returns an empty result.
  const std::vector<Case> cases = {
      {"FileOpenDialog -filter", std::nullopt, {}, TCL_ERROR, kOpenUsage},
      {"FileOpenDialog -filter {C files|*.c;*.h|All|*.*||} -initial a.c",
       Asked{QuestionKind::kOpenFile, "Open", "a.c", "C files|*.c;*.h|All|*.*||"},
       Answer::Path("/src/b.txt"), TCL_OK, "/src/b.txt"},
      {"FileOpenDialog", Asked{QuestionKind::kOpenFile, "Open", "", ""}, cancel, TCL_OK, "0"},
      {"FileOpenDialog -initial a.c -filter", std::nullopt, {}, TCL_ERROR, kOpenUsage},
      {"FileSaveDialog -filename -fileext",
       Asked{QuestionKind::kSaveFile, "Save As", "-fileext", "", ""}, Answer::Path("/o/r"), TCL_OK,
       "/o/r"},
      {"FileSaveDialog -fileext txt -filename r",
       Asked{QuestionKind::kSaveFile, "Save As", "r", "", "txt"}, Answer::Path("/o/r"), TCL_OK,
       "/o/r.txt"},
      {"FileSaveDialog -filename r", Asked{QuestionKind::kSaveFile, "Save As", "r"}, cancel, TCL_OK,
       "0"},
      {"FileSaveDialog a b c d e f",
       std::nullopt,
       {},
       TCL_ERROR,
       "wrong # args: should be \"FileSaveDialog [-filename <filename>] [-fileext <extension>]\""},
      {"DirectoryDialog -fromdir /data",
       Asked{QuestionKind::kDirectory, "Browse for Folder", "/data"}, Answer::Path("/data/x"),
       TCL_OK, "/data/x"},
      {"DirectoryDialog -from /data", Asked{QuestionKind::kDirectory, "Browse for Folder", ""},
       cancel, TCL_OK, "0"},
      {"DirectoryDialog -fromdir",
       std::nullopt,
       {},
       TCL_ERROR,
       "wrong # args: should be \"DirectoryDialog [-fromdir <folder>]\""},
      {"MessageDialog -name Title", std::nullopt, {}, TCL_OK, ""},
      {"MessageDialog", std::nullopt, {}, TCL_OK, ""},
      {"MessageDialog -message m -style yesno -icon hint",
       Asked{QuestionKind::kMessage, "", "m", "", "", winkit::kYesNo, winkit::kIconInformation},
       Answer::Button(winkit::kIdYes), TCL_OK, "6"},
      {"MessageDialog -name T -message m -style yesno -icon hint",
       Asked{QuestionKind::kMessage, "T", "m", "", "", winkit::kYesNo, winkit::kIconInformation},
       Answer::Button(winkit::kIdNo), TCL_OK, "7"},
      {"MessageDialog -message m -style retrycancel -icon stop",
       Asked{QuestionKind::kMessage, "", "m", "", "", winkit::kRetryCancel, winkit::kIconStop},
       Answer::Button(winkit::kIdRetry), TCL_OK, "4"},
      {"MessageDialog -icon warning -message m -style Yesno",
       Asked{QuestionKind::kMessage, "", "m", "", "", winkit::kOk, winkit::kIconWarning},
       Answer::Button(winkit::kIdOk), TCL_OK, "1"},
      {"MessageDialog -message m -icon",
       Asked{QuestionKind::kMessage, "", "m", "", "", winkit::kOk, winkit::kNoIcon},
       Answer::Button(winkit::kIdOk), TCL_OK, "1"},
      {"MessageDialog -message m -style okcancel -icon question",
       Asked{QuestionKind::kMessage, "", "m", "", "", winkit::kOkCancel, winkit::kIconQuestion},
       cancel, TCL_OK, "2"},
      {"MessageDialog -message m -style yesnocancel",
       Asked{QuestionKind::kMessage, "", "m", "", "", winkit::kYesNoCancel, winkit::kNoIcon},
       cancel, TCL_OK, "2"},
      {"MessageDialog -name a -message b -style ok -icon stop x",
       std::nullopt,
       {},
       TCL_ERROR,
       kMessageUsage},
  };
  Tcl_Interp* interp = GetBuildInterp();
  ASSERT_NE(interp, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // Questions pile up over the rows, so the check needs a difference and not a total.
    const size_t before = dialogs.Asked().size();
    // Must come before the script runs, since the command asks its question during the evaluation.
    // The name is passed here because the checks below do not compare it.
    if (c.asked) dialogs.Expect(c.asked->kind, c.asked->name, c.answer);
    const int code = Tcl_EvalEx(interp, c.script, -1, TCL_EVAL_GLOBAL);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(Tcl_GetStringResult(interp), c.result);
    // Fatal, unlike the checks above: back() below would be undefined on an empty list, or would
    // return an earlier row's question.
    ASSERT_EQ(dialogs.Asked().size(), before + (c.asked ? 1 : 0));
    if (!c.asked) continue;
    const winkit::Question& q = dialogs.Asked().back();
    EXPECT_EQ(q.text, c.asked->text);
    EXPECT_EQ(q.filter, c.asked->filter);
    EXPECT_EQ(q.defaultSuffix, c.asked->suffix);
    if (c.asked->buttons >= 0) {
      EXPECT_EQ(q.buttons, c.asked->buttons);
    }
    if (c.asked->icon >= 0) {
      EXPECT_EQ(q.icon, c.asked->icon);
    }
  }
}

// Texts reach the dialog as they stand, nothing in them evaluated.
TEST_F(ScriptDialogs, OptionValuesAreWordsNeverScripts) {
  Tcl_Interp* interp = GetBuildInterp();
  // The interpreter outlives this test, so a variable left from before would spoil the last check.
  // Failure for a variable that does not exist is ignored.
  Tcl_UnsetVar(interp, "::pasted", TCL_GLOBAL_ONLY);
  // The braces in the script below keep the brackets literal in the first evaluation, so ::pasted
  // could be set only if the command evaluated its words again.
  dialogs.Expect(QuestionKind::kMessage, "[set ::pasted 1]", Answer::Button(winkit::kIdOk));
  ASSERT_EQ(Tcl_EvalEx(interp, "MessageDialog -name {[set ::pasted 1]} -message {$x \"}", -1,
                       TCL_EVAL_GLOBAL),
            TCL_OK);
  EXPECT_EQ(dialogs.Asked().back().text, "$x \"");
  EXPECT_EQ(Tcl_GetVar(interp, "::pasted", TCL_GLOBAL_ONLY), nullptr);
}

// An environment of the test's own, so that the package can go before its interpreter.
class OwnEnv : public IStdTclEnv {
 public:
  OwnEnv() : m_interp(Tcl_CreateInterp()) {}
  ~OwnEnv() override { Tcl_DeleteInterp(m_interp); }
  // A copy would delete the same interpreter a second time.
  OwnEnv(const OwnEnv&) = delete;
  OwnEnv& operator=(const OwnEnv&) = delete;
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are constant because the object lives on the test's stack; Release never destroys
  // it.
  unsigned long AddRef() override { return 1; }
  unsigned long Release() override { return 1; }
  IStdTclEnv* GetParentEnv() override { return nullptr; }
  Tcl_Interp* GetInterp() override { return m_interp; }

 private:
  Tcl_Interp* m_interp;
};

// env is declared before the package, so that even on an early exit the package is destroyed while
// its interpreter still exists.
TEST_F(ScriptDialogs, APackageTakesItsCommandsWithIt) {
  OwnEnv env;
  auto package = std::make_unique<CScriptDialogPackage>(&env);
  Tcl_CmdInfo info;
  for (const char* name : {"FileOpenDialog", "FileSaveDialog", "DirectoryDialog", "MessageDialog"})
    EXPECT_TRUE(Tcl_GetCommandInfo(env.GetInterp(), name, &info)) << name;
  // A command another made since stays.
  Tcl_Eval(env.GetInterp(), "proc MessageDialog {args} {return mine}");
  package.reset();
  EXPECT_FALSE(Tcl_GetCommandInfo(env.GetInterp(), "FileOpenDialog", &info));
  // Removing commands by name alone would take the new proc too, and this call would then fail as
  // an unknown command.
  EXPECT_EQ(Tcl_Eval(env.GetInterp(), "MessageDialog -message m"), TCL_OK);
  EXPECT_STREQ(Tcl_GetStringResult(env.GetInterp()), "mine");
}

}  // namespace
