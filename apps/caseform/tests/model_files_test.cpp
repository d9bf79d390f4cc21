// The confirmation dialog and the model, work area and active build joining the attachments.
#include <QApplication>
#include <QListWidget>
#include <string>
#include <vector>

#include "case_fixture.h"
#include "caseform/ids.h"
#include "caseform/options_dialog.h"

namespace caseform::test {
namespace {

// Gathers a product's files into the attachment list, from a click on the model button through the
// confirmation dialog to the finished entries. Cantrel() installs a product described by a text
// file, and Play() wraps steps that run inside the open dialog. Both come before the click,
// because a modal dialog holds the caller until it closes. Setting realModelFiles makes the click
// do the work instead of counting it. The form keeps its dialog between clicks, so choices from
// one run are seen in the next.
class ModelFilesTest : public CaseFormTest {
 protected:
  std::shared_ptr<CFakeProduct> Cantrel() {
    // The expected paths follow from these values: folder /home/u/Models and name Pump give
    // /home/u/Models/Pump.cny, and Language=English gives siteEnglish.prp below OMROOT.
    auto product = std::make_shared<CFakeProduct>(
        scratch_.Write("product.txt",
                       "Language=English\nOMROOT=/opt/cantrel\nproject.Name=Pump\n"
                       "project.currentDirectory=/home/u/Models\nconfig.Name=Debug\n"
                       "config.directory=/home/u/Models/Debug\n"));
    product_ = product;
    return product;
  }
  // A modal answer that plays steps in the dialog once it shows.
  Answer Play(std::function<void(COptionsDialog&)> steps) {
    Answer answer = Answer::Button(winkit::kIdOk);
    answer.steps = [steps] {
      // The dialog can be found this way only while it is open, so the lookup is done inside the
      // steps and not when the answer is made.
      auto* dialog = dynamic_cast<COptionsDialog*>(QApplication::activeModalWidget());
      // A failed ASSERT leaves just this lambda, which keeps the null pointer from being used
      // below; the test itself goes on.
      ASSERT_NE(dialog, nullptr);
      steps(*dialog);
    };
    return answer;
  }
};

constexpr char kDialog[] = "Save/Options Confirmation";

// One dialog object goes through three runs: OK, Cancel, and the title bar's close. Checks outlast
// the first two, and closing the window drops the entries.
TEST_F(ModelFilesTest, DialogAnswersAndKeptChecks) {
  auto form = Start("");
  COptionsDialog& dialog = form->OptionsDialog();
  dialog.AddEntry("a", true);
  dialog.AddEntry("b", true);
  // OK with nothing checked is no cancel.
  Expect(QuestionKind::kModal, kDialog, Play([](COptionsDialog& d) {
           d.SetChecked(0, false);
           d.SetChecked(1, false);
           d.Controls().ControlAs<QAbstractButton>(frmOptions::cmdOK)->click();
         }));
  dialog.Run();
  EXPECT_FALSE(dialog.wasCancelled);
  Expect(QuestionKind::kModal, kDialog, Play([](COptionsDialog& d) {
           d.SetChecked(1, true);
           d.Controls().ControlAs<QAbstractButton>(frmOptions::cmdCancel)->click();
         }));
  dialog.Run();
  EXPECT_TRUE(dialog.wasCancelled);
  EXPECT_EQ(&form->OptionsDialog(), &dialog);
  EXPECT_FALSE(dialog.Checked(0));
  // Entry 1 was checked just before Cancel and stays checked: cancelling ends the run but does not
  // undo the choices.
  EXPECT_TRUE(dialog.Checked(1));
  // The title bar's close answers as Cancel, and the entries are gone afterwards.
  Expect(QuestionKind::kModal, kDialog, Play([](COptionsDialog& d) { d.close(); }));
  dialog.Run();
  EXPECT_TRUE(dialog.wasCancelled);
  EXPECT_TRUE(dialog.Closed());
  EXPECT_EQ(form->OptionsDialog().Count(), 0);
  EXPECT_TRUE(dialogs_.Finished());
}

// Six of the eight entries stay checked and yield eight paths, so an entry can stand for more than
// one. With the path listed beforehand that makes the nine items below.
TEST_F(ModelFilesTest, ModelAndItsSupportingFiles) {
  auto product = Cantrel();
  auto form = Start("");
  form->realModelFiles = true;
  // Entry 2 (the workspace file) unchecked, but the file already listed: still reported.
  ASSERT_TRUE(form->AddAttachment("/home/u/Models/Pump.cnw", ""));
  Expect(QuestionKind::kModal, kDialog, Play([](COptionsDialog& d) {
           ASSERT_EQ(d.Count(), 8);
           EXPECT_EQ(d.Controls()
                         .ControlAs<QListWidget>(frmOptions::lstOptions)
                         ->item(6)
                         ->text()
                         .toStdString(),
                     "SiteEnglish.prp (Environment Specific Customization File)");
           d.SetChecked(2, false);
           d.SetChecked(3, false);
           d.Controls().ControlAs<QAbstractButton>(frmOptions::cmdOK)->click();
         }));
  ExpectMessage("File Already in List");
  Get<QAbstractButton>(*form, cmdAddModel).click();
  // The project is saved once, however many files are taken from it.
  EXPECT_EQ(product->Project().saves, 1);
  EXPECT_EQ(Items(*form),
            (std::vector<std::string>{
                "/home/u/Models/Pump.cnw", "/home/u/Models/Pump.cny", "/home/u/Models/Pump_cny/*.*",
                "/home/u/Models/load.log", "/home/u/Models/store.log",
                "/home/u/Models/Pump_cnx/*.*", "/opt/cantrel/properties/site.prp",
                "/opt/cantrel/properties/siteEnglish.prp", "/etc/cantrel.ini"}));
  EXPECT_EQ(*form->attachColl.Find("/home/u/Models/Pump_cnx/*.*"), "Trialwarden Files");
  // A second time: the earlier choices, and the unit file and the folder already listed.
  Expect(QuestionKind::kModal, kDialog, Play([](COptionsDialog& d) {
           EXPECT_FALSE(d.Checked(2));
           EXPECT_TRUE(d.Checked(4));
           d.Controls().ControlAs<QAbstractButton>(frmOptions::cmdCancel)->click();
         }));
  Get<QAbstractButton>(*form, cmdAddModel).click();
  // Still 1: cancelling the dialog comes before the save, so the project is left alone.
  EXPECT_EQ(product->Project().saves, 1);
  EXPECT_TRUE(dialogs_.Finished());
}

TEST_F(ModelFilesTest, CrashFlowAddsEverythingWithoutDialogOrSave) {
  auto product = Cantrel();
  ExpectMessage("Request to Send Additional Files", winkit::kIdYes);
  auto form = Start("/ReportCrash");  // counted, not run: run it now as the crash flow does
  // Start has already used the Yes, with the counting version in place. Switching now lets the
  // click below do the real work.
  form->realModelFiles = true;
  form->crashReport = true;
  Get<QAbstractButton>(*form, cmdAddModel).click();
  // The nine items of the test above and the one that came from entry 3, which was unchecked
  // there.
  EXPECT_EQ(form->Attachments().count(), 10);
  EXPECT_EQ(product->Project().saves, 0);
  EXPECT_TRUE(dialogs_.Finished());
}

// Without a product, both buttons report a connection error. A product that answers but names no
// project gets a different message, and nothing is added in either case.
TEST_F(ModelFilesTest, NoProductOrNoModel) {
  auto form = Start("");
  form->realModelFiles = true;
  ExpectMessage("Connection Error");
  Get<QAbstractButton>(*form, cmdAddModel).click();
  EXPECT_EQ(LastText(), "Cantrel not running.  Please start Cantrel and load a model");
  ExpectMessage("Connection Error");
  form->OnActiveComponentClick();
  product_ = std::make_shared<CFakeProduct>(scratch_.Write("product.txt", "version=1\n"));
  ExpectMessage("No model loaded");
  Get<QAbstractButton>(*form, cmdAddModel).click();
  EXPECT_EQ(LastText(), "No model is currently loaded.  Load a model and try again.");
  EXPECT_TRUE(Items(*form).empty());
  // The product is replaced while the form is open, and the next click finds it, so the form does
  // not hold on to the earlier result.
  Cantrel();
  form->OnActiveComponentClick();
  EXPECT_EQ(Items(*form), std::vector<std::string>{"/home/u/Models/Debug/*.*"});
  EXPECT_EQ(*form->attachColl.Find("/home/u/Models/Debug/*.*"), "Cantrel Active Build");
  EXPECT_TRUE(dialogs_.Finished());
}

// The dialog offers two entries, yet a third path can follow: the one named by pmdb_name in the
// batch file. In the first row the first setting counts, /data/PM.dat without its line end, and
// the later /other does not replace it.
TEST_F(ModelFilesTest, WorkareaBatchAndPreferencesFiles) {
  const std::string kvnm = scratch_ / "kvnm";
  const struct {
    const char* batch;  // null: no batch file
    std::vector<std::string> items;
    bool missing;
  } rows[] = {
      {"@echo off\r\nset pmdb_name=/data/PM.dat\r\nSET PMDB_NAME=/other\r\n",
       {"/wa/*.*", kvnm + "/bin/run_kvnm.bat", "/data/PM.dat"},
       false},
      {"echo nothing\n", {"/wa/*.*", kvnm + "/bin/run_kvnm.bat"}, false},
      {nullptr, {"/wa/*.*", kvnm + "/bin/run_kvnm.bat"}, true},
  };
  for (const auto& row : rows) {
    // Removes the batch file of the row before, so that the last row really runs without one.
    std::filesystem::remove_all(kvnm);
    if (row.batch) scratch_.Write("kvnm/bin/run_kvnm.bat", row.batch);
    auto form = Start("/kvnmdir " + kvnm + " /wa /wa");
    form->realModelFiles = true;
    Expect(QuestionKind::kModal, kDialog, Play([](COptionsDialog& d) {
             ASSERT_EQ(d.Count(), 2);
             EXPECT_EQ(d.Controls().ControlAs<QLabel>(frmOptions::lblMessage)->text().toStdString(),
                       "NOTE: The workarea must be manually saved to the hard disk in order to "
                       "send the latest changes");
             d.Controls().ControlAs<QAbstractButton>(frmOptions::cmdOK)->click();
           }));
    // Queued after the dialog because it appears after OK. The missing batch file is reported, but
    // its path is still listed.
    if (row.missing) ExpectMessage("File not found");
    Get<QAbstractButton>(*form, cmdAddModel).click();
    EXPECT_EQ(Items(*form), row.items) << (row.batch ? row.batch : "no batch");
    EXPECT_EQ(*form->attachColl.Find("/wa/*.*"), "Kelvane Workarea");
    EXPECT_TRUE(dialogs_.Finished());
  }
}

}  // namespace
}  // namespace caseform::test
