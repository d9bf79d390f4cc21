// The request: its report and subject in each mode, the archive of the listed items, and the
// text form.
#include <zip.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <fstream>
#include <string>
#include <vector>

#include "case_fixture.h"
#include "caseform/ids.h"
#include "caseform/text_form.h"

namespace caseform::test {
namespace {

// The names an archive holds, in its order; "<none>" when it cannot be opened.
std::vector<std::string> ArchiveNames(const std::string& path) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!archive) return {"<none>"};
  std::vector<std::string> names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
    names.emplace_back(zip_get_name(archive, static_cast<zip_uint64_t>(i), 0));
  zip_discard(archive);
  return names;
}

class ReportTest : public CaseFormTest {
 protected:
  std::unique_ptr<TestForm> Fill(const std::string& line) {
    auto form = Start(line);
    Get<QLineEdit>(*form, txtSummary).setText("It crashes");
    Get<QPlainTextEdit>(*form, txtProblem).setPlainText("Open a model.\nIt crashes.");
    form->recordOnly = false;
    return form;
  }
  void AddFiles(TestForm& form, const std::vector<std::string>& paths) {
    Expect(QuestionKind::kOpenFile, "Choose File(s) to Add to List", Answer::Paths(paths));
    form.OnAddClick();
  }
};

TEST_F(ReportTest, ClassicReportAndSubject) {
  auto form = Fill("");
  Get<QComboBox>(*form, cboImpact).setCurrentIndex(3);
  Get<QLineEdit>(*form, txtCantVersion).setText("7.5");
  const std::optional<std::string> report = form->BuildReport();
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(*report,
            "Product Name: cantrel\r\nSeverity: 3\r\n\r\n[Cantrel Information]\r\n"
            "Version:=7.5\r\nBuild:=\r\nSerial No.:=\r\nLanguage:=\r\nEdition:=\r\n\r\n"
            "[System Information]\r\nOS Version=Debian GNU/Linux 12 (bookworm)\r\n"
            "OS Service Pack=No Service Pack Installed\r\nOS Build=6.1.0-18-amd64\r\n\r\n"
            "[Problem Details]\r\n"
            "Impact=3 (My work is stopped.  I am not able to continue doing any tasks.)\r\n"
            "Summary=It crashes\r\nProblem=Open a model.\nIt crashes.");
  EXPECT_EQ(form->Subject(), "Summary: It crashes Product Name: cantrel");
  form->OnSendPreviewClick();
  ASSERT_EQ(form->mails.size(), 1u);
  EXPECT_EQ(form->mails[0], (std::vector<std::string>{form->Subject(), *report, ""}));
}

TEST_F(ReportTest, ProductFileModeCountsSeverityDownAndNamesTheCustomer) {
  WritePrefs("EMEA", "1234567", "");
  const std::string file =
      scratch_.Write("p.xml",
                     "<caseform><L>Product</L><N>Cantrel</N>"
                     "<F><L>Version</L><V>7.5</V></F><F><L>Build</L><V>12</V></F>"
                     "<F><L>Serial</L><V>S1</V></F><F><L>Language</L><V>en</V></F>"
                     "<F><L>Edition</L><V>Pro</V></F><F><L>Host</L><V>linux</V></F>"
                     "<F><L>Seat</L><V>3</V></F></caseform>");
  auto form = Fill("-fileLocation " + file);
  form->OnActivate();
  Get<QComboBox>(*form, cboImpact).setCurrentIndex(3);
  const std::string report = form->BuildReport().value_or("");
  EXPECT_EQ(
      report.rfind("Product Name: Cantrel\r\nSeverity: 1\r\n\r\n[Cantrel Information]\r\n"
                   "Version:=7.5\r\nBuild:=12\r\nSerial:=S1\r\nLanguage:=en\r\n"
                   "Edition:=Pro\r\nHost:=linux\r\nSeat:=3\r\n\r\n\r\n[System Information]\r\n",
                   0),
      0u)
      << report;
  EXPECT_NE(report.find("Impact=1 (My work is stopped."), std::string::npos);
  EXPECT_EQ(form->Subject(), "CREATE [KDX: 1234567] Summary: It crashes Product Name: Cantrel");
}

TEST_F(ReportTest, DefectSectionInsteadOfImpact) {
  scratch_.Write("program/cdsComps.ini", kComponents);
  WritePrefs("EMEA", "1234567", "");
  auto form = Fill("-fileLocation " + ProductFileAt("p.xml"));
  Get<QCheckBox>(*form, chkDefect).click();
  Get<QComboBox>(*form, cboPriority).setCurrentIndex(2);
  Get<QComboBox>(*form, cboType).setCurrentIndex(0);
  Get<QComboBox>(*form, cboComponent).setCurrentIndex(1);
  form->OnComponentKeyDown(true);  // codes shown: the report names the code all the same
  Get<QCheckBox>(*form, chkRegression).setChecked(true);
  Get<QLineEdit>(*form, txtTag).setText("R7");
  const std::string report = form->BuildReport().value_or("");
  EXPECT_NE(report.find("\r\n\r\n[Defect Information]\r\nDefect Priority=3-High\r\n"
                        "Defect Type=x-crash\r\nDefect Sub Type=Regression Manual\r\n"
                        "Defect Component=C02\r\nDefect Tag=R7\r\n\r\n[Problem Details]\r\n"
                        "Summary=It crashes\r\n"),
            std::string::npos)
      << report;
  EXPECT_EQ(report.find("Impact="), std::string::npos);
  EXPECT_NE(report.find("Severity: 4\r\n"), std::string::npos);
  EXPECT_EQ(form->Subject(), "Summary: It crashes Product Name: Cantrel");
}

TEST_F(ReportTest, CrashReportLines) {
  const std::pair<const char*, bool> rows[] = {{"/ReportCrash", true},
                                               {"/kvnm /ReportCrash /serialno S9", false}};
  for (const auto& [line, crashLine] : rows) {
    auto form = Fill(line);
    const std::string report = form->BuildReport().value_or("");
    EXPECT_EQ(report.find("CrashReport=True\r\n") != std::string::npos, crashLine) << line;
    EXPECT_EQ(report.find("SerialNo=S9\r\n") != std::string::npos, !crashLine) << line;
    EXPECT_EQ(report.find("Language:=") != std::string::npos, crashLine) << line;
  }
}

TEST_F(ReportTest, FileDetailsAndTheArchive) {
  const std::string a = scratch_.Write("my files/a one.txt", "a");
  const std::string b = scratch_.Write("my files/b.txt", "b");
  const std::string c = scratch_.Write("my files/c.log", "c");
  scratch_.Write("logs/x.log", "x");
  scratch_.Write("logs/.hidden", "h");
  auto form = Fill("/AddDir " + scratch_ / "logs");
  AddFiles(*form, {a, b, c});
  std::filesystem::remove(b);
  Get<QLineEdit>(*form, txtListItemDescription).setText("");
  form->Attachments().setCurrentRow(3);
  Get<QLineEdit>(*form, txtListItemDescription).setText("the log");
  const std::string report = form->BuildReport().value_or("");
  EXPECT_NE(report.find("\r\n\r\n[File Details]\r\nFile1=" + scratch_ / "logs/*.*" +
                        " (CLI Added Directory)\r\nFile2=a one.txt ()\r\nFile4=c.log (the log)\r\n"
                        "\r\n[Problem Details]"),
            std::string::npos)
      << report;
  const std::string archive = form->ArchivePath();
  EXPECT_EQ(archive, scratch_ / "temp dir/zipAttach/supportZip.zip");
  std::string root = scratch_.Path().string().substr(1);
  EXPECT_EQ(ArchiveNames(archive),
            (std::vector<std::string>{root + "/logs/.hidden", root + "/logs/x.log",
                                      root + "/my files/a one.txt", root + "/my files/c.log"}));

  // A second request holds only its own items.
  ExpectMessage("Confirm Removal of all Files", winkit::kIdYes);
  form->OnRemoveAllClick();
  AddFiles(*form, {a});
  ASSERT_TRUE(form->BuildReport().has_value());
  EXPECT_EQ(ArchiveNames(archive), std::vector<std::string>{root + "/my files/a one.txt"});
}

TEST_F(ReportTest, ProjectFoldersArchiveRelativeToTheProject) {
  const std::string project = scratch_ / "work/pump";
  scratch_.Write("work/pump/pump_cny/unit.cny", "u");
  scratch_.Write("work/pump/pump_cny/more.cny", "m");
  auto fake = std::make_shared<CFakeProduct>(scratch_.Write(
      "product.txt", "project.Name=pump\nproject.currentDirectory=" + project +
                         "\nconfig.Name=Debug\nconfig.directory=" + project + "/debug\n"));
  product_ = fake;
  auto form = Fill("");
  ASSERT_TRUE(form->AddAttachment(project + "/pump_cny/*.*", "Cantrel Directory"));
  const std::string report = form->BuildReport().value_or("");
  EXPECT_NE(report.find("File1=.../pump_cny/*.* (Cantrel Directory)\r\n"), std::string::npos)
      << report;
  EXPECT_EQ(ArchiveNames(form->ArchivePath()),
            (std::vector<std::string>{"pump_cny/more.cny", "pump_cny/unit.cny"}));
  // No product at sending time: the item keeps its whole path.
  product_.reset();
  const std::string alone = form->BuildReport().value_or("");
  EXPECT_NE(alone.find("File1=" + project + "/pump_cny/*.* (Cantrel Directory)\r\n"),
            std::string::npos)
      << alone;
}

TEST_F(ReportTest, AnArchiveThatCannotBeMadeStopsTheRequest) {
  auto form = Fill("");
  AddFiles(*form, {scratch_.Write("a.txt", "a")});
  std::filesystem::create_directories(scratch_.Path() / "temp dir");
  scratch_.Write("temp dir/zipAttach", "a file where the folder should be");
  ExpectMessage("caseform");
  form->OnSendPreviewClick();
  EXPECT_EQ(LastText().rfind("The attachments could not be packed: ", 0), 0u) << LastText();
  EXPECT_TRUE(form->mails.empty());
  EXPECT_TRUE(dialogs_.Finished());
}

// A file that lists but cannot be read stops the request: no mail goes with an archive that
// lacks it. A write-only attribute of /sys is such a file even for the superuser.
TEST_F(ReportTest, AnUnreadableFileStopsTheRequest) {
  const std::string unreadable = "/sys/bus/pci/rescan";
  std::ifstream probe(unreadable);
  char c = 0;
  if (!std::filesystem::is_regular_file(unreadable) || (probe && probe.get(c)))
    GTEST_SKIP() << "no unreadable file at hand";
  auto form = Fill("");
  AddFiles(*form, {scratch_.Write("a.txt", "a")});
  AddFiles(*form, {unreadable});
  ExpectMessage("caseform");
  form->OnSendPreviewClick();
  EXPECT_EQ(LastText().rfind("The attachments could not be packed: ", 0), 0u) << LastText();
  EXPECT_TRUE(form->mails.empty());
  EXPECT_FALSE(std::filesystem::exists(form->ArchivePath()));
  EXPECT_TRUE(dialogs_.Finished());
}

TEST_F(ReportTest, RecipientsByDefectBoxEnvironmentAndPreferences) {
  scratch_.Write("program/cdsComps.ini", kComponents);
  WritePrefs("APAC", "1234567", "");
  scratch_.Write("machine.ini", mrv::test::ReadFile(scratch_ / "machine.ini") +
                                    "DefectMail=dm@x.example\nDefectText=dt@x.example\n");
  auto form = Fill("-fileLocation " + ProductFileAt("p.xml"));
  form->OnActivate();
  EXPECT_EQ(form->MailRecipient(), "apac@support.example");
  env_["QTV_RECIP"] = "env@x.example";
  EXPECT_EQ(form->MailRecipient(), "env@x.example");
  EXPECT_EQ(form->TextFormRecipient(), "env@x.example");
  Get<QCheckBox>(*form, chkDefect).click();
  EXPECT_EQ(form->MailRecipient(), "dm@x.example");
  EXPECT_EQ(form->TextFormRecipient(), "dt@x.example");
}

TEST_F(ReportTest, TextFormShowsTheRequest) {
  env_["QTV_RECIP"] = "me@harlund.example";
  auto form = Fill("");
  AddFiles(*form, {scratch_.Write("a.txt", "a")});
  std::vector<std::string> shown;
  Answer play = Answer::Button(winkit::kIdOk);
  play.steps = [&] {
    auto* dialog = dynamic_cast<CTextForm*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    for (int32_t id :
         {frmNoMapi::txtTo, frmNoMapi::txtSubject, frmNoMapi::txtBody, frmNoMapi::txtAttachment})
      shown.push_back(dialog->FieldText(id));
    static_cast<QDialog*>(dialog)->reject();  // Esc closes it as OK does
  };
  Expect(QuestionKind::kModal, "Formatted Email Content", play);
  form->OnNoMapiClick();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0], "me@harlund.example");
  EXPECT_EQ(shown[1], "Summary: It crashes Product Name: cantrel");
  // The field shows the report's lines (its own line ends).
  EXPECT_EQ(shown[2].rfind("Product Name: cantrel", 0), 0u) << shown[2];
  EXPECT_NE(shown[2].find("Severity: 0"), std::string::npos) << shown[2];
  EXPECT_NE(shown[2].find("Problem=Open a model."), std::string::npos) << shown[2];
  EXPECT_EQ(shown[3], form->ArchivePath());
  EXPECT_TRUE(dialogs_.Finished());
}

}  // namespace
}  // namespace caseform::test
