/*
 * Turns texts typed by the user into request objects for classes and tests. OK reads the controls,
 * parses each text with SetText, and stores a finished request in the dialog only when parsing
 * succeeded, so a null request means there is nothing to run. RunClassQuery adds memory between
 * runs: it shows the request kept by the environment and replaces it after a successful OK.
 */
#include "mvshell/query_dialog.h"

#include <QLineEdit>

#include <utility>

#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/paths.h"
#include "mvviewer/expression.h"
#include "mvviewer/pattern.h"
#include "mvviewer/request.h"
#include "mvviewer/text.h"
#include "winkit/app.h"
#include "winkit/dialog_driver.h"

namespace mvshell {

CQueryDialog::CQueryDialog(winkit::Application& app, uint32_t templateId, QWidget* parent)
    : winkit::Dialog(app, templateId, parent) {}

void CQueryDialog::DoDataExchange(winkit::DataExchange& dx) {
  dx.Text(kEditQueryName, nameText);
  dx.Text(kEditQueryProperties, propertiesText);
}

// Sets only the member texts, which reach the edit controls through DoDataExchange. A part missing
// from the request leaves its text unchanged.
void CQueryDialog::ShowRequest(const CRequest& shown) {
  if (shown.GetPattern()) nameText = Narrow(shown.GetPatternText());
  if (shown.GetExpression()) propertiesText = Narrow(shown.GetExpressionText());
}

// On false the caller must stop, but the dialog's state differs. An unknown property shows a
// message and leaves the dialog open with the text selected for correction; a bad name pattern
// closes it as cancelled. The expression must not be null when a property text was typed.
bool CQueryDialog::ReadTexts(CComponentRequest& request, std::unique_ptr<CExpression> expression) {
  UpdateData(true);
  if (!propertiesText.empty()) {
    if (!expression->SetText(Wide(propertiesText))) {
      winkit::AskMessage(App().Dialogs(), App().Title(),
                         Narrow(mvviewer::LoadViewerString(kStringUnknownProperty)), winkit::kOk);
      if (auto* edit = Controls().ControlAs<QLineEdit>(kEditQueryProperties)) {
        edit->setFocus();
        edit->selectAll();
      }
      return false;
    }
    // After release() this function no longer deletes the expression, and the request holds the
    // pointer. It must therefore come after the last failure that concerns the expression.
    request.SetExpression(expression.release());
  }
  if (!nameText.empty()) {
    auto pattern = std::make_unique<CPattern>();
    if (!pattern->SetText(Wide(nameText))) {
      EndDialog(winkit::kIdCancel);
      return false;
    }
    request.SetPattern(pattern.release());
  }
  return true;
}

CClassQueryDlg::CClassQueryDlg(winkit::Application& app, const CViewerQualityModel* model,
                               QWidget* parent)
    : CQueryDialog(app, kDialogClassQuery, parent), model_(model) {}

CClassQueryDlg::~CClassQueryDlg() = default;

bool CClassQueryDlg::OnInitDialog() {
  if (shown) ShowRequest(*shown);
  return CQueryDialog::OnInitDialog();
}

void CClassQueryDlg::OnOK() {
  // The old result is dropped first, so each early return below leaves request null.
  request.reset();
  auto read = std::make_unique<CClassRequest>();
  if (!ReadTexts(*read, std::make_unique<CClassExpression>(model_))) return;
  // This test has to follow ReadTexts, whose UpdateData call brings the typed texts into the
  // members. A query with both fields empty is treated as a cancel.
  if (nameText.empty() && propertiesText.empty()) {
    EndDialog(winkit::kIdCancel);
    return;
  }
  request = std::move(read);
  EndDialog(winkit::kIdOk);
}

CTestQueryDlg::CTestQueryDlg(winkit::Application& app, std::string text, QWidget* parent)
    : winkit::Dialog(app, kDialogTestQuery, parent), text(std::move(text)) {}

CTestQueryDlg::~CTestQueryDlg() = default;

void CTestQueryDlg::DoDataExchange(winkit::DataExchange& dx) { dx.Text(kEditTestQuery, text); }

void CTestQueryDlg::OnOK() {
  request.reset();
  UpdateData(true);
  auto pattern = std::make_unique<CPattern>();
  // An empty text and one that can't be parsed both close the dialog as cancelled, without a
  // message.
  if (text.empty() || !pattern->SetText(Wide(text))) {
    EndDialog(winkit::kIdCancel);
    return;
  }
  request = std::make_unique<CTestRequest>();
  request->SetPattern(pattern.release());
  EndDialog(winkit::kIdOk);
}

// The environment owns the returned request, so the pointer holds only until the kept request is
// replaced. On cancel the result is null and the earlier request stays kept.
CClassRequest* RunClassQuery(CEnvironment& env, const CViewerQualityModel* model, QWidget* parent) {
  CClassQueryDlg dialog(env.App(), model, parent);
  // The dialog only borrows the kept request; it is replaced after DoModal has returned.
  dialog.shown = env.KeptClassRequest().get();
  if (dialog.DoModal() != winkit::kIdOk || !dialog.request) return nullptr;
  env.KeptClassRequest() = std::move(dialog.request);
  return env.KeptClassRequest().get();
}

}  // namespace mvshell
