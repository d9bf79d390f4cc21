/*
 * Keeps the text of a page's fields as a list of id and text pairs and trades it with the controls
 * in DoDataExchange. The constructor fixes which ids exist and makes those missing from its
 * editable list read-only. The derived page adds a check box and, each time it becomes active,
 * works out from the status text whether its inputs accept changes.
 */
#include "cover/property_pages.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <utility>

namespace {

void SetReadOnly(QWidget* control, bool readOnly) {
  if (auto* edit = dynamic_cast<QLineEdit*>(control))
    edit->setReadOnly(readOnly);
  else if (auto* lines = dynamic_cast<QPlainTextEdit*>(control))
    lines->setReadOnly(readOnly);
}

}  // namespace

CCoverPropertyPage::CCoverPropertyPage(winkit::Application& app, uint32_t templateId,
                                       std::vector<int32_t> fields, std::vector<int32_t> editable)
    : winkit::PropertyPage(app, templateId) {
  texts_.reserve(fields.size());
  for (int32_t field : fields) {
    texts_.emplace_back(field, std::string());
    const bool canEdit = std::find(editable.begin(), editable.end(), field) != editable.end();
    SetReadOnly(Control(field), !canEdit);
  }
}

void CCoverPropertyPage::SetText(int32_t field, std::string text) {
  // An id the constructor wasn't given is ignored; no entry is added for it.
  for (auto& [id, value] : texts_) {
    if (id != field) continue;
    value = std::move(text);
    return;
  }
}

const std::string& CCoverPropertyPage::Text(int32_t field) const {
  // The result is a reference, so an unknown id needs a string that outlives the call.
  static const std::string kNone;
  for (const auto& [id, value] : texts_)
    if (id == field) return value;
  return kNone;
}

void CCoverPropertyPage::DoDataExchange(winkit::DataExchange& dx) {
  for (auto& [id, value] : texts_) dx.Text(id, value);
}

CTestExecutionPage::CTestExecutionPage(winkit::Application& app)
    : CCoverPropertyPage(app, 114,
                         {kFieldCommand, kFieldParameters, kFieldWorkingDir, kFieldStatus},
                         {kFieldParameters}) {}

void CTestExecutionPage::DoDataExchange(winkit::DataExchange& dx) {
  CCoverPropertyPage::DoDataExchange(dx);
  dx.Check(kFieldPipe, pipeFlag);
}

void CTestExecutionPage::ApplyStatusRule() {
  // A status of "-1" opens the parameters for editing; with "0" or an empty text they turn
  // read-only and the pipe box is disabled.
  const bool notRun = Text(kFieldStatus) == "-1";
  SetReadOnly(Control(kFieldParameters), !notRun);
  if (QWidget* box = Control(kFieldPipe)) box->setEnabled(notRun && namedPipes_);
}

bool CTestExecutionPage::OnSetActive() {
  ApplyStatusRule();
  return CCoverPropertyPage::OnSetActive();
}
