// The request as a mail message handed to a sendmail stand-in, its headers kept to one line, and
// a mailer that fails offering the text form.
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <cstdlib>
#include <string>
#include <vector>

#include "case_fixture.h"
#include "caseform/helpers.h"
#include "caseform/ids.h"
#include "caseform/mail.h"
#include "platform/process.h"

namespace caseform::test {
namespace {

TEST(CaseMail, HeaderValuesStayOnOneLine) {
  EXPECT_EQ(MailHeaderValue("x\r\nBcc: a@b"), "x  Bcc: a@b");
  EXPECT_EQ(MailHeaderValue("plain"), "plain");
  EXPECT_EQ(MailHeaderValue("Fehler: Ärger"), "=?UTF-8?B?RmVobGVyOiDDhHJnZXI=?=");
  std::string error;
  const std::string message =
      MailMessage("s@x.example", "x\r\nBcc: a@b", "body\r\nBcc: c@d\r\n", "", error).value_or("");
  const std::string headers = message.substr(0, message.find("\r\n\r\n"));
  EXPECT_EQ(headers.find("\r\nBcc:"), std::string::npos) << headers;
  EXPECT_NE(headers.find("Subject: x  Bcc: a@b\r\n"), std::string::npos) << headers;
  EXPECT_FALSE(MailMessage("a", "b", "c", "/no/such.zip", error).has_value());
  EXPECT_NE(error.find("/no/such.zip"), std::string::npos);
}

class MailTest : public CaseFormTest {
 protected:
  // A sendmail stand-in that keeps what it is given and its arguments, and exits with status.
  void Mailer(int status) {
    const std::string script = scratch_.Write(
        "sendmail.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + scratch_ / "args" + "'\ncat > '" +
                           scratch_ / "mailed.eml" + "'\nexit " + std::to_string(status) + "\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    scratch_.Write("machine.ini", mrv::test::ReadFile(scratch_ / "machine.ini") +
                                      "DefectMail=defects@harlund.example\n"
                                      "DefectText=defects-text@harlund.example\n"
                                      "[Software\\Harlund\\Caseform\\Mail]\nSendmailProgram=" +
                                      script + "\n");
  }
  std::unique_ptr<TestForm> Ready(const std::string& line) {
    auto form = Start(line);
    Get<QLineEdit>(*form, txtSummary).setText("It crashes");
    Get<QPlainTextEdit>(*form, txtProblem).setPlainText("Open a model.");
    form->recordOnly = false;
    form->realMail = true;
    return form;
  }
  void AddFiles(TestForm& form) {
    Expect(QuestionKind::kOpenFile, "Choose File(s) to Add to List",
           Answer::Path(scratch_.Write("a.txt", "a")));
    form.OnAddClick();
  }
};

// Python's email package reads the message: recipient, subject, body and attachment names.
std::string ParsedByPython(const std::string& file) {
  plat::SpawnOptions options;
  options.stdoutFile = file + ".parsed";
  const plat::ProcessStatus status = plat::RunProcess(
      {"python3", "-c",
       "import email, sys\n"
       "m = email.message_from_binary_file(open(sys.argv[1], 'rb'))\n"
       "print('To:', m['To']); print('Subject:', m['Subject'])\n"
       "print('Bcc:', m['Bcc'])\n"
       "for p in m.walk():\n"
       "  if p.get_content_maintype() == 'multipart': continue\n"
       "  print(p.get_content_type(), p.get_filename(), len(p.get_payload(decode=True)))\n"
       "  if p.get_content_type() == 'text/plain':\n"
       "    print(repr(p.get_payload(decode=True).decode('utf-8')[-16:]))\n",
       file},
      options);
  return status.Ok() ? mrv::test::ReadFile(file + ".parsed") : "";
}

TEST_F(MailTest, SentThroughSendmailEndsTheProgram) {
  Mailer(0);
  env_["QTV_RECIP"] = "recip@harlund.example";
  auto form = Ready("");
  AddFiles(*form);
  form->OnSendPreviewClick();
  EXPECT_EQ(ended_, std::vector<int>{0});
  EXPECT_EQ(form->StatusText(), "Disconnecting MAPI session");
  EXPECT_EQ(mrv::test::ReadFile(scratch_ / "args"), "-t\n-i\n");
  EXPECT_EQ(mrv::test::ReadFile(scratch_ / "mailed.eml"),
            mrv::test::ReadFile(scratch_ / "temp dir/supportRequest.eml"));
  const std::string parsed = ParsedByPython(scratch_ / "mailed.eml");
  if (parsed.empty()) GTEST_SKIP() << "python3 cannot be run";
  EXPECT_EQ(parsed,
            "To: recip@harlund.example\nSubject: Summary: It crashes Product Name: cantrel\n"
            "Bcc: None\ntext/plain None " +
                std::to_string(form->BuildReport().value_or("").size() + 1) +
                "\n'm=Open a model. '\napplication/zip supportZip.zip " +
                std::to_string(std::filesystem::file_size(form->ArchivePath())) + "\n");
}

TEST_F(MailTest, DefectAddressAndNoAttachment) {
  Mailer(0);
  scratch_.Write("program/cdsComps.ini", kComponents);
  env_["QTV_RECIP"] = "recip@harlund.example";
  auto form = Ready("");
  Get<QCheckBox>(*form, chkDefect).click();
  for (int32_t id : {cboPriority, cboType, cboComponent})
    Get<QComboBox>(*form, id).setCurrentIndex(0);
  form->OnSendPreviewClick();
  EXPECT_EQ(ended_, std::vector<int>{0});
  const std::string parsed = ParsedByPython(scratch_ / "mailed.eml");
  if (parsed.empty()) GTEST_SKIP() << "python3 cannot be run";
  EXPECT_EQ(parsed.substr(0, parsed.find('\n')), "To: defects@harlund.example");
  EXPECT_EQ(parsed.find("application/zip"), std::string::npos);
  EXPECT_EQ(form->TextFormRecipient(), "defects-text@harlund.example");
}

// Another user's links at the names the request's files have, in a shared temporary folder: the
// files go in a private folder of the run's own and what the links name stays as it was.
TEST_F(MailTest, LinksPlacedInTheSharedTemporaryFolderAreNotWrittenThrough) {
  const std::string shared = scratch_ / "tmp", victim = scratch_.Write("victim", "precious");
  std::filesystem::create_directories(shared);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  for (const char* name : {"supportRequest.eml", "zipAttach"}) {
    const std::string link = shared + "/" + name;
    std::filesystem::create_symlink(name[0] == 'z' ? scratch_.Path().string() : victim, link);
    // Only root can give a link to another user; the user's own links must not be used either.
    const bool given = lchown(link.c_str(), 65534, 65534) == 0;
    (void)given;
  }
  const char* old = std::getenv("TMPDIR");
  const std::string oldTmp = old ? old : "";
  setenv("TMPDIR", shared.c_str(), 1);
  Mailer(0);
  tempFolder_.clear();
  auto form = Ready("");
  AddFiles(*form);
  form->OnSendPreviewClick();
  old ? setenv("TMPDIR", oldTmp.c_str(), 1) : unsetenv("TMPDIR");
  EXPECT_EQ(ended_, std::vector<int>{0});
  EXPECT_EQ(mrv::test::ReadFile(victim), "precious");
  EXPECT_FALSE(std::filesystem::exists(scratch_ / "supportZip.zip"));
  const std::string folder = TempFolder();
  ASSERT_FALSE(folder.empty());
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, geteuid());
  EXPECT_EQ(mrv::test::ReadFile(scratch_ / "mailed.eml"),
            mrv::test::ReadFile(folder + "supportRequest.eml"));
  EXPECT_EQ(form->ArchivePath(), folder + "zipAttach/supportZip.zip");
}

TEST_F(MailTest, FailingMailerOffersTheTextForm) {
  Mailer(3);
  auto form = Ready("");
  ExpectMessage("Unable to Connect to Mail", winkit::kIdNo);
  form->OnSendPreviewClick();
  EXPECT_EQ(LastText(),
            "Error #3 the mailer failed.  Would you like to manually add the information to your "
            "email program?");
  EXPECT_TRUE(ended_.empty());
  EXPECT_FALSE(form->isHidden());
  ExpectMessage("Unable to Connect to Mail", winkit::kIdYes);
  Expect(QuestionKind::kModal, "Formatted Email Content", Answer::Button(winkit::kIdOk));
  form->OnSendPreviewClick();
  EXPECT_TRUE(ended_.empty());
  EXPECT_EQ(Text(*form, txtSummary), "It crashes");
  EXPECT_TRUE(dialogs_.Finished());
}

// The desktop's opener ends as soon as the mail program has the message: the user says whether
// it went, and No keeps the request as it was.
TEST_F(MailTest, MailProgramHandOverAsksWhetherItWent) {
  const std::string opener =
      scratch_.Write("opener.sh", "#!/bin/sh\ncp \"$1\" '" + scratch_ / "opened.eml" + "'\n");
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  scratch_.Write("machine.ini", mrv::test::ReadFile(scratch_ / "machine.ini") +
                                    "[Software\\Harlund\\Caseform\\Mail]\nMailProgram=" + opener +
                                    "\n");
  auto form = Ready("");
  ExpectMessage("caseform", winkit::kIdNo);
  form->OnSendPreviewClick();
  EXPECT_TRUE(std::filesystem::exists(scratch_ / "opened.eml"));
  const winkit::Question& asked = dialogs_.Asked().back();
  EXPECT_EQ(asked.buttons, winkit::kYesNo);
  EXPECT_EQ(asked.icon, winkit::kIconQuestion);
  EXPECT_EQ(asked.defaultButton, winkit::kIdNo);
  EXPECT_TRUE(ended_.empty());
  EXPECT_FALSE(form->isHidden());
  EXPECT_EQ(Text(*form, txtSummary), "It crashes");
  ExpectMessage("caseform", winkit::kIdYes);
  form->OnSendPreviewClick();
  EXPECT_EQ(ended_, std::vector<int>{0});
  EXPECT_TRUE(dialogs_.Finished());
}

TEST_F(MailTest, MailerThatCannotStart) {
  scratch_.Write("machine.ini", "[Software\\Harlund\\Caseform\\Mail]\nSendmailProgram=" +
                                    scratch_ / "no-such-mailer" + "\n");
  auto form = Ready("");
  ExpectMessage("Unable to Connect to Mail", winkit::kIdNo);
  form->OnSendPreviewClick();
  EXPECT_EQ(LastText().rfind("Error #", 0), 0u);
  EXPECT_TRUE(ended_.empty());
}

}  // namespace
}  // namespace caseform::test
