/*
 * Keeps property pages as data: TsoPageControls stores the text and state bits of controls by id,
 * and TsoDataExchange copies between them and a page's variables. Create makes the controls, after
 * which UpdateData runs the page's DoDataExchange in one of two directions, saving to the
 * variables or loading the controls. TsoModelPropertyPage also observes the model it shows, and
 * its Apply saves what was entered.
 */
#include "hostcommon/pages.h"

#include <charconv>
#include <set>
#include <string_view>

TsoPageList::~TsoPageList() {
  std::vector<IStdPage*> pages;
  pages.swap(m_pages);
  for (IStdPage* page : pages) page->Release();
}

int TsoPageList::AddPage(IStdPage* page) {
  if (!page) return -1;
  page->AddRef();
  m_pages.push_back(page);
  return 0;
}

IStdPage* TsoPageList::Item(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_pages[static_cast<size_t>(index)];
}

std::string TsoPageControls::GetText(int id) const {
  auto it = m_values.find(id);
  return it == m_values.end() ? std::string() : it->second;
}

void TsoPageControls::SetState(int id, unsigned bit, bool on) {
  unsigned& states = m_states[id];
  states = on ? (states | bit) : (states & ~bit);
}

bool TsoPageControls::HasState(int id, unsigned bit) const {
  auto it = m_states.find(id);
  return it != m_states.end() && (it->second & bit) != 0;
}

std::string TsoPageControls::Dump() const {
  std::set<int> ids;
  // A control may have a text, a state or both; the set merges the ids and sorts them, so the
  // order is stable. Read-only control 12 holding a, CR, LF, b prints as 12 "a\r\nb" read-only.
  for (const auto& [id, value] : m_values) ids.insert(id);
  for (const auto& [id, states] : m_states) ids.insert(id);
  std::string out;
  for (int id : ids) {
    out += std::to_string(id) + " \"";
    for (char c : GetText(id)) {
      if (c == '\r')
        out += "\\r";
      else if (c == '\n')
        out += "\\n";
      else
        out += c;
    }
    out += '"';
    if (IsReadOnly(id)) out += " read-only";
    if (!IsEnabled(id)) out += " disabled";
    if (!IsVisible(id)) out += " hidden";
    out += '\n';
  }
  return out;
}

namespace {

// The whole text as a decimal integer, blanks around it aside.
bool ParseInt(std::string_view text, int& value) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // from_chars does not accept a plus sign, so it is dropped here: " +12 " gives 12.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // The whole text must be used up: "12a", blank text and a number too large for int fail and
  // leave value untouched.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

}  // namespace

void TsoDataExchange::Text(int id, std::string& value) {
  if (m_bFailed) return;
  if (m_bSaving)
    value = m_controls.GetText(id);
  else
    m_controls.SetText(id, value);
}

void TsoDataExchange::Int(int id, int& value) {
  if (m_bFailed) return;
  if (!m_bSaving) {
    m_controls.SetInt(id, value);
  } else if (!ParseInt(m_controls.GetText(id), value)) {
    // The first failure stops the rest of the exchange: fields before it are already saved, while
    // this one and those after it keep their old values.
    m_bFailed = true;
  }
}

void TsoDataExchange::Check(int id, int& state) {
  if (m_bFailed) return;
  if (m_bSaving)
    state = m_controls.GetText(id) == "1" ? 1 : 0;
  else
    m_controls.SetInt(id, state ? 1 : 0);
}

void TsoDataExchange::Radio(int first, int& index) {
  if (m_bFailed) return;
  if (!m_bSaving) {
    m_controls.SetInt(first, index);
  } else if (!ParseInt(m_controls.GetText(first), index)) {
    // Text that is no number means no button is chosen; unlike in Int, this is not a failure.
    index = -1;
  }
}

bool TsoPropertyPage::Create() {
  if (m_controls) return true;
  // Set before OnInitDialog, which can then call UpdateData; without controls that returns false.
  m_controls = std::make_unique<TsoPageControls>();
  return OnInitDialog();
}

bool TsoPropertyPage::UpdateData(bool save) {
  if (!m_controls) return false;
  TsoDataExchange dx(*m_controls, save);
  DoDataExchange(dx);
  return !dx.Failed();
}

// ---- TsoModelPropertyPage

TsoModelPropertyPage::~TsoModelPropertyPage() {
  // Models list observers as plain pointers, so the page has to leave the list before it dies.
  if (IStdModel* model = GetModel()) model->RemoveObserver(this);
}

HRESULT TsoModelPropertyPage::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IStdPage || iid == IID_IStdPropertyPage)
    return HostAnswer(static_cast<IStdPropertyPage*>(this), object);
  if (iid == IID_IStdObserver) return HostAnswer(static_cast<IStdObserver*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}

unsigned long TsoModelPropertyPage::Release() { return HostRelease(this, m_cRef); }

void TsoModelPropertyPage::SetContext(IStdModels* models) {
  SetModel(models && models->GetCount() > 0 ? models->Item(0) : nullptr);
}

void TsoModelPropertyPage::SetModel(IStdModel* model) {
  IStdModel* old = GetModel();
  if (old == model) return;
  // Leaving the old model first keeps the page on one model's list at a time, the one the
  // destructor will remove it from.
  if (old) old->RemoveObserver(this);
  TsoObserver::SetModel(model);
  if (model) model->AddObserver(this);
}

int TsoModelPropertyPage::Apply(IStdCommand* command) {
  (void)command;
  // With no model or window there is nothing to save, which counts as success; -1 means a field
  // could not be read.
  if (!GetModel() || !HasWindow()) return 0;
  return UpdateData(true) ? 0 : -1;
}
