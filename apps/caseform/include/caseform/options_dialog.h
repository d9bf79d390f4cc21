// "Save/Options Confirmation": the supporting files to add with a model, each with a check box.
// The caller fills the list, runs the dialog and reads the checks and wasCancelled; the dialog
// keeps its entries between runs, except after the window was closed from its title bar.
#pragma once

#include <string>

#include "winkit/form.h"

namespace caseform {

namespace frmOptions {
enum Control : int32_t {
  Label1 = 3001,
  lstOptions = 3002,
  lblMessage = 3003,
  cmdOK = 1,
  cmdCancel = 2
};
}  // namespace frmOptions

class COptionsDialog : public winkit::Dialog {
 public:
  COptionsDialog(winkit::Application& app, QWidget* parent);

  void AddEntry(const std::string& text, bool checked);
  int Count() const;
  bool Checked(int entry) const;
  void SetChecked(int entry, bool checked);
  void SetMessage(const std::string& text);
  // Runs the dialog modally; wasCancelled tells how it was left.
  void Run();
  // The window was closed from its title bar: its entries are gone for the next run.
  bool Closed() const { return m_closed; }
  bool wasCancelled = false;

 protected:
  bool OnInitDialog() override { return true; }
  void OnOK() override;
  void OnCancel() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool m_closed = false;
};

}  // namespace caseform
