/*
 * Drives the customer details form by its controls and then reads the preferences file as text, so
 * what was really written is checked apart from the form's own loading code. Each test opens the
 * form over a scratch prefs.xml, fills the boxes, clicks a button and compares the stored details.
 * Messages must be queued with ExpectMessage before the click that raises them. The last test
 * reaches the same form through the main window's button instead.
 */
#include "caseform/customer_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>

#include "case_fixture.h"
#include "caseform/ids.h"
#include "caseform/prefs.h"

namespace caseform::test {
namespace {

class CustomerFormTest : public CaseFormTest {
 protected:
  std::string File() const { return (scratch_.Path() / "config/Quenby/Tarvo/prefs.xml").string(); }
  // Makes the folder but not the file, so without WritePrefs the form starts with no stored
  // details and Load creates them.
  std::unique_ptr<CCustomerForm> Open() {
    std::filesystem::create_directories(scratch_.Path() / "config/Quenby/Tarvo");
    auto form = std::make_unique<CCustomerForm>(
        app_, Texts(), File(), [this] { ++helpOpened_; }, nullptr);
    EXPECT_TRUE(form->Load());
    return form;
  }
  // Region is an index into the list, with -1 for no choice. The saves below show 0 as Americas, 1
  // as EMEA and 3 as Internal.
  static void Fill(CCustomerForm& form, const std::string& number, int region,
                   const std::string& mail = "") {
    form.Controls().ControlAs<QLineEdit>(Form1::txtKDXno)->setText(QString::fromStdString(number));
    form.Controls().ControlAs<QComboBox>(Form1::cmbGeoRegion)->setCurrentIndex(region);
    form.Controls()
        .ControlAs<QLineEdit>(Form1::KDXInternalMail)
        ->setText(QString::fromStdString(mail));
  }
  static void Click(CCustomerForm& form, int32_t id) {
    form.Controls().ControlAs<QAbstractButton>(id)->click();
  }
  // The value a detail has in the file's text, "<none>" without it.
  std::string Stored(const std::string& name) const {
    const std::string text = mrv::test::ReadFile(File());
    // The key includes the attribute names, so the root element KDX_DETAILS does not match, only
    // the detail of that name. From name="KDX_DETAILS" value="1234567" the text up to the next
    // quote, 1234567, is returned, with XML escapes left as they stand.
    const std::string key = "name=\"" + name + "\" value=\"";
    const size_t at = text.find(key);
    if (at == std::string::npos) return "<none>";
    return text.substr(at + key.size(), text.find('"', at + key.size()) - at - key.size());
  }
  int helpOpened_ = 0;
};

TEST_F(CustomerFormTest, NewFileHasFourEmptyDetailsAndCancelIsRefused) {
  auto form = Open();
  const std::string text = mrv::test::ReadFile(File());
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << text;
  // Each position must lie beyond the one before, which proves the order of the details and not
  // just their presence.
  size_t last = 0;
  for (const char* name : {"KDX_DETAILS\"", "KDX_GEOGRAPHICAL_LOCATION", "KDX_IS_INTERNAL",
                           "KDX_INTERNAL_EMAIL_ADDRESS"}) {
    const size_t at = text.find(std::string("detail name=\"") + name);
    ASSERT_NE(at, std::string::npos) << name;
    EXPECT_GT(at, last) << name;
    last = at;
  }
  for (const char* name : {"KDX_DETAILS", "KDX_GEOGRAPHICAL_LOCATION", "KDX_IS_INTERNAL",
                           "KDX_INTERNAL_EMAIL_ADDRESS"})
    EXPECT_EQ(Stored(name), "") << name;
  EXPECT_EQ(form->windowTitle().toStdString(), "KDX Information");
  EXPECT_EQ(form->Controls().ControlAs<QComboBox>(Form1::cmbGeoRegion)->currentIndex(), -1);
  EXPECT_TRUE(form->Control(Form1::KDXInternalMail)->isHidden());

  // Shown first, because isVisible would be false for an unshown form and could not prove that
  // Cancel was refused.
  form->show();
  ExpectMessage("Required Data Missing");
  Click(*form, Form1::btnCancel);
  EXPECT_EQ(LastText(), T(380));
  EXPECT_TRUE(form->isVisible());
  // A new close event counts as accepted, so finding it not accepted shows that the form refused
  // it. Only one message was queued above, so this refusal must come without another.
  QCloseEvent close;
  QApplication::sendEvent(form.get(), &close);
  EXPECT_FALSE(close.isAccepted());

  Click(*form, Form1::btnKDXFormHelp);
  EXPECT_EQ(helpOpened_, 1);
  EXPECT_TRUE(dialogs_.Finished());
}

TEST_F(CustomerFormTest, ChecksStopAtTheFirstFailureAndSaveNothing) {
  // The rows follow the order of the checks. Six zeros give 112, the length message, and not 156,
  // which takes seven zeros; "12a4567" has the right length and fails on its letter. Region -1 is
  // reached only with a good number, and the address counts only for region 3.
  const struct {
    const char* number;
    int region;
    const char* mail;
    const char* title;
    unsigned text;
  } rows[] = {
      {"", 1, "", "Required Data Missing", 110},
      {"0000000", 1, "", "Improper data", 156},
      {"000000", 1, "", "Improper data", 112},
      {"123456", 1, "", "Improper data", 112},
      {"12a4567", 1, "", "Improper data", 113},
      {"1234567", -1, "", "Required Data Missing", 114},
      {"1234567", 3, "a@b", "Required Data Missing", 116},
      {"1234567", 3, "", "Required Data Missing", 116},
  };
  auto form = Open();
  for (const auto& row : rows) {
    Fill(*form, row.number, row.region, row.mail);
    ExpectMessage(row.title);
    Click(*form, Form1::btnOK);
    EXPECT_EQ(LastText(), T(row.text)) << row.number << " " << row.mail;
    // The file still has the empty number it was created with, so no failed row wrote anything.
    EXPECT_EQ(Stored("KDX_DETAILS"), "") << row.number;
  }
  // The number box takes seven characters at most.
  Fill(*form, "123456789", 0);
  // setText obeys the box's length limit, so the trailing 8 and 9 are cut off.
  EXPECT_EQ(form->Controls().ControlAs<QLineEdit>(Form1::txtKDXno)->text().toStdString(),
            "1234567");
  EXPECT_TRUE(dialogs_.Finished());
}

TEST_F(CustomerFormTest, InternalAddressPattern) {
  const struct {
    const char* text;
    bool valid;
  } rows[] = {
      {"me@harlund.com", true}, {"x y@a.com z", true}, {"a@b", false},
      {"a@b.", false},          {"me@host.DE", true},  {"first.last@dept.site.net", true},
      {"me@HARLUND.COM", true}, {"@a.com", false},     {"", false},
  };
  for (const auto& row : rows) EXPECT_EQ(email_id_check(row.text), row.valid) << row.text;
  for (const char* text : {"1234567", "0"}) EXPECT_TRUE(IsNumericOnly(text)) << text;
  // Only digits count: a sign, a point, a space or an empty text fails.
  for (const char* text : {"", "12 4", "-1", "1.5"}) EXPECT_FALSE(IsNumericOnly(text)) << text;
}

TEST_F(CustomerFormTest, SavingInternalThenEmea) {
  {
    // Each block destroys its form at the end, so the next one can only know what the file holds.
    auto form = Open();
    Fill(*form, "1234567", 3, "x y@a.com z");
    EXPECT_FALSE(form->Control(Form1::KDXInternalMail)->isHidden());
    Click(*form, Form1::btnOK);
    EXPECT_EQ(Stored("KDX_DETAILS"), "1234567");
    EXPECT_EQ(Stored("KDX_GEOGRAPHICAL_LOCATION"), "Internal");
    EXPECT_EQ(Stored("KDX_IS_INTERNAL"), "Y");
    EXPECT_EQ(Stored("KDX_INTERNAL_EMAIL_ADDRESS"), "x y@a.com z");
  }
  {
    // Loading shows the stored details; EMEA empties the address.
    auto form = Open();
    EXPECT_EQ(form->Controls().ControlAs<QComboBox>(Form1::cmbGeoRegion)->currentIndex(), 3);
    EXPECT_EQ(form->Controls().ControlAs<QLineEdit>(Form1::KDXInternalMail)->text().toStdString(),
              "x y@a.com z");
    form->Controls().ControlAs<QComboBox>(Form1::cmbGeoRegion)->setCurrentIndex(1);
    EXPECT_TRUE(form->Control(Form1::KDXInternalMail)->isHidden());
    Click(*form, Form1::btnOK);
    EXPECT_EQ(Stored("KDX_GEOGRAPHICAL_LOCATION"), "EMEA");
    // The flag follows from the region chosen: Y was stored for Internal above, and EMEA turns it
    // back to N.
    EXPECT_EQ(Stored("KDX_IS_INTERNAL"), "N");
    EXPECT_EQ(Stored("KDX_INTERNAL_EMAIL_ADDRESS"), "");
  }
  {
    // With a stored number Cancel leaves and drops the edit.
    auto form = Open();
    form->show();
    Fill(*form, "7654321", 0);
    Click(*form, Form1::btnCancel);
    // Unlike in a new file, a number is already stored here, so Cancel closes the form without a
    // message.
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Stored("KDX_DETAILS"), "1234567");
  }
  EXPECT_TRUE(dialogs_.Finished());
}

TEST_F(CustomerFormTest, UnknownRegionTextSelectsNothing) {
  // The form itself writes "EMEA", so the lower-case text shows that regions are matched by exact
  // case. Loading still succeeds and keeps the number.
  WritePrefs("emea", "1234567", "");
  auto form = Open();
  EXPECT_EQ(form->Controls().ControlAs<QComboBox>(Form1::cmbGeoRegion)->currentIndex(), -1);
  EXPECT_EQ(form->Controls().ControlAs<QLineEdit>(Form1::txtKDXno)->text().toStdString(),
            "1234567");
}

TEST_F(CustomerFormTest, UnwritableFileGivesMessageAndKeepsTheForm) {
  auto form = Open();
  form->show();
  // The folder turns into a file: the save cannot be written.
  std::filesystem::remove_all(scratch_.Path() / "config/Quenby/Tarvo");
  // With a plain file in the folder's place, opening prefs.xml beneath it fails for every user,
  // even root, which taking away write permission would not ensure.
  scratch_.Write("config/Quenby/Tarvo", "");
  Fill(*form, "1234567", 0);
  ExpectMessage("caseform");
  Click(*form, Form1::btnOK);
  EXPECT_NE(LastText().find("could not be written"), std::string::npos) << LastText();
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(dialogs_.Finished());
}

// Through the main window: Preferences runs the form; a file that is not XML ends the program.
TEST_F(CustomerFormTest, FromThePreferencesButton) {
  WritePrefs("APAC", "1234567", "");
  auto main = Start("-fileLocation " + ProductFileAt("p.xml"));
  Answer answer = Answer::Button(winkit::kIdOk);
  // Runs while the modal form is open. A failed ASSERT leaves only this lambda, not the test
  // around it.
  answer.steps = [] {
    auto* form = dynamic_cast<CCustomerForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    Fill(*form, "7654321", 0);
    Click(*form, Form1::btnOK);
  };
  Expect(QuestionKind::kModal, "KDX Information", answer);
  // The click returns only once the modal form has closed, so the file can be read on the next
  // line.
  Get<QAbstractButton>(*main, Command1).click();
  EXPECT_EQ(Stored("KDX_GEOGRAPHICAL_LOCATION"), "Americas");
  // Called directly instead of waiting for a window activation; the title must then carry the new
  // number, not the 1234567 it started with.
  main->OnActivate();
  EXPECT_EQ(main->windowTitle().toStdString(), "Generate Support Request KDX : 7654321");

  // The tag is cut off in the middle, so no XML parser can accept the file.
  scratch_.Write("config/Quenby/Tarvo/prefs.xml", "<KDX_DETAILS><detail");
  ExpectMessage("caseform");
  Get<QAbstractButton>(*main, Command1).click();
  EXPECT_EQ(LastText(), T(362));
  // Exactly one request to end, with code 1; the earlier, successful run of the form asked for
  // none.
  EXPECT_EQ(ended_, std::vector<int>{1});
  EXPECT_TRUE(dialogs_.Finished());
}

}  // namespace
}  // namespace caseform::test
