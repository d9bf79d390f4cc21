#include "hostcommon/settings.h"

#include "hostcommon/unknown.h"

HRESULT TsoToolSettingsPage::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IStdPage || iid == IID_IStdSettingPage)
    return HostAnswer(static_cast<IStdSettingPage*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}

unsigned long TsoToolSettingsPage::Release() { return HostRelease(this, m_cRef); }

void TsoToolSettingsPage::SetContext(IStdModels* models) {
  // The new list is read before the old one goes: it may hold the same models.
  std::vector<IStdModel*> next;
  for (int i = 0; models && i < models->GetCount(); ++i)
    if (IStdModel* model = models->Item(i)) next.push_back(model);
  for (IStdModel* model : next) model->AddRef();
  m_context.RemoveAll();
  for (IStdModel* model : next) {
    m_context.Add(model);
    model->Release();
  }
}

IStdModel* TsoToolSettingsPage::GetContextModel() const { return m_context.Item(0); }

// ---- TsoSettingsSheet

TsoSettingsSheet::~TsoSettingsSheet() {
  for (int i = 0; i < GetCount(); ++i) {
    IStdPage* page = Item(i);
    if (TsoPropertyPage* window = page->GetPage()) window->Destroy();
    if (auto* setting = dynamic_cast<IStdSettingPage*>(page)) setting->SetSheet(nullptr);
  }
}

int TsoSettingsSheet::AddPage(IStdPage* page) {
  if (TsoPageList::AddPage(page) != 0) return -1;
  if (auto* setting = dynamic_cast<IStdSettingPage*>(page)) setting->SetSheet(this);
  return 0;
}

void TsoSettingsSheet::SetContext(IStdModels* models) {
  for (int i = 0; i < GetCount(); ++i) Item(i)->SetContext(models);
}

TsoToolSettingsPage* TsoSettingsSheet::SettingPage(int index) const {
  return dynamic_cast<TsoToolSettingsPage*>(Item(index));
}

bool TsoSettingsSheet::Start() {
  if (GetCount() == 0 || m_nActive >= 0) return false;
  m_bOKEnabled = true;
  m_result = kRunning;
  return SetActivePage(0);
}

bool TsoSettingsSheet::SetActivePage(int index) {
  IStdPage* next = Item(index);
  TsoPropertyPage* window = next ? next->GetPage() : nullptr;
  if (!window || m_result != kRunning) return false;
  if (index == m_nActive) return true;
  if (TsoToolSettingsPage* shown = SettingPage(m_nActive); shown && !shown->OnKillActive())
    return false;
  if (!window->Create() || !window->OnSetActive()) return false;
  m_nActive = index;
  return true;
}

bool TsoSettingsSheet::OK() {
  if (m_result != kRunning || !m_bOKEnabled) return false;
  if (TsoToolSettingsPage* shown = SettingPage(m_nActive); shown && !shown->OnKillActive())
    return false;
  for (int i = 0; i < GetCount(); ++i) {
    TsoPropertyPage* window = Item(i)->GetPage();
    if (!window || !window->HasWindow()) continue;
    if (TsoToolSettingsPage* page = SettingPage(i))
      page->OnOK();
    else
      window->OnApply();
  }
  m_result = kOK;
  return true;
}

bool TsoSettingsSheet::Cancel() {
  if (m_result != kRunning) return false;
  if (TsoToolSettingsPage* shown = SettingPage(m_nActive); shown && !shown->OnQueryCancel())
    return false;
  for (int i = 0; i < GetCount(); ++i) {
    TsoToolSettingsPage* page = SettingPage(i);
    if (page && page->HasWindow()) page->OnReset();
  }
  m_result = kCancel;
  return true;
}
