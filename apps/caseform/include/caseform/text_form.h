// "Formatted Email Content": recipient, subject, body and attachment of a request in read-only
// fields, for the user to copy into any mail program. OK, Enter and Esc close it.
#pragma once

#include <string>

#include "winkit/form.h"

namespace caseform {

// The form's controls, by the names the form gives them.
namespace frmNoMapi {
enum Control : int32_t {
  Label4 = 2001,
  Label5 = 2002,
  txtTo = 2003,
  Label1 = 2004,
  txtSubject = 2005,
  Label2 = 2006,
  txtBody = 2007,
  Label3 = 2008,
  txtAttachment = 2009,
  cmdClose = 1,
};
}  // namespace frmNoMapi

class CTextForm : public winkit::Dialog {
 public:
  CTextForm(winkit::Application& app, QWidget* parent);
  void Fill(const std::string& to, const std::string& subject, const std::string& body,
            const std::string& attachment);
  std::string FieldText(int32_t id) const;

 protected:
  bool OnInitDialog() override;
  void OnOK() override { EndDialog(1); }
};

}  // namespace caseform
