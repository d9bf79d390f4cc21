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

void CQueryDialog::ShowRequest(const CRequest& shown) {
  if (shown.GetPattern()) nameText = Narrow(shown.GetPatternText());
  if (shown.GetExpression()) propertiesText = Narrow(shown.GetExpressionText());
}

CQueryDialog::Reading CQueryDialog::ReadTexts(CComponentRequest& request,
                                              std::unique_ptr<CExpression> expression) {
  UpdateData(true);
  if (!propertiesText.empty()) {
    if (!expression->SetText(Wide(propertiesText))) {
      winkit::AskMessage(App().Dialogs(), App().Title(),
                         Narrow(mvviewer::LoadViewerString(kStringUnknownProperty)), winkit::kOk);
      if (auto* edit = Controls().ControlAs<QLineEdit>(kEditQueryProperties)) {
        edit->setFocus();
        edit->selectAll();
      }
      return Reading::kStay;
    }
    request.SetExpression(expression.release());
  }
  if (!nameText.empty()) {
    auto pattern = std::make_unique<CPattern>();
    if (!pattern->SetText(Wide(nameText))) return Reading::kCancel;
    request.SetPattern(pattern.release());
  }
  return Reading::kRead;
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
  auto read = std::make_unique<CClassRequest>();
  switch (ReadTexts(*read, std::make_unique<CClassExpression>(model_))) {
    case Reading::kStay: return;
    case Reading::kCancel:
      request.reset();
      EndDialog(winkit::kIdCancel);
      return;
    case Reading::kRead: break;
  }
  if (nameText.empty() && propertiesText.empty()) {
    request.reset();
    EndDialog(winkit::kIdCancel);
    return;
  }
  request = std::move(read);
  EndDialog(winkit::kIdOk);
}

CClassRequest* RunClassQuery(CEnvironment& env, const CViewerQualityModel* model, QWidget* parent) {
  CClassQueryDlg dialog(env.App(), model, parent);
  dialog.shown = env.KeptClassRequest().get();
  if (dialog.DoModal() != winkit::kIdOk || !dialog.request) return nullptr;
  env.KeptClassRequest() = std::move(dialog.request);
  return env.KeptClassRequest().get();
}

}  // namespace mvshell
