// The question seam: scripted answers in order, the unexpected question named, and file answers
// held to the chooser's filter, default suffix and existence rules.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "winkit/dialog_driver.h"
#include "winkit/test_env.h"

namespace winkit {
namespace {

// The callback collects complaints instead of failing the test, so the wording of a complaint can
// be checked at the end. The three scripted answers are consumed one per question, matched by kind
// and title.
TEST(DialogDriverTest, ScriptAnswersInOrderAndNamesTheUnexpected) {
  std::vector<std::string> unexpected;
  ScriptedDialogDriver driver([&](const std::string& what) { unexpected.push_back(what); });
  driver.Expect(QuestionKind::kMessage, "Save", Answer::Button(kIdNo));
  driver.Expect(QuestionKind::kDirectory, "Source directory", Answer::Path("/src"));
  // A colour answer carries two things, the button pressed and the colour picked, so the colour is
  // set on top of an OK answer.
  Answer colour = Answer::Button(kIdOk);
  colour.color = Rgb(1, 2, 3);
  driver.Expect(QuestionKind::kColor, "Colour", colour);

  EXPECT_EQ(AskMessage(driver, "Save", "Save changes?", kYesNoCancel), kIdNo);
  Question dir = Question::Of(QuestionKind::kDirectory, "Source directory");
  EXPECT_EQ(driver.Ask(dir).path, "/src");
  Question pick = Question::Of(QuestionKind::kColor, "Colour");
  EXPECT_EQ(driver.Ask(pick).color, Rgb(1, 2, 3));
  // Checked before the extra question below, so a complaint found later can only come from that
  // one.
  EXPECT_TRUE(unexpected.empty());
  EXPECT_TRUE(driver.Finished());

  // The script holds three answers and all are used up. A fourth question is answered with Cancel,
  // and the complaint is built from its kind and its title: a modal question is called "dialog", a
  // message "message".
  Question fourth = Question::Of(QuestionKind::kModal, "Project Definition");
  EXPECT_EQ(driver.Ask(fourth).button, kIdCancel);
  EXPECT_EQ(unexpected, std::vector<std::string>{"unexpected dialog \"Project Definition\""});
}

TEST(DialogDriverTest, QuestionOfAnotherKindIsUnexpected) {
  std::vector<std::string> unexpected;
  ScriptedDialogDriver driver([&](const std::string& what) { unexpected.push_back(what); });
  // Title and kind must both match. The message below is also titled "Open", but the answer waits
  // for an open-file question, so the message gets Cancel and the scripted answer stays unused,
  // which is why Finished() is false.
  driver.Expect(QuestionKind::kOpenFile, "Open", Answer::Path("/a.mws"));
  EXPECT_EQ(AskMessage(driver, "Open", "?", kOk), kIdCancel);
  EXPECT_EQ(unexpected, std::vector<std::string>{"unexpected message \"Open\""});
  EXPECT_FALSE(driver.Finished());
}

// Without a display nothing waits: a message takes OK, else No, else Cancel; a chooser or a
// dialog is cancelled without running.
TEST(DialogDriverTest, ConsoleDriverAnswersWithoutWaiting) {
  ConsoleDialogDriver driver;
  EXPECT_EQ(AskMessage(driver, "T", "text", kOk), kIdOk);
  EXPECT_EQ(AskMessage(driver, "T", "text", kYesNo), kIdNo);
  EXPECT_EQ(AskMessage(driver, "T", "text", kYesNoCancel), kIdCancel);
  EXPECT_EQ(AskMessage(driver, "T", "text", kOkCancel), kIdCancel);
  bool ran = false;
  Question dialog = Question::Of(QuestionKind::kModal, "Options");
  // The function a modal question would run to show its dialog. It sets a flag and returns 1, so
  // the test can tell a question cancelled unasked from one that was run and then cancelled.
  dialog.run = [&] {
    ran = true;
    return 1;
  };
  EXPECT_EQ(driver.Ask(dialog).button, kIdCancel);
  EXPECT_FALSE(ran);
  EXPECT_EQ(driver.Ask(Question::Of(QuestionKind::kOpenFile, "Open")).button, kIdCancel);
}

TEST(DialogDriverTest, FilterParsedAndMatched) {
  // The filter is a run of text|patterns pairs, closed by an empty text. Here three pairs come
  // before the double bar, so "junk" after it is dropped and the size is 3. Several patterns in
  // one pair are split at the semicolon.
  std::vector<FileFilter> f =
      ParseFileFilter("Projects (*.wkp)|*.wkp|Workspaces|*.mws;*.mwc|All Files (*.*)|*.*||junk");
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[1].text, "Workspaces");
  EXPECT_EQ(f[1].patterns, (std::vector<std::string>{"*.mws", "*.mwc"}));
  // Qt wants each entry as one string with the patterns in brackets, parted by spaces:
  // "Workspaces|*.mws;*.mwc" becomes "Workspaces (*.mws *.mwc)".
  EXPECT_EQ(QtNameFilters("Workspaces|*.mws;*.mwc||"),
            std::vector<std::string>{"Workspaces (*.mws *.mwc)"});
  struct Row {
    const char* name;
    const char* pattern;
    bool match;
  };
  // The rows fix the matching rules: case is ignored, the whole name must match ("a.mws.bak" fails
  // "*.mws"), "*.*" needs a real dot ("noext" fails), "?" takes exactly one character, and "*"
  // also takes the empty name.
  for (const Row& r :
       {Row{"a.MWS", "*.mws", true}, Row{"a.mws.bak", "*.mws", false}, Row{"noext", "*.*", false},
        Row{"x.y", "*.*", true}, Row{"ab", "a?", true}, Row{"a", "a?", false}, Row{"", "*", true}})
    EXPECT_EQ(MatchesPattern(r.name, r.pattern), r.match) << r.name << " " << r.pattern;
}

// Each row scripts one path and gives what AskFile must return for it: the path as it stands, the
// path with the default suffix added, or nothing when a rule refuses it.
TEST(DialogDriverTest, FileAnswerHeldToTheChoosersRules) {
  mrv::test::ScratchDir dir("winkit_dialog");
  std::string existing = dir.Write("here.mws", "x");
  struct Row {
    std::string answer;
    bool mustExist;
    std::optional<std::string> result;
  };
  const Row rows[] = {
      {existing, true, existing},
      {dir / "gone.mws", true, std::nullopt},       // must exist
      {dir / "new", false, dir / "new.mws"},        // default suffix added
      {dir / "notes.txt", false, std::nullopt},     // not in the suffix list
      {dir / "CAPS.MWC", false, dir / "CAPS.MWC"},  // case ignored
  };
  for (const Row& r : rows) {
    // A new driver for each row, and here a complaint is a failure. An empty result therefore
    // comes from the rules AskFile applies to the path, not from a question the script did not
    // expect.
    ScriptedDialogDriver driver([](const std::string& what) { ADD_FAILURE() << what; });
    driver.Expect(QuestionKind::kOpenFile, "Open", Answer::Path(r.answer));
    Question q = Question::Of(QuestionKind::kOpenFile, "Open");
    q.filter = "Workspaces (*.mws)|*.mws;*.mwc||";
    // Added only to a name without a suffix: "new" becomes "new.mws", while "notes.txt" keeps its
    // own suffix and is then refused by the filter.
    q.defaultSuffix = "mws";
    q.mustExist = r.mustExist;
    EXPECT_EQ(AskFile(driver, q), r.result) << r.answer;
  }
  // A cancelled chooser gives the same empty result as a refused path, so a caller of AskFile
  // cannot tell the two apart from the result alone.
  ScriptedDialogDriver cancel([](const std::string& what) { ADD_FAILURE() << what; });
  cancel.Expect(QuestionKind::kOpenFile, "Open", Answer::Button(kIdCancel));
  EXPECT_EQ(AskFile(cancel, Question::Of(QuestionKind::kOpenFile, "Open")), std::nullopt);
}

// A scripted answer that picks a file type tells the chooser's owner before it is given; one
// that leaves the type tells nobody.
TEST(DialogDriverTest, AScriptedTypeChangeReachesTheOwnerFirst) {
  std::vector<int> heard;
  Question q = Question::Of(QuestionKind::kSaveFile, "Save");
  q.onTypeChange = [&heard](int entry) {
    heard.push_back(entry);
    return std::string(".htm");
  };
  ScriptedDialogDriver driver([](const std::string& what) { ADD_FAILURE() << what; });
  Answer typed = Answer::Path("result");
  // Only this answer sets filterIndex. The second answer keeps the value -1, meaning no type was
  // picked, so the owner hears one change, 2, over two questions.
  typed.filterIndex = 2;
  driver.Expect(QuestionKind::kSaveFile, "Save", typed);
  driver.Expect(QuestionKind::kSaveFile, "Save", Answer::Path("other"));
  EXPECT_EQ(driver.Ask(q).filterIndex, 2);
  EXPECT_EQ(driver.Ask(q).filterIndex, -1);
  EXPECT_EQ(heard, std::vector<int>{2});
}

TEST(DialogDriverTest, MessageBoxShowsItsIconAndEnterPressesItsDefault) {
  // Qt needs its application object before any widget is made, so this comes before the first
  // message box.
  winkit::test::WidgetEnv::Get();
  struct Case {
    int buttons, icon, defaultButton;
    QMessageBox::Icon shown;
    int enter;  // the answer Enter gives
  };
  // The two Yes/No rows differ in their default, which shows that Enter follows the default and
  // not the button order. The OK row names no default (0), and Enter still gives OK.
  const Case cases[] = {{kYesNo, kIconQuestion, kIdNo, QMessageBox::Question, kIdNo},
                        {kYesNo, kIconWarning, kIdYes, QMessageBox::Warning, kIdYes},
                        {kOk, kIconStop, 0, QMessageBox::Critical, kIdOk},
                        {kOkCancel, kNoIcon, kIdCancel, QMessageBox::NoIcon, kIdCancel}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icon);
    QtDialogDriver driver;
    QMessageBox::Icon seen = QMessageBox::NoIcon;
    // AskMessage does not return until the box is closed, so the key press must be queued
    // beforehand. The timer fires once the box runs its own event loop, when the box is the active
    // modal widget.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      seen = box->icon();
      QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(AskMessage(driver, "Title", "Text", c.buttons, c.icon, c.defaultButton), c.enter);
    EXPECT_EQ(seen, c.shown);
  }
}

}  // namespace
}  // namespace winkit
