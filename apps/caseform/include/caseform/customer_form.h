// "KDX Information": the customer number and support region kept in prefs.xml. Loading makes
// the file when it is missing; OK checks the fields and saves them all; Cancel is refused until
// a number was stored; the title bar has no close box.
#pragma once

#include <functional>
#include <string>

#include "caseform/prefs.h"
#include "caseform/texts.h"
#include "winkit/form.h"

namespace caseform {

namespace Form1 {
enum Control : int32_t {
  lblKDXDetails = 4001,
  txtKDXno = 4002,
  lblGeoRegion = 4003,
  cmbGeoRegion = 4004,
  lblKDXEmail = 4005,
  KDXInternalMail = 4006,
  btnKDXFormHelp = 4007,
  btnOK = 1,
  btnCancel = 2
};
}  // namespace Form1

// Not empty and only the digits 0 to 9.
bool IsNumericOnly(const std::string& text);
// A match of the internal address pattern anywhere in text (case counts).
bool email_id_check(const std::string& text);

class CCustomerForm : public winkit::Dialog {
 public:
  CCustomerForm(winkit::Application& app, const CCaseTexts& texts, std::string prefsFile,
                std::function<void()> openHelp, QWidget* parent);

  // Makes the file when missing and shows its details; false when the file is not XML (or
  // cannot be read), with nothing shown.
  bool Load();
  // Runs the form modally until a save or an allowed cancel; true after a save.
  bool Run();

  // The details as they stand in the file (the loaded document).
  const CCasePrefs& Stored() const { return m_stored; }

 protected:
  bool OnInitDialog() override { return true; }
  void OnOK() override;
  void OnCancel() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  std::string T(unsigned id) const { return m_texts.Text(id); }
  void OnRegionChanged(int index);
  // The message of a failed check and where the focus goes.
  void Refuse(unsigned text, unsigned title, int32_t focus);
  // The message for a preferences file that could not be written (errno tells why).
  void ReportWriteFailure();

  const CCaseTexts& m_texts;
  std::string m_prefsFile;
  std::function<void()> m_openHelp;
  CCasePrefs m_stored;
  bool m_saved = false;
};

}  // namespace caseform
