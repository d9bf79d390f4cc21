// The settings sheet: the project's settings shown read-only, the defaults of new tests edited,
// the named-pipe box usable only where named pipes are offered, Apply and OK storing the
// defaults and Cancel nothing, and the pages' controls as shown.
#include "cover/settings_sheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "mvdata/project.h"
#include "nubbase/format.h"
#include "windows_fixture.h"

namespace {

// Types the text into the control as the user would.
void Type(QWidget* control, const QString& text) {
  // A failed ASSERT leaves just this helper; the calling test goes on.
  ASSERT_NE(control, nullptr);
  for (const QChar c : text) {
    // The key code is 0 because a line edit inserts the text the event carries. sendEvent delivers
    // at once and needs no focus, and a read-only field ignores the key.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(control, &press);
  }
}

std::string TextOf(const QWidget* control) {
  const auto* edit = dynamic_cast<const QLineEdit*>(control);
  // A null control or one that is no line edit gives "?", which shows up as a plain mismatch in
  // the comparison instead of a crash.
  return edit ? edit->text().toStdString() : "?";
}

class SettingsSheetTest : public cover_test::WindowsTest {
 protected:
  void SetUp() override {
    // The base has to run first, since app_ is used right after it.
    WindowsTest::SetUp();
    ASSERT_TRUE(app_->LoadProject(WriteProject("demo.wkp", "test")));
    CMvProject& project = *app_->GetProject();
    project.buildCmd = u"make";
    project.buildArgs = u"-k all";
    project.projectDirectory = SPathName(u"/src/demo");
    project.binary = u"./demo";
    project.workingDirectory = SPathName(u"/runs");
    // The defaults for new tests are kept by the application, not by the project, so they are set
    // apart from the fields above.
    app_->SetDefaultParameters(u"-v");
    app_->SetDefaultNamedPipe(true);
  }
  // The sheet run modally; steps play inside it.
  int Run(CSettingsSheet& sheet, std::function<void()> steps) {
    // DoModal does not return until the sheet is closed, so the steps are handed over beforehand
    // and run inside it. They must end with OnOK or OnCancel, which decides the id returned.
    winkit::Answer answer;
    answer.steps = std::move(steps);
    dialogs_.Expect(winkit::QuestionKind::kModal, "Settings", std::move(answer));
    sheet.SetProject(app_->GetProject());
    return sheet.DoModal();
  }
  // Null if the page has no such control or it is not a button.
  QAbstractButton* Box(const CSettingsSheet& sheet) {
    return dynamic_cast<QAbstractButton*>(sheet.TestPage().Control(kSettingsPipe));
  }
};

// Without named pipes the box is disabled and clear whatever the default, and OK clears the
// default; with them it shows the default and OK stores what the user left.
TEST_F(SettingsSheetTest, TheNamedPipeBoxAndWhatOkStores) {
  // In {true, false, true, ...} the pipe is offered and the default is off: the box shows clear,
  // the click sets it and OK stores true. In {false, true, true, ...} the box is disabled, so the
  // click changes nothing, and OK turns the default from true to false.
  const struct {
    bool offered;
    bool flag;
    bool click;
    bool enabled;
    bool shown;
    bool stored;
  } cases[] = {
      {false, true, false, false, false, false}, {false, true, true, false, false, false},
      {true, true, false, true, true, true},     {true, false, false, true, false, false},
      {true, false, true, true, false, true},    {true, true, true, true, true, false},
  };
  for (const auto& c : cases) {
    app_->SetDefaultNamedPipe(c.flag);
    CSettingsSheet sheet(*windows_, *app_);
    sheet.SetNamedPipes(c.offered);
    bool enabled = false;
    bool shown = false;
    EXPECT_EQ(Run(sheet,
                  [&] {
                    // Both states are read before the click, which would otherwise change what
                    // counts as shown.
                    enabled = Box(sheet)->isEnabled();
                    shown = Box(sheet)->isChecked();
                    // click() on a disabled button does nothing in Qt, so this acts as a user's
                    // click would.
                    if (c.click) Box(sheet)->click();
                    sheet.OnOK();
                  }),
              winkit::kIdOk);
    EXPECT_EQ(enabled, c.enabled) << c.offered << c.flag << c.click;
    EXPECT_EQ(shown, c.shown) << c.offered << c.flag << c.click;
    EXPECT_EQ(app_->DefaultNamedPipe(), c.stored) << c.offered << c.flag << c.click;
    // OK leaves nothing to apply, even where the click had changed the box.
    EXPECT_EQ(sheet.ApplyButton()->isEnabled(), false);
  }
}

// Only the parameters take typing, and typing them enables Apply, which stores them; the other
// fields keep the project's texts.
TEST_F(SettingsSheetTest, EditingTheParametersEnablesApply) {
  CSettingsSheet sheet(*windows_, *app_);
  std::string before;
  std::string stored;
  std::string readOnly;
  Run(sheet, [&] {
    before = sheet.ApplyButton()->isEnabled() ? "enabled" : "disabled";
    // Typing into the read-only fields must neither change their text nor count as an edit that
    // enables Apply.
    for (int32_t id : {kSettingsTestCommand, kSettingsWorkingDir})
      Type(sheet.TestPage().Control(id), "x");
    sheet.SetActivePage(1);
    for (int32_t id : {kSettingsBuildCommand, kSettingsBuildParameters, kSettingsSourceDir})
      Type(sheet.BuildPage().Control(id), "x");
    readOnly = sheet.ApplyButton()->isEnabled() ? "enabled" : "disabled";
    sheet.SetActivePage(0);
    // The typed text goes in at the end of "-v", which gives "-v -q".
    Type(sheet.TestPage().Control(kSettingsTestParameters), " -q");
    EXPECT_TRUE(sheet.ApplyButton()->isEnabled());
    sheet.ApplyButton()->click();
    // Read while the sheet is still open, so the value can only come from Apply. The Cancel that
    // follows does not take it back.
    stored = nub::ToUtf8(app_->DefaultParameters());
    EXPECT_FALSE(sheet.ApplyButton()->isEnabled());
    sheet.OnCancel();
  });
  EXPECT_EQ(before, "disabled");
  EXPECT_EQ(readOnly, "disabled");
  EXPECT_EQ(stored, "-v -q");
  EXPECT_EQ(TextOf(sheet.TestPage().Control(kSettingsTestCommand)), "./demo");
  EXPECT_EQ(TextOf(sheet.TestPage().Control(kSettingsWorkingDir)), "/runs");
  EXPECT_EQ(TextOf(sheet.BuildPage().Control(kSettingsBuildCommand)), "make");
  EXPECT_EQ(TextOf(sheet.BuildPage().Control(kSettingsBuildParameters)), "-k all");
  EXPECT_EQ(TextOf(sheet.BuildPage().Control(kSettingsSourceDir)), "/src/demo");
  // The project's texts are not written anywhere.
  EXPECT_EQ(app_->GetProject()->binary, u"./demo");
}

TEST_F(SettingsSheetTest, CancelChangesNothing) {
  CSettingsSheet sheet(*windows_, *app_);
  EXPECT_EQ(Run(sheet,
                [&] {
                  Type(sheet.TestPage().Control(kSettingsTestParameters), " -q");
                  // Both kinds of edit are pending when the sheet is cancelled, the text and the
                  // box, and neither may reach the application.
                  Box(sheet)->click();
                  sheet.OnCancel();
                }),
            winkit::kIdCancel);
  EXPECT_EQ(app_->DefaultParameters(), u"-v");
  EXPECT_TRUE(app_->DefaultNamedPipe());
}

// Control ids are unique within a page only: 1024 is the command on the first page and the
// parameters on the second. Look a control up through its page.
const char* const kSettingsDump = R"([Test]
label -1 "Command:" at 10 11 309 13
edit box 1024 "./demo" (read-only) at 10 29 309 19
label -1 "Parameters:" at 10 53 309 13
edit box 1025 "-v" at 10 71 309 19
label -1 "Working Directory:" at 10 95 309 13
edit box 1021 "/runs" (read-only) at 10 113 309 19
check box 1092 "Use standard communication pipe" (disabled) at 10 138 309 16
[Build]
label -1 "Command:" at 10 11 309 13
edit box 1022 "make" (read-only) at 10 29 309 19
label -1 "Parameters:" at 10 53 309 13
edit box 1024 "-k all" (read-only) at 10 71 309 19
label -1 "Source Directory:" at 10 95 309 13
edit box 1023 "/src/demo" (read-only) at 10 113 309 19
)";

TEST_F(SettingsSheetTest, ThePagesAsShown) {
  CSettingsSheet sheet(*windows_, *app_);
  // Set explicitly, so the dump does not depend on whether the platform offers named pipes; this
  // is why the check box is listed as disabled.
  sheet.SetNamedPipes(false);
  std::string dump;
  Run(sheet, [&] {
    // Index 0 is the test page and 1 the build page, the same numbers SetActivePage takes.
    for (int i = 0; i < sheet.PageCount(); ++i) {
      const winkit::PropertyPage& page = *sheet.Page(i);
      // The caption is optional; a page without one would be headed "[]".
      dump += "[" + page.Controls().Template().caption.value_or("") + "]\n" +
              winkit::DumpControls(page, page.Controls());
    }
    sheet.OnCancel();
  });
  // The whole dump is printed on a mismatch, so the actual layout can be compared with the text
  // above.
  EXPECT_EQ(dump, kSettingsDump) << dump;
}

}  // namespace
