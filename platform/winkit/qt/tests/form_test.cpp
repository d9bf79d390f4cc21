// Dialogs and forms from templates: every control kind in tab order with its number, text and
// states; dialog units from the font's metrics; data exchange with its checks, played through
// the DialogDriver as a person would.
#include <QFontMetricsF>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>

#include "kit.h"
#include "winkit/form.h"

namespace winkit::test {
namespace {

// Gives the first dialog template found in the text. When nothing was parsed the result is an
// empty template, since front() on an empty list is undefined; the failed parse is already
// recorded with its error text.
DialogTemplate FromNotation(const std::string& text) {
  ResourceSet set;
  std::string error;
  EXPECT_TRUE(ParseResources(text, "form.wkr", set, &error)) << error;
  return set.templates.empty() ? DialogTemplate{} : set.templates.front();
}

// One line for each control, in tab order: kind, number, quoted text, then its states in brackets.
// Controls the code never looks up, such as labels and the group box, have the number -1.
const char kEveryKind[] = R"(dialog 400: "Every kind"; modal; 300 x 200; MS Sans Serif 8
  centred label -1 "&Name:"
  edit box 1001 "typed" (disabled)
  list box 1002 (sorted, multiple selection, owner-drawn)
  combo box 1003 (sorted)
  default button 1 "OK"
  button 2 "Cancel"
  check box 1004 "&Check"
  radio button 1005 "&One" (group)
  radio button 1006 "&Two"
  group box -1 "&Group"
  tree view 1007 "Tree1"
  slider 1008 "Slider1" (hidden)
  report list 1009 (no header, single selection)
  picture -1
  owner-drawn button 1010 "Demo"
end
)";

// The dump is compared whole with a stored file, so a change to the notation above or to the dump
// format needs that file changed too. Without the expected font the test is skipped, because sizes
// derived from font metrics would differ.
TEST_F(KitTest, EveryControlKindComesOutInTabOrder) {
  if (!KitEnv::Get().HasDejaVu()) GTEST_SKIP() << "DejaVu Sans not installed";
  FormView form(*app_, FromNotation(kEveryKind));
  EXPECT_EQ(DumpControls(form, form.Controls()),
            mrv::test::ReadFile(std::string(MRV_TEST_SOURCE_DIR) + "/tests/data/controls.dump"));
  // Lookup by number gives the control as the asked widget type, and null for a number the
  // template does not hold.
  EXPECT_NE(form.Controls().ControlAs<QLineEdit>(1001), nullptr);
  EXPECT_EQ(form.Control(4242), nullptr);
}

TEST_F(KitTest, DialogUnitsFollowTheFontMetrics) {
  if (!KitEnv::Get().HasDejaVu()) GTEST_SKIP() << "DejaVu Sans not installed";
  Dialog dlg(*app_, FromNotation("dialog 5: \"Size\"; modal; 100 x 50; MS Sans Serif 8\nend\n"));
  // 8 points at 96 dots per inch: an 11-pixel face; all faces are DejaVu Sans in the tests.
  QFont font("DejaVu Sans");
  // 8 points * 96 / 72 is 10.67, rounded to 11 pixels. The settings that follow affect the metrics
  // as well, so they must agree with the font the dialog uses or the sizes below drift apart.
  font.setPixelSize(11);
  font.setKerning(false);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
  font.setHintingPreference(QFont::PreferNoHinting);
  QFontMetricsF m(font);
  const auto average = static_cast<int>(std::lround(m.averageCharWidth()));
  // Ascent and descent are rounded one by one and then added. Rounding their sum can differ by a
  // pixel: 10.5 and 2.5 give 11 + 3 = 14, but their sum is 13.
  const auto height = static_cast<int>(std::lround(m.ascent()) + std::lround(m.descent()));
  // A horizontal unit is a quarter of the average character width, a vertical one an eighth of the
  // height. The product comes before the whole-number division: with an average of 7, 100 * 7 / 4
  // is 175, while 100 * (7 / 4) would be 100.
  EXPECT_EQ(dlg.width(), 100 * average / 4);
  EXPECT_EQ(dlg.height(), 50 * height / 8);
  EXPECT_EQ(dlg.windowTitle().toStdString(), "Size");
}

// "(group)" starts a new radio group, so 1008 to 1010 belong together and 1011 starts the next
// one. Values read from a group are counted from its first button.
const char kScale[] = R"(dialog 176: "Scale parameters"; modal; 205 x 107; MS Sans Serif 8
  label -1 "&Upper limit :"
  edit box 1006
  radio button 1008 "&Scale" (group)
  radio button 1009 "&Limits"
  radio button 1010 "&Both"
  radio button 1011 "&Other" (group)
  list box 1012 (sorted, multiple selection)
  default button 1 "OK"
  button 2 "Cancel"
end
)";

// The public members are the dialog's input and output: set before DoModal, carried to the
// controls and back by DoDataExchange, and read by the tests after it returns.
class ScaleDialog : public Dialog {
 public:
  explicit ScaleDialog(Application& app) : Dialog(app, FromNotation(kScale)) {}
  double upper = 50;
  int mode = 0;
  std::vector<uint64_t> picked;

 protected:
  bool OnInitDialog() override {
    auto* list = Controls().ControlAs<QListWidget>(1012);
    // Added out of alphabetical order on purpose for the sorted list. The number given with each
    // row stays with it wherever sorting puts it, and is what SelectedData reads back.
    AddListRow(*list, "zeta", 26);
    AddListRow(*list, "alpha", 1);
    AddListRow(*list, "mu", 12);
    return Dialog::OnInitDialog();
  }
  // The same calls serve both directions, filling the controls from the members and the members
  // from the controls. The range 1 to 100 on the number is what makes OK refuse 150.
  void DoDataExchange(DataExchange& dx) override {
    dx.Float(1006, upper, 1.0, 100.0);
    dx.Radio(1008, mode);
    dx.SelectedData(1012, picked);
  }
};

// Near the left edge: a check or radio button answers only on its mark and label.
void Click(QWidget* button) {
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Replaces the old text and then sends real key presses, as a person would. The cast is unchecked,
// so the widget passed must be a QLineEdit.
void Type(QWidget* edit, const char* text) {
  static_cast<QLineEdit*>(edit)->clear();
  QTest::keyClicks(edit, text);
}

TEST_F(KitTest, DataExchangeChecksRangesAndReadsGroupsAndLists) {
  ScaleDialog dlg(*app_);
  bool stayedOpen = false;
  bool focusOnField = false;
  std::vector<std::string> listed;
  Answer play = Answer::Button(kIdOk);
  // Runs while DoModal has the dialog open. What is seen there goes into the locals captured by
  // reference and is checked after the dialog has closed.
  play.steps = [&] {
    QWidget* edit = dlg.Control(1006);
    auto* list = dlg.Controls().ControlAs<QListWidget>(1012);
    for (int row = 0; row < list->count(); ++row)
      listed.push_back(list->item(row)->text().toStdString());
    EXPECT_EQ(static_cast<QLineEdit*>(edit)->text().toStdString(), "50");
    Type(edit, "150");
    Click(dlg.Control(1));  // refused: the range message, the dialog stays
    stayedOpen = dlg.isVisible();
    focusOnField = dlg.focusWidget() == edit;
    Type(edit, "99.5");
    Click(dlg.Control(1009));
    // Rows are numbered after sorting: alpha is 0, mu 1 and zeta 2.
    list->item(0)->setSelected(true);  // alpha
    list->item(2)->setSelected(true);  // zeta
    Click(dlg.Control(1));
  };
  // The order follows the nesting: the dialog is asked first, and the range message comes up while
  // it is still open. That makes the message the second entry in Asked().
  dialogs_.Expect(QuestionKind::kModal, "Scale parameters", play);
  dialogs_.Expect(QuestionKind::kMessage, "Kit", Answer::Button(kIdOk));
  EXPECT_EQ(dlg.DoModal(), kIdOk);
  EXPECT_TRUE(dialogs_.Finished());
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(focusOnField);
  ASSERT_GE(dialogs_.Asked().size(), 2u);
  EXPECT_EQ(dialogs_.Asked()[1].text, "Please enter a number between 1 and 100.");
  EXPECT_EQ(listed, (std::vector<std::string>{"alpha", "mu", "zeta"}));
  EXPECT_DOUBLE_EQ(dlg.upper, 99.5);
  EXPECT_EQ(dlg.mode, 1);  // the second button of the group starting at 1008
  // These are the numbers attached to alpha and zeta, not their row positions 0 and 2; mu was not
  // selected.
  EXPECT_EQ(dlg.picked, (std::vector<uint64_t>{1, 26}));
}

TEST_F(KitTest, CancelLeavesTheMembersAndAScriptCanAnswerInTheDialogsPlace) {
  ScaleDialog dlg(*app_);
  Answer play = Answer::Button(kIdCancel);
  play.steps = [&] {
    // 7 lies within the allowed range, so upper staying at 50 shows that Cancel skips the
    // read-back, not that the value was refused.
    Type(dlg.Control(1006), "7");
    Click(dlg.Control(2));
  };
  dialogs_.Expect(QuestionKind::kModal, "Scale parameters", play);
  EXPECT_EQ(dlg.DoModal(), kIdCancel);
  EXPECT_DOUBLE_EQ(dlg.upper, 50);
  // This answer has no steps, so DoModal returns its button without showing the dialog.
  dialogs_.Expect(QuestionKind::kModal, "Scale parameters", Answer::Button(kIdOk));
  EXPECT_EQ(dlg.DoModal(), kIdOk);  // answered without running
  EXPECT_FALSE(dlg.isVisible());
}

}  // namespace
}  // namespace winkit::test

namespace winkit::test {
namespace {

class NoteForm : public FormView {
 public:
  explicit NoteForm(Application& app)
      : FormView(app, FromNotation("dialog 9: no caption; child form; 100 x 30; Helv 8\n"
                                   "  edit box 1001\n  manual check box 1002 \"&Keep\"\nend\n")) {}
  std::string note;
  int keep = 0;

 protected:
  void DoDataExchange(DataExchange& dx) override {
    dx.Text(1001, note);
    dx.Check(1002, keep);
  }
};

TEST_F(KitTest, LongTextsAreKeptWholeAndAManualCheckBoxWaitsForTheCode) {
  NoteForm form(*app_);
  // Longer than the 32767 characters a QLineEdit holds by default, so the text would come back cut
  // if that limit were left in place.
  const std::string long_text(40000, 'n');
  form.note = long_text;
  // UpdateData(false) writes the members to the controls and UpdateData(true) reads them back. The
  // member is cleared in between, so the text compared must have come from the control.
  ASSERT_TRUE(form.UpdateData(false));
  form.note.clear();
  ASSERT_TRUE(form.UpdateData(true));
  EXPECT_EQ(form.note, long_text);
  // A click on a manual check box does not change its mark, so keep is read back as 0. The mark
  // appears only when the code sets keep to 1 and writes it out.
  static_cast<QAbstractButton*>(form.Control(1002))->click();
  ASSERT_TRUE(form.UpdateData(true));
  EXPECT_EQ(form.keep, 0);
  form.keep = 1;
  ASSERT_TRUE(form.UpdateData(false));
  EXPECT_TRUE(static_cast<QAbstractButton*>(form.Control(1002))->isChecked());
}

// A multi-line edit box keeps its line breaks both ways and dumps with its state.
TEST_F(KitTest, MultiLineEditKeepsItsLines) {
  class LinesForm : public FormView {
   public:
    explicit LinesForm(Application& app)
        : FormView(app, FromNotation("dialog 9: no caption; child form; 100 x 40; Helv 8\n"
                                     "  edit box 1001 (multiple lines)\nend\n")) {}
    std::string text;

   protected:
    void DoDataExchange(DataExchange& dx) override { dx.Text(1001, text); }
  } form(*app_);
  // The "multiple lines" state selects another widget class. DoDataExchange uses the same Text
  // call for both kinds of edit box.
  ASSERT_NE(dynamic_cast<QPlainTextEdit*>(form.Control(1001)), nullptr);
  // Contains an empty line, so the round trip also shows that two line breaks in a row are not
  // merged into one.
  form.text = "one\ntwo\n\nfour";
  ASSERT_TRUE(form.UpdateData(false));
  form.text.clear();
  ASSERT_TRUE(form.UpdateData(true));
  EXPECT_EQ(form.text, "one\ntwo\n\nfour");
  EXPECT_NE(DumpControls(form, form.Controls()).find("(multiple lines)"), std::string::npos);
}

// A read-only box from the template takes no typing; the dump shows the state as the widget has
// it, also when the code changes it later.
TEST_F(KitTest, ReadOnlyEditBoxes) {
  FormView form(*app_, FromNotation("dialog 9: no caption; child form; 100 x 60; Helv 8\n"
                                    "  edit box 1001 (read-only) at 5 5 50 12\n"
                                    "  edit box 1002 (multiple lines, read-only) at 5 20 50 30\n"
                                    "  edit box 1003 at 60 5 30 12\nend\n"));
  auto* line = form.Controls().ControlAs<QLineEdit>(1001);
  auto* lines = form.Controls().ControlAs<QPlainTextEdit>(1002);
  auto* open = form.Controls().ControlAs<QLineEdit>(1003);
  ASSERT_TRUE(line && lines && open);
  EXPECT_TRUE(line->isReadOnly());
  EXPECT_TRUE(lines->isReadOnly());
  EXPECT_FALSE(open->isReadOnly());
  QTest::keyClicks(line, "typed");
  EXPECT_EQ(line->text().toStdString(), "");
  // The states of 1001 and 1003 are swapped after the form was built, so a dump that repeated the
  // template would fail below.
  open->setReadOnly(true);
  line->setReadOnly(false);
  const std::string dump = DumpControls(form, form.Controls());
  // "at" straight after the number means there is no list of states between them, so 1001 is no
  // longer shown as read-only.
  EXPECT_NE(dump.find("edit box 1001 at"), std::string::npos) << dump;
  EXPECT_NE(dump.find("edit box 1002 (multiple lines, read-only)"), std::string::npos) << dump;
  EXPECT_NE(dump.find("edit box 1003 (read-only)"), std::string::npos) << dump;
}

}  // namespace
}  // namespace winkit::test
