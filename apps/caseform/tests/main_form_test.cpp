// The main window without a display: start-up by mode and command line, the preferences at
// activation, the defect fields, the attachment list and the checks before sending, each
// question answered by a script. Dumps of the window are compared with golden files.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "case_fixture.h"
#include "caseform/helpers.h"
#include "caseform/ids.h"
#include "caseform/main_form.h"
#include "caseform/texts.h"
#include "mrv_test/support.h"
#include "platform/settings.h"
#include "winkit/app.h"
#include "winkit/controls.h"
#include "winkit/dialog_driver.h"
#include "winkit/profile.h"
#include "winkit/qt_dc.h"
#include "winkit/test_env.h"

namespace caseform::test {
namespace {

// Drives the main form through its handlers and compares controls, attachment entries and recorded
// results with expected values. What start-up reads (files, process list, product, variables) is
// put in place before Start, and an expected dialog is queued before the call that raises it,
// because that call waits for its answer. Afterwards the tests click controls or call handlers
// directly. The ended_ list gathers exit codes, and dialogs_ keeps the questions asked. Both carry
// over from one form to the next inside a test, so the order of the blocks matters.
TEST_F(CaseFormTest, ClassicStartFillsTextsSystemFieldsAndImpacts) {
  auto form = Start("");
  EXPECT_TRUE(form->classicMode);
  EXPECT_FALSE(form->kvnmMode);
  EXPECT_EQ(form->productTitle, "cantrel");
  EXPECT_EQ(form->windowTitle().toStdString(), "Generate Support Request");
  EXPECT_EQ(Text(*form, txtSummary), "<Enter Summary>");
  EXPECT_EQ(Text(*form, fraProduct), "Cantrel Information");
  EXPECT_EQ(Text(*form, txtSysVersion), "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(Text(*form, txtSPLevel), "No Service Pack Installed");
  EXPECT_EQ(Text(*form, txtSysBuild), "6.1.0-18-amd64");
  EXPECT_EQ(Text(*form, lblSerialNo), "Serial No.:");
  QComboBox& impact = Get<QComboBox>(*form, cboImpact);
  // ASSERT stops the test here on a wrong count, since reading item 3 below makes sense only with
  // four entries.
  ASSERT_EQ(impact.count(), 4);
  EXPECT_EQ(impact.currentIndex(), 0);
  EXPECT_EQ(impact.itemText(3).toStdString(),
            "My work is stopped.  I am not able to continue doing any tasks.");
  EXPECT_EQ(form->helpFile, scratch_ / "program/Casebook Module.chm");
  // No component list: no defect box, the request to complete instead.
  EXPECT_TRUE(Hidden(*form, chkDefect));
  EXPECT_FALSE(Hidden(*form, lblComplete));
  EXPECT_TRUE(Hidden(*form, Command1));
  EXPECT_TRUE(Hidden(*form, lstProcess));
  EXPECT_EQ(form->MarkOf(lblSysVersionDone), CCaseMain::Mark::kCheck);
  EXPECT_EQ(form->MarkColor(lblSysVersionDone), winkit::Rgb(0, 128, 0));
  // The placeholder counts as not filled in: the field holds "<Enter Summary>", yet its mark is a
  // red cross. The check before sending treats that text in the same way.
  EXPECT_EQ(form->MarkOf(lblSummaryDone), CCaseMain::Mark::kCross);
  EXPECT_EQ(form->MarkColor(lblSummaryDone), winkit::Rgb(255, 0, 0));
  EXPECT_TRUE(ended_.empty());
}

// Six command lines, with a new form for each, so nothing set by one line reaches the next. The
// expected values show which words a mode reads, what they fill in and what happens when a value
// is left out.
TEST_F(CaseFormTest, CommandWordsByMode) {
  {
    // Product-file mode reads "-fileLocation" alone; without preferences the customer form
    // comes over the main window and the folders are made.
    Expect(QuestionKind::kModal, "KDX Information", Answer::Button(winkit::kIdOk));
    const std::string file = ProductFileAt("a.xml");
    auto form = Start("-fileLocation " + file + " /kvnm /AddDir d");
    EXPECT_FALSE(form->classicMode);
    EXPECT_FALSE(form->kvnmMode);
    EXPECT_EQ(form->productFile, file);
    EXPECT_TRUE(form->attachColl.Entries().empty());
    EXPECT_TRUE(std::filesystem::is_directory(scratch_.Path() / "config/Quenby/Tarvo"));
    EXPECT_FALSE(Hidden(*form, Command1));
    EXPECT_TRUE(Get<QLineEdit>(*form, txtSysVersion).isReadOnly());
    EXPECT_TRUE(Hidden(*form, txtCantVersion));
    EXPECT_TRUE(dialogs_.Finished());
  }
  {
    auto form = Start("/KVNMDIR /opt/k");
    // Giving the folder is enough to select this mode; there is no separate /kvnm on the line.
    EXPECT_TRUE(form->kvnmMode);
    EXPECT_EQ(form->kvnmDir, "/opt/k");
    EXPECT_EQ(Text(*form, fraProduct), "Kelvane Information");
  }
  {
    auto form = Start("/kvnm /version 7.5 /build 1234 /wa /work/area");
    EXPECT_EQ(Text(*form, txtCantVersion), "7.5");
    EXPECT_EQ(Text(*form, txtCantBuild), "1234");
    EXPECT_EQ(Text(*form, txtCantSerial), "");
    // A value from the command line gets the brighter green, 0,255,0, while the system fields and
    // fields left by the user get 0,128,0. The two greens are distinct results, so one shared
    // constant would fail here or in the other tests.
    EXPECT_EQ(form->MarkColor(lblCantVersionDone), winkit::Rgb(0, 255, 0));
    EXPECT_EQ(form->MarkOf(lblCantBuildDone), CCaseMain::Mark::kCheck);
    // No serial was given on the line, so its field is empty and crossed, beside version and
    // build, which were given and are checked.
    EXPECT_EQ(form->MarkOf(lblCantSerialDone), CCaseMain::Mark::kCross);
    EXPECT_EQ(form->MarkColor(lblCantSerialDone), winkit::Rgb(255, 0, 0));
    EXPECT_EQ(form->workareaPath, "/work/area");
    // Enabled because /wa named a work area. The next block starts the same mode without /wa and
    // finds the button disabled.
    EXPECT_TRUE(Get<QAbstractButton>(*form, cmdAddModel).isEnabled());
    EXPECT_EQ(Text(*form, cmdAddModel), "Add &Workarea");
    EXPECT_TRUE(Hidden(*form, cmdCantScreen));
    EXPECT_TRUE(Hidden(*form, txtCantEdition));
  }
  {
    auto form = Start("/kvnm");
    EXPECT_FALSE(Get<QAbstractButton>(*form, cmdAddModel).isEnabled());
  }
  {
    auto form = Start("/AddDir /home/u/logs");
    EXPECT_EQ(Items(*form), std::vector<std::string>{"/home/u/logs/*.*"});
    ASSERT_NE(form->attachColl.Find("/home/u/logs/*.*"), nullptr);
    EXPECT_EQ(*form->attachColl.Find("/home/u/logs/*.*"), "CLI Added Directory");
  }
  {
    // The word stands last and has no value to take. Nothing is added, rather than an entry made
    // from an empty path.
    auto form = Start("/kvnm /AddDir");
    EXPECT_TRUE(Items(*form).empty());
  }
}

// Three starts against a growing process list. One process at /opt/inst/bin/caseform is accepted,
// and a second one at that same path makes the form refuse to run.
TEST_F(CaseFormTest, SecondCopyShowsItsMessageAndEnds) {
  AddProcess(10, "/usr/bin/bash");
  AddProcess(20, "/opt/inst/bin/caseform");
  {
    auto form = Start("");
    EXPECT_TRUE(ended_.empty());
  }
  // This entry differs in folder and in letter case, and it does not count as a second copy.
  AddProcess(30, "/other/CASEFORM");
  {
    auto form = Start("");
    EXPECT_TRUE(ended_.empty());
  }
  AddProcess(40, "/opt/inst/bin/caseform");
  ExpectMessage("caseform");
  auto form = Start("", false);
  EXPECT_EQ(LastText(), T(273));
  // Refusing to start ends with code 1. A cancel confirmed by the user, tested further down, ends
  // with 0.
  EXPECT_EQ(ended_, std::vector<int>{1});
  EXPECT_TRUE(form->Ended());
  // The reason is kept on the form as well as shown, so it can still be read once the message box
  // has gone.
  EXPECT_EQ(form->EndReason(), T(273));
}

// Goes through no product, a product without an open model, and an open model answered with No and
// then Yes. In these forms modelFiles counts requests to add the model; the files themselves are
// not gathered.
TEST_F(CaseFormTest, CrashQuestionOnlyWithAnOpenModel) {
  {
    auto form = Start("/ReportCrash");  // no product
    EXPECT_TRUE(form->crashReport);
    EXPECT_EQ(form->modelFiles, 0);
  }
  product_ = Product(scratch_, false);
  // No answer is queued for this start: the product is there but has no model open, so no question
  // may come up.
  Start("/ReportCrash");
  product_ = Product(scratch_, true);
  {
    ExpectMessage("Request to Send Additional Files", winkit::kIdNo);
    // The word is written in lower case here and in mixed case elsewhere, and both are recognised.
    auto form = Start("/reportcrash");
    EXPECT_EQ(LastText(), T(158) + "\n" + T(159) + "\n\n" + T(160));
    EXPECT_EQ(form->modelFiles, 0);
  }
  {
    ExpectMessage("Request to Send Additional Files", winkit::kIdYes);
    auto form = Start("/ReportCrash");
    EXPECT_EQ(form->modelFiles, 1);
  }
  // Product-file mode reads no other word.
  WritePrefs("EMEA", "1234567", "");
  // The product with its open model is still set from above, so it is the mode that keeps the
  // question away. Preferences were written first because without them this mode opens the
  // customer form during start-up.
  auto form = Start("-fileLocation " + ProductFileAt("p.xml") + " /ReportCrash");
  EXPECT_FALSE(form->crashReport);
  EXPECT_TRUE(dialogs_.Finished());
}

// A variable hides its buttons when its value is "true" after trimming and without regard to case:
// " TRUE " and "True\t" count, while "yes", "1" and an empty value do not.
TEST_F(CaseFormTest, EnvironmentHidesSnapshotsAndRecording) {
  const struct {
    const char* shot;
    const char* video;
    bool shotsHidden;
    bool camHidden;
  } rows[] = {
      {" TRUE ", "true", true, true}, {"yes", "True\t", false, true}, {"", "1", false, false}};
  for (const auto& row : rows) {
    // The whole map is replaced for each row, so no value is left from the row before. It has to
    // happen before Start, which decides what is hidden.
    env_ = {{"QTV_DISABLE_SCREEN_SHOT", row.shot}, {"QTV_DISABLE_VIDEO_CAPTURE", row.video}};
    auto form = Start("");
    EXPECT_EQ(Hidden(*form, cmdScreenShot), row.shotsHidden) << row.shot;
    // One variable governs both snapshot buttons. The recording button follows the other variable,
    // as the second row shows: shots visible, recording hidden.
    EXPECT_EQ(Hidden(*form, cmdCantScreen), row.shotsHidden) << row.shot;
    EXPECT_EQ(Hidden(*form, cmdCam), row.camHidden) << row.video;
  }
}

// The preferences are read again at each activation. One form stays open while the file changes
// under it, and its caption and recipient have to follow.
TEST_F(CaseFormTest, PreferencesAtEachActivation) {
  Expect(QuestionKind::kModal, "KDX Information", Answer::Button(winkit::kIdCancel));
  auto form = Start("-fileLocation " + ProductFileAt("p.xml"));
  form->OnActivate();
  // The customer form was cancelled, so there is no number: the caption shows <xxxxxxx> in its
  // place and the recipient is empty.
  EXPECT_EQ(form->windowTitle().toStdString(), "Generate Support Request KDX : <xxxxxxx>");
  EXPECT_EQ(form->recipient, "");

  const struct {
    const char* region;
    const char* number;
    const char* caption;
    const char* recipient;
  } rows[] = {
      {"EMEA", "1234567", "Generate Support Request KDX : 1234567", "emea@support.example"},
      {"APAC", "", "Generate Support Request KDX : <xxxxxxx>", "apac@support.example"},
      {"Americas", "7654321", "Generate Support Request KDX : 7654321", "americas@support.example"},
      {"Internal", "7654321", "Generate Support Request KDX : 7654321", "me@harlund.example"},
      {"emea", "7654321", "Generate Support Request KDX : 7654321", "me@harlund.example"},
  };
  // EMEA, APAC and Americas lead to their own regional address. "Internal" and the lower-case
  // "emea" both fall back to the address stored in the file, so region names match by exact case.
  // Number and region are independent: the APAC row has no number and still gets its recipient.
  for (const auto& row : rows) {
    WritePrefs(row.region, row.number, "me@harlund.example");
    form->OnActivate();
    EXPECT_EQ(form->windowTitle().toStdString(), row.caption) << row.region;
    EXPECT_EQ(form->recipient, row.recipient) << row.region;
  }
  EXPECT_EQ(form->customerNumber, "7654321");

  // A file lacking its details reads them as empty.
  scratch_.Write("config/Quenby/Tarvo/prefs.xml", "<KDX_DETAILS/>");
  // The last row left a number and a recipient on the form. Both must be overwritten with empty
  // values, or a request could go out with details that are no longer in the file.
  form->OnActivate();
  EXPECT_EQ(form->windowTitle().toStdString(), "Generate Support Request KDX : <xxxxxxx>");
  EXPECT_EQ(form->recipient, "");

  // Classic mode reads nothing.
  auto classic = Start("");
  // The preferences file still exists at this point, so the plain title comes from the mode and
  // not from a missing file.
  classic->OnActivate();
  EXPECT_EQ(classic->windowTitle().toStdString(), "Generate Support Request");
  EXPECT_TRUE(ended_.empty());

  scratch_.Write("config/Quenby/Tarvo/prefs.xml", "<KDX_DETAILS><detail name=");
  ExpectMessage("caseform");
  // The text breaks off inside an attribute and is not well-formed XML. Missing details read as
  // empty, but a file that cannot be parsed ends the program with code 1.
  form->OnActivate();
  EXPECT_EQ(LastText(), "Failed to load xml data from file.");
  EXPECT_EQ(ended_, std::vector<int>{1});
  // One message was queued and the call above used it, so a second box here would have no answer.
  form->OnActivate();  // ended: nothing more
  EXPECT_TRUE(dialogs_.Finished());
}

// The component list lies in the program folder and must exist before Start, which decides whether
// the defect box is shown. The combo boxes are filled at the first click on that box.
TEST_F(CaseFormTest, DefectFieldsFilledOnceAndCodesOnCtrl) {
  scratch_.Write("program/cdsComps.ini", kComponents);
  auto form = Start("");
  EXPECT_FALSE(Hidden(*form, chkDefect));
  EXPECT_TRUE(Hidden(*form, lblComplete));
  QCheckBox& defect = Get<QCheckBox>(*form, chkDefect);
  defect.click();
  // Checking the box swaps two groups: the defect fields appear and the impact list goes.
  // Unchecking it below swaps them back.
  EXPECT_FALSE(Hidden(*form, cboComponent));
  EXPECT_TRUE(Hidden(*form, cboImpact));
  EXPECT_FALSE(Hidden(*form, lblWarning));
  EXPECT_TRUE(Hidden(*form, txtDeveloper));
  QComboBox& component = Get<QComboBox>(*form, cboComponent);
  ASSERT_EQ(component.count(), 3);
  EXPECT_EQ(component.itemText(1).toStdString(), "Code generator");
  // Nothing is chosen beforehand. The check before sending relies on this to notice that the user
  // has not picked a component.
  EXPECT_EQ(component.currentIndex(), -1);
  EXPECT_EQ(Get<QComboBox>(*form, cboPriority).itemText(4).toStdString(), "5-Critical");
  EXPECT_EQ(Get<QComboBox>(*form, cboType).itemText(0).toStdString(), "x-crash");

  component.setCurrentIndex(1);
  form->OnComponentKeyDown(false);
  EXPECT_EQ(component.itemText(1).toStdString(), "Code generator");
  // True stands for Ctrl held down. The item texts change in place from name to code, so entry 1
  // turns from "Code generator" into "C02", and the next press turns it back. The selected index
  // has to survive the swap, or the user's choice would be lost.
  form->OnComponentKeyDown(true);
  EXPECT_EQ(component.itemText(0).toStdString(), "C01");
  EXPECT_EQ(component.currentText().toStdString(), "C02");
  form->OnComponentKeyDown(true);
  EXPECT_EQ(component.currentText().toStdString(), "Code generator");
  EXPECT_EQ(component.currentIndex(), 1);

  defect.click();
  EXPECT_TRUE(Hidden(*form, cboComponent));
  EXPECT_FALSE(Hidden(*form, cboImpact));
  EXPECT_TRUE(Hidden(*form, lblWarning));
  // Set while the form is already open: the variable is looked up at the click, not at start-up.
  // With TRUE the developer and tag fields appear and the warning stays hidden.
  env_["TamsicDev"] = "TRUE";
  defect.click();
  // Filling the list a second time without clearing it would give 6 entries.
  EXPECT_EQ(component.count(), 3);  // not read again
  EXPECT_FALSE(Hidden(*form, txtDeveloper));
  EXPECT_FALSE(Hidden(*form, txtTag));
  EXPECT_TRUE(Hidden(*form, lblWarning));

  // The second product's list.
  scratch_.Write("program/kdsComps.ini", "K1,Workarea\n");
  // The first product's list is still in the folder, so "Workarea" as the first entry shows that
  // the file was chosen by mode. Of the line "K1,Workarea", the part after the comma is what the
  // user sees.
  auto kvnm = Start("/kvnm");
  Get<QCheckBox>(*kvnm, chkDefect).click();
  EXPECT_EQ(Get<QComboBox>(*kvnm, cboComponent).itemText(0).toStdString(), "Workarea");
}

// A mark is worked out when its field loses the focus, so each step sets the text first and then
// calls the handler.
TEST_F(CaseFormTest, DoneMarksOnLeavingAField) {
  auto form = Start("");
  // A single blank is enough for a check on this field. The check before sending is stricter with
  // summary and problem, where blanks count as empty.
  Get<QLineEdit>(*form, txtCantVersion).setText(" ");
  form->OnFieldLostFocus(txtCantVersion);
  EXPECT_EQ(form->MarkOf(lblCantVersionDone), CCaseMain::Mark::kCheck);
  Get<QPlainTextEdit>(*form, txtProblem).setPlainText("");
  form->OnFieldLostFocus(txtProblem);
  EXPECT_EQ(form->MarkOf(lblProblemDone), CCaseMain::Mark::kCross);
  Get<QPlainTextEdit>(*form, txtProblem).setPlainText("It fails");
  form->OnFieldLostFocus(txtProblem);
  EXPECT_EQ(form->MarkOf(lblProblemDone), CCaseMain::Mark::kCheck);
  EXPECT_EQ(form->MarkColor(lblProblemDone), winkit::Rgb(0, 128, 0));

  // Product-file mode marks only the product fields.
  WritePrefs("EMEA", "1234567", "");
  auto file = Start("-fileLocation " + ProductFileAt("p.xml"));
  form->OnFieldLostFocus(txtSummary);
  file->OnFieldLostFocus(txtSummary);
  // Neither check nor cross: in this mode the handler leaves the summary's mark alone. The build
  // field just below does get its cross, because it is empty.
  EXPECT_EQ(file->MarkOf(lblSummaryDone), CCaseMain::Mark::kNone);
  file->OnFieldLostFocus(txtCantBuild);
  EXPECT_EQ(file->MarkOf(lblCantBuildDone), CCaseMain::Mark::kCross);
}

// Uses the chooser four times: one file, several with a duplicate among them, two new ones, and a
// cancel. The final list must hold the accepted paths in the order they were chosen.
TEST_F(CaseFormTest, AddingFilesFromTheChooser) {
  auto form = Start("");
  Expect(QuestionKind::kOpenFile, "Choose File(s) to Add to List",
         Answer::Path("/home/u/Report.txt"));
  form->OnAddClick();
  EXPECT_TRUE(dialogs_.Asked().back().multipleFiles);
  EXPECT_EQ(dialogs_.Asked().back().filter, "All Files (*.*)|*.*||");
  Expect(QuestionKind::kOpenFile, "Choose File(s) to Add to List",
         Answer::Paths({"/home/u/a.log", "/home/u/REPORT.TXT", "/home/u/b.log"}));
  // REPORT.TXT equals the earlier Report.txt apart from letter case and is refused. The refusal
  // concerns that one path: b.log, which comes after it, is still added.
  ExpectMessage("File Already in List");
  form->OnAddClick();
  EXPECT_EQ(dialogs_.Asked().back().text,
            "The file '/home/u/REPORT.TXT' has already been added to the Attachment Items list");
  Expect(QuestionKind::kOpenFile, "Choose File(s) to Add to List", Answer::Paths({"/x", "/y"}));
  form->OnAddClick();
  Expect(QuestionKind::kOpenFile, "Choose File(s) to Add to List",
         Answer::Button(winkit::kIdCancel));
  form->OnAddClick();
  EXPECT_EQ(Items(*form), (std::vector<std::string>{"/home/u/Report.txt", "/home/u/a.log",
                                                    "/home/u/b.log", "/x", "/y"}));
  EXPECT_EQ(form->attachColl.Size(), 5u);
  // The layout test shows that 10 is added to the width of the widest text, so a value above 10
  // means that a real text was measured.
  EXPECT_GT(form->Attachments().HorizontalExtent(), 10);
  EXPECT_TRUE(dialogs_.Finished());
}

// The description box edits the entry of the selected row as the text changes. With no row
// selected, or with an entry that came from the command line, it is disabled.
TEST_F(CaseFormTest, DescriptionsEditedInPlaceExceptFixedOnes) {
  auto form = Start("/AddDir /logs");
  Expect(QuestionKind::kOpenFile, "Choose File(s) to Add to List", Answer::Path("/a.txt"));
  form->OnAddClick();
  QLineEdit& description = Get<QLineEdit>(*form, txtListItemDescription);
  EXPECT_FALSE(description.isEnabled());
  // Qt reports a text change made by code even when the box is disabled, so being disabled does
  // not by itself protect the entries. Neither of the two may take this text.
  description.setText("typed with nothing selected");
  EXPECT_EQ(*form->attachColl.Find("/a.txt"), "");
  EXPECT_EQ(*form->attachColl.Find("/logs/*.*"), "CLI Added Directory");

  form->Attachments().setCurrentRow(0);
  EXPECT_EQ(description.text().toStdString(), "CLI Added Directory");
  EXPECT_FALSE(description.isEnabled());
  form->Attachments().setCurrentRow(1);
  EXPECT_TRUE(description.isEnabled());
  EXPECT_EQ(description.text().toStdString(), "");
  description.setText("the log");
  // Lookup ignores letter case: "/A.TXT" finds the entry added as "/a.txt". The duplicate check
  // depends on the same rule.
  EXPECT_EQ(*form->attachColl.Find("/A.TXT"), "the log");
  // Going away and back reloads the text from the collection. Loading row 0 also changes the box,
  // and that change must not be written to row 1.
  form->Attachments().setCurrentRow(0);
  form->Attachments().setCurrentRow(1);
  EXPECT_EQ(description.text().toStdString(), "the log");

  // Tool tip of the item under the pointer.
  const QRect row = form->Attachments().visualItemRect(form->Attachments().item(1));
  form->OnListMouseMove(row.center(), false);
  EXPECT_EQ(form->Attachments().toolTip().toStdString(), "/a.txt");
  // A point 2000 pixels down is below the last row, so there is no item under it. The tip of the
  // earlier item has to be cleared, not left standing.
  form->OnListMouseMove(QPoint(2, 2000), false);
  EXPECT_EQ(form->Attachments().toolTip().toStdString(), "");
}

// Each removal is confirmed, and No leaves both the list and the collection as they were. The two
// must shrink together: an entry left in the collection would make a later add of the same path
// look like a duplicate.
TEST_F(CaseFormTest, RemovingAsksFirstAndDeletesNoFile) {
  const std::string file = scratch_.Write("kept.txt", "x");
  auto form = Start("");
  form->OnRemoveAllClick();  // empty: no question
  // Only kept.txt exists on disk. The other path is accepted too, so adding does not require the
  // file to be there.
  Expect(QuestionKind::kOpenFile, "Choose File(s) to Add to List",
         Answer::Paths({scratch_ / "kept.txt", scratch_ / "other.txt"}));
  form->OnAddClick();
  form->OnRemoveClick();  // nothing selected: no question
  form->Attachments().setCurrentRow(0);
  ExpectMessage("Confirm List Item Removal", winkit::kIdNo);
  form->OnRemoveClick();
  EXPECT_EQ(LastText(), "Are you sure you want to remove the file '" + file +
                            "'?\n\nNOTE: This will not remove the file from the file system.");
  EXPECT_EQ(form->attachColl.Size(), 2u);
  ExpectMessage("Confirm List Item Removal", winkit::kIdYes);
  form->OnRemoveClick();
  EXPECT_EQ(Items(*form), std::vector<std::string>{scratch_ / "other.txt"});
  EXPECT_FALSE(form->attachColl.Has(file));
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(Get<QLineEdit>(*form, txtListItemDescription).isEnabled());
  // The selection is cleared after a removal instead of moving to the neighbour. Otherwise a
  // second click on Remove would aim at a file the user had not picked.
  EXPECT_EQ(form->Attachments().currentRow(), -1);

  ExpectMessage("Confirm Removal of all Files", winkit::kIdNo);
  form->OnRemoveAllClick();
  EXPECT_EQ(Items(*form).size(), 1u);
  ExpectMessage("Confirm Removal of all Files", winkit::kIdYes);
  form->OnRemoveAllClick();
  EXPECT_EQ(LastText(), T(137) + "\n\n" + T(379));
  EXPECT_TRUE(Items(*form).empty());
  EXPECT_EQ(form->attachColl.Size(), 0u);
  EXPECT_EQ(form->Attachments().HorizontalExtent(), 0);
  EXPECT_TRUE(dialogs_.Finished());
}

// The checks run in a fixed order and stop at the first failure, which is why a failing row
// expects one message. A request that passes adds an entry to submitted: true from OnNoMapiClick,
// false from OnSendPreviewClick.
TEST_F(CaseFormTest, ChecksBeforeSending) {
  scratch_.Write("program/cdsComps.ini", kComponents);
  auto form = Start("");
  QLineEdit& summary = Get<QLineEdit>(*form, txtSummary);
  QPlainTextEdit& problem = Get<QPlainTextEdit>(*form, txtProblem);
  // Defect box shown but not checked: asked whether this is a support call.
  ExpectMessage("Process as a Support Call?", winkit::kIdNo);
  form->OnSendPreviewClick();
  EXPECT_TRUE(form->submitted.empty());

  const struct {
    const char* summary;
    const char* problem;
    unsigned message;  // 0: passes
  } rows[] = {
      {"   ", "", 182},  // the summary before the problem
      {"Crash", " ", 183},
      {"<Enter Summary>", "It fails", 182},
      {" x", "It fails", 0},
  };
  // Summary and problem are judged after trimming: "   " and " " fail, while " x" passes because a
  // character remains. The unchanged placeholder fails with the same message as an empty summary.
  for (const auto& row : rows) {
    summary.setText(row.summary);
    problem.setPlainText(row.problem);
    ExpectMessage("Process as a Support Call?", winkit::kIdYes);
    if (row.message) ExpectMessage("Required Data Missing");
    EXPECT_EQ(form->validate_Before_Sendmail(), row.message == 0) << row.summary;
    if (row.message) {
      EXPECT_EQ(LastText(), T(row.message)) << row.summary;
    }
    // A failed check can start the flash timer, as seen below. Stopping it keeps one row's flash
    // out of the next.
    form->FlashTimer().stop();
  }
  // In Qt a child counts as visible only while its window is shown, so the flash and the opened
  // list could not be observed without this.
  form->show();
  Get<QCheckBox>(*form, chkDefect).click();
  // Summary and problem still hold the passing values of the last row, and priority and type are
  // set here, so the component is the one field left to complain about.
  Get<QComboBox>(*form, cboPriority).setCurrentIndex(2);
  Get<QComboBox>(*form, cboType).setCurrentIndex(0);
  ExpectMessage("Required Data Missing");
  form->OnNoMapiClick();
  EXPECT_EQ(LastText(), "Please fill in the 'Component' field to continue");
  EXPECT_TRUE(form->FlashTimer().isActive());
  // The flash: shown, hidden, shown, hidden, shown, then off and the list opened.
  QComboBox& component = Get<QComboBox>(*form, cboComponent);
  std::vector<bool> shown;
  // The ticks are called by hand, without waiting for the timer. Ticks 1, 3 and 5 show the shape
  // and ticks 2 and 4 hide it. The sixth hides it, stops the timer, sets flashStep back to 0 and
  // opens the list.
  for (int tick = 0; tick < 6; ++tick) {
    form->OnFlashTimer();
    shown.push_back(form->FlashShape().isVisible());
  }
  EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false, true, false}));
  EXPECT_FALSE(form->FlashTimer().isActive());
  EXPECT_EQ(form->flashStep, 0);
  EXPECT_TRUE(component.view()->isVisible());
  component.hidePopup();
  component.setCurrentIndex(0);
  form->OnNoMapiClick();
  form->OnSendPreviewClick();
  EXPECT_EQ(form->submitted, (std::vector<bool>{true, false}));
  EXPECT_TRUE(dialogs_.Finished());
}

// Close, the Cancel button and Esc all lead to the same question. The window is dumped before the
// three refusals and compared afterwards, so a refusal that changed a field would show up.
TEST_F(CaseFormTest, CancellingAsksAndNoKeepsEverything) {
  auto form = Start("");
  Get<QLineEdit>(*form, txtSummary).setText("kept");
  Expect(QuestionKind::kOpenFile, "Choose File(s) to Add to List", Answer::Path("/a.txt"));
  form->OnAddClick();
  form->show();
  const std::string before = form->Dump();
  ExpectMessage("Cancel Submission", winkit::kIdNo);
  // Qt's close() returns false when the window declines to close, which is how a No reaches the
  // caller.
  EXPECT_FALSE(form->close());
  EXPECT_TRUE(form->isVisible());
  ExpectMessage("Cancel Submission", winkit::kIdNo);
  form->OnCancelClick();
  EXPECT_EQ(LastText(), "Are you sure you want to cancel?");
  // Esc asks at its key press; another key's key-down clears it first.
  form->OnKeyDown(Qt::Key_Escape);
  form->OnKeyDown(Qt::Key_Shift);
  // Esc went down, but Shift came before the key press and cleared the flag, so this press asks
  // nothing. No answer is queued for it.
  form->OnKeyPress('a');
  ExpectMessage("Cancel Submission", winkit::kIdNo);
  form->OnKeyDown(Qt::Key_Escape);
  // 27 is the Esc character. One answer is queued for two such presses: the first asks and uses up
  // the flag, the second must stay silent.
  form->OnKeyPress(27);
  form->OnKeyPress(27);  // the flag was consumed
  EXPECT_EQ(form->Dump(), before);
  EXPECT_EQ(Items(*form), std::vector<std::string>{"/a.txt"});
  EXPECT_TRUE(ended_.empty());

  ExpectMessage("Cancel Submission", winkit::kIdYes);
  EXPECT_TRUE(form->close());
  EXPECT_EQ(ended_, std::vector<int>{0});
  EXPECT_TRUE(dialogs_.Finished());
}

// Each question shows the icon and default button it calls for: the crash question defaults to No.
TEST_F(CaseFormTest, MessageBoxesCarryTheirIconAndDefault) {
  scratch_.Write("program/cdsComps.ini", kComponents);
  product_ = Product(scratch_, true);
  // Answers are queued in the order the boxes appear, and the table below follows the same order
  // because it is compared by index.
  ExpectMessage("Request to Send Additional Files", winkit::kIdNo);
  auto form = Start("/ReportCrash");
  ASSERT_TRUE(form->AddAttachment("/a.txt", "a"));
  ExpectMessage("File Already in List");
  // This call both reports the duplicate and shows the message, so it is enough to raise the box.
  EXPECT_TRUE(form->entryExists("/a.txt"));
  form->Attachments().setCurrentRow(0);
  ExpectMessage("Confirm List Item Removal", winkit::kIdNo);
  form->OnRemoveClick();
  ExpectMessage("Confirm Removal of all Files", winkit::kIdNo);
  form->OnRemoveAllClick();
  ExpectMessage("Process as a Support Call?", winkit::kIdYes);
  // The summary still holds its placeholder, so the check stops there after the support question
  // has been answered.
  ExpectMessage("Required Data Missing");
  form->validate_Before_Sendmail();
  form->FlashTimer().stop();
  ExpectMessage("Cancel Submission", winkit::kIdNo);
  form->OnCancelClick();
  ASSERT_TRUE(dialogs_.Finished());

  const struct {
    const char* title;
    int icon;
    int defaultButton;
  } rows[] = {{"Request to Send Additional Files", winkit::kIconQuestion, winkit::kIdNo},
              {"File Already in List", winkit::kIconStop, 0},
              {"Confirm List Item Removal", winkit::kIconQuestion, winkit::kIdYes},
              {"Confirm Removal of all Files", winkit::kIconQuestion, winkit::kIdYes},
              {"Process as a Support Call?", winkit::kIconWarning, winkit::kIdYes},
              {"Required Data Missing", winkit::kIconStop, 0},
              {"Cancel Submission", winkit::kIconQuestion, winkit::kIdYes}};
  const std::vector<winkit::Question>& asked = dialogs_.Asked();
  // The loop runs over the questions asked and indexes rows with the same counter. Stopping on
  // unequal sizes keeps it from reading past the end of the table.
  ASSERT_EQ(asked.size(), std::size(rows));
  for (size_t i = 0; i < asked.size(); ++i) {
    SCOPED_TRACE(rows[i].title);
    EXPECT_EQ(asked[i].name, rows[i].title);
    EXPECT_EQ(asked[i].icon, rows[i].icon);
    EXPECT_EQ(asked[i].defaultButton, rows[i].defaultButton);
  }
}

// Items and the help open with the desktop's opener, each as one argument; recordings play.
TEST_F(CaseFormTest, OpeningItemsAndTheHelp) {
  const std::string opened = scratch_ / "opened.txt";
  // The script writes its argument count and first argument as a line. "1:/d/my notes.txt" proves
  // that the path with a blank arrived whole; split at the blank it would read "2:/d/my".
  opener_ =
      scratch_.Write("opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$#:$1\" >> '" + opened + "'\n");
  std::filesystem::permissions(opener_, std::filesystem::perms::owner_all);
  auto form = Start("");
  Expect(QuestionKind::kOpenFile, "Choose File(s) to Add to List",
         Answer::Paths({"/d/my notes.txt", "/d/m.FBR", "/d/n.fbr"}));
  form->OnAddClick();
  for (int row = 0; row < 3; ++row) {
    form->Attachments().setCurrentRow(row);
    form->OnListDblClick();
  }
  form->OnKeyDown(Qt::Key_F1);
  form->OnHelpClick();
  // The suffix is compared by exact case: n.fbr is played, while m.FBR goes to the opener like an
  // ordinary file.
  EXPECT_EQ(form->played, std::vector<std::string>{"/d/n.fbr"});
  const std::string help = "1:" + (scratch_ / "program/Casebook Module.chm") + "\n";
  // The help line appears twice, once for F1 and once for the help button.
  EXPECT_EQ(mrv::test::ReadFile(opened), "1:/d/my notes.txt\n1:/d/m.FBR\n" + help + help);

  // The model button: the work area for the second product, the model otherwise.
  Get<QAbstractButton>(*form, cmdAddModel).click();
  auto kvnm = Start("/kvnm /wa /w");
  Get<QAbstractButton>(*kvnm, cmdAddModel).click();
  EXPECT_EQ(form->modelFiles, 1);
  EXPECT_EQ(kvnm->workareaFiles, 1);
}

// A Japanese user's texts use the face that carried the Japanese character set.
TEST_F(CaseFormTest, JapaneseFaceForTheTexts) {
  const char* lang = std::getenv("LANG");
  // Copied into a string because a later setenv may change the memory that getenv points to.
  const std::string saved = lang ? lang : "";
  setenv("LANG", "ja_JP.UTF-8", 1);
  auto form = Start("");
  // The environment belongs to the whole process, so the old value goes back as soon as Start has
  // chosen the faces. A variable that was not set is removed again, not left empty.
  if (lang)
    setenv("LANG", saved.c_str(), 1);
  else
    unsetenv("LANG");
  for (int32_t id : {txtSummary, txtProblem, txtListItemDescription})
    EXPECT_EQ(form->Control(id)->font().family().toStdString(), "Microsoft Sans Serif") << id;
  EXPECT_NE(form->Control(txtSysVersion)->font().family().toStdString(), "Microsoft Sans Serif");
}

// Checks the layout helpers on plain widgets. Positions are compared by frame, which includes the
// window's border, and within the available area of the screen, which leaves out panels.
TEST(CaseLayout, PlacementAndListScroll) {
  QWidget form;
  form.resize(200, 100);
  PlaceBottomCentre(form);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(form.frameGeometry().bottom(), area.bottom());
  // The spare width is halved: in an area 800 wide starting at 0, a frame 200 wide begins at 300.
  EXPECT_EQ(form.frameGeometry().left(),
            area.left() + (area.width() - form.frameGeometry().width()) / 2);
  SizeAndCenterForm(form);
  EXPECT_EQ(form.frameGeometry().top(),
            area.top() + (area.height() - form.frameGeometry().height()) / 2);
  QWidget huge;
  // Ten pixels wider than the area, so it cannot be centred inside it; the window is maximized
  // instead.
  huge.resize(area.width() + 10, 50);
  SizeAndCenterForm(huge);
  EXPECT_TRUE(huge.windowState() & Qt::WindowMaximized);

  winkit::ListBox list(&form);
  FitListScroll(list);
  // An empty list gets 0, not the bare margin of 10, so it has nothing to scroll.
  EXPECT_EQ(list.HorizontalExtent(), 0);
  list.addItem("short");
  list.addItem("a rather longer item text");
  FitListScroll(list);
  // The widest item decides, plus a margin of 10. The list is a child of the form, so the form's
  // font gives the same measure.
  EXPECT_EQ(list.HorizontalExtent(),
            QFontMetrics(form.font()).horizontalAdvance("a rather longer item text") + 10);
}

// The main window as text in each mode; the pictures are kept beside the golden files' run.
TEST_F(CaseFormTest, DumpsOfTheMainWindow) {
  scratch_.Write("program/cdsComps.ini", kComponents);
  // The product-file mode below would open the customer form if there were no preferences, and no
  // answer is queued for it.
  WritePrefs("EMEA", "1234567", "");
  const char* env = std::getenv("WINKIT_ARTIFACTS");
  // A variable that is set but empty counts as not set; the pictures then go to the scratch
  // folder.
  const std::filesystem::path artifacts = env && *env ? env : scratch_.Path();
  std::filesystem::create_directories(artifacts);
  const std::pair<std::string, const char*> modes[] = {
      {"", "main_classic"},
      {"/kvnm /version 7.5 /build 1234 /wa /work/area /AddDir /logs", "main_kvnm"},
      {"-fileLocation " + ProductFileAt("product.xml"), "main_product_file"},
  };
  for (const auto& [line, name] : modes) {
    auto form = Start(line);
    // In product-file mode the caption gets its customer number at activation, so this has to come
    // before the dump.
    form->OnActivate();
    const std::string golden = std::string(CASEFORM_TEST_DATA) + "/" + name + ".golden";
    const std::string dump = form->Dump();
    // With this variable set, the golden file is rewritten just before it is read, so the
    // comparison below passes whatever the window shows. The new file has to be read through by
    // hand.
    if (std::getenv("CASEFORM_REGOLD")) mrv::test::WriteFile(golden, dump);
    EXPECT_EQ(dump, mrv::test::ReadFile(golden)) << name;
    form->grab().save(QString::fromStdString((artifacts / (std::string(name) + ".png")).string()));
  }
}

}  // namespace
}  // namespace caseform::test
