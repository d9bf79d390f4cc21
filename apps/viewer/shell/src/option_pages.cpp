#include "mvshell/option_pages.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "mvshell/app.h"
#include "mvshell/document.h"
#include "mvviewer/text.h"
#include "mvshell/paths.h"
#include "winkit/document.h"

namespace mvshell {
namespace {

// The page's option buttons (check boxes and radio buttons) in template order, with the
// template's group mark.
template <class F>
void ForEachOptionButton(const winkit::FormControls& controls, F&& visit) {
  for (std::size_t i = 0; i < controls.Size(); ++i) {
    const auto& [entry, widget] = controls.At(i);
    auto* button = dynamic_cast<QAbstractButton*>(widget);
    if (!button || !button->isCheckable() || entry.id <= 0) continue;
    visit(static_cast<uint32_t>(entry.id), *button, (entry.states & winkit::kStateGroup) != 0);
  }
}

void SetChecked(QAbstractButton& button, bool checked) {
  if (button.isChecked() == checked) return;
  // An exclusive group keeps its checked button unless it lets go first.
  QButtonGroup* group = button.group();
  const bool exclusive = group && group->exclusive();
  const bool autoExclusive = button.autoExclusive();
  if (exclusive) group->setExclusive(false);
  button.setAutoExclusive(false);
  button.setChecked(checked);
  button.setAutoExclusive(autoExclusive);
  if (exclusive) group->setExclusive(true);
}

}  // namespace

void UpdateAllDocumentViews(winkit::Application& app) {
  for (winkit::Document* document : app.AllDocuments()) document->UpdateAllViews(nullptr, 0);
}

void RefreshAllDocuments(winkit::Application& app) {
  for (winkit::Document* document : app.AllDocuments()) {
    const auto* viewer = dynamic_cast<const CMrvDocument*>(document);
    const bool workspace = viewer && viewer->GetRole() == DocumentRole::kWorkspace;
    if (!workspace) document->SetModifiedFlag(true);
    document->UpdateAllViews(nullptr, 0);
    if (!workspace) document->SetModifiedFlag(false);
  }
}

// ---- The generic page

PropertyPage_GlobalOptions::PropertyPage_GlobalOptions(CViewerApp& app, uint32_t templateId)
    : winkit::PropertyPage(app, templateId), viewer_(app) {}

void PropertyPage_GlobalOptions::MarkModifiedOnClicks() {
  for (std::size_t i = 0; i < Controls().Size(); ++i) {
    const auto& [entry, widget] = Controls().At(i);
    auto* button = dynamic_cast<QAbstractButton*>(widget);
    if (!button || entry.id == 0 || entry.id == winkit::kIdHelp) continue;
    QObject::connect(button, &QAbstractButton::clicked, this, [this] { SetModifiedState(true); });
  }
}

bool PropertyPage_GlobalOptions::OnSetActive() {
  if (created_) return winkit::PropertyPage::OnSetActive();
  created_ = true;
  return OnInitDialog();
}

bool PropertyPage_GlobalOptions::OnInitDialog() {
  MarkModifiedOnClicks();
  const bool done = UpdateData(false);
  LoadControls();
  return done;
}

void PropertyPage_GlobalOptions::LoadControls() {
  const CDisplaySettings& settings = viewer_.GetDisplaySettings();
  ForEachOptionButton(Controls(), [&settings](uint32_t id, QAbstractButton& button, bool group) {
    int32_t value = settings.GetOption(id);
    // Unset: the group's first button is the one shown on.
    if (value < 0) value = group ? 1 : 0;
    SetChecked(button, value != 0);
  });
}

void PropertyPage_GlobalOptions::SaveControls() {
  CDisplaySettings& settings = viewer_.GetDisplaySettings();
  ForEachOptionButton(Controls(), [&settings](uint32_t id, QAbstractButton& button, bool) {
    settings.SetOption(id, button.isChecked() ? 1 : 0);
  });
}

void PropertyPage_GlobalOptions::SetModifiedState(bool modified) {
  modified_ = modified;
  SetModified(modified);
}

bool PropertyPage_GlobalOptions::OnOK() {
  SaveControls();
  if (modified_) RefreshAllDocuments(viewer_);
  SetModifiedState(false);
  return true;
}

// ---- The dialog

CDisplayOptionsDlg::CDisplayOptionsDlg(CViewerApp& app, QWidget* parent)
    : winkit::PropertySheet(app, Narrow(mvviewer::LoadViewerString(kStringDisplayOptions)), parent),
      viewer_(app) {
  for (const uint32_t page : kPlainOptionPages)
    AddPage(std::make_unique<PropertyPage_GlobalOptions>(app, page));
  SetApplyText(Narrow(mvviewer::LoadViewerString(kStringSave)));
  // OK and "Save" reach every page that was shown, modified or not.
  for (QPushButton* button : {OkButton(), ApplyButton()}) QObject::disconnect(button, nullptr, this, nullptr);
  QObject::connect(OkButton(), &QPushButton::clicked, this, [this] { OnOKPressed(); });
  QObject::connect(ApplyButton(), &QPushButton::clicked, this, [this] { OnSave(); });
}

bool CDisplayOptionsDlg::ApplyPages() {
  if (winkit::PropertyPage* current = Page(ActiveIndex()); current && !current->OnKillActive())
    return false;
  for (int index = 0; index < PageCount(); ++index) {
    winkit::PropertyPage* page = Page(index);
    auto* options = dynamic_cast<PropertyPage_GlobalOptions*>(page);
    if (options ? options->IsCreated() && !options->OnOK() : page->IsModified() && !page->OnApply())
      return false;
  }
  return true;
}

void CDisplayOptionsDlg::OnSave() {
  if (!ApplyPages()) return;
  CDisplaySettings& settings = viewer_.GetDisplaySettings();
  settings.SaveOptions(viewer_.GetProfile(), CDisplaySettings::kOptionsSection);
  settings.SaveColors(viewer_.GetProfile(), CDisplaySettings::kColorsSection);
  UpdateAllDocumentViews(viewer_);
}

void CDisplayOptionsDlg::OnOKPressed() {
  if (!ApplyPages()) return;
  done(1);
  UpdateAllDocumentViews(viewer_);
}

}  // namespace mvshell
