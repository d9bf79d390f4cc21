// Pages of the workbench's property sheet and options dialog. A page is a counted object with the
// page interface (IStdPage) on a page base that keeps its dialog number, its title and, while its
// window exists, the values of its controls by number; data exchange moves values between the
// page's members and those controls.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hostcommon/interfaces.h"
#include "hostcommon/models.h"

class QWidget;
class TsoPropertyPage;

// A page as the workbench's sheets see it.
class IStdPage : public IUnknown {
 public:
  virtual std::string GetTitle() = 0;
  // The models the page is to show (the selection; for an option page, the project model).
  virtual void SetContext(IStdModels* models) = 0;
  virtual TsoPropertyPage* GetPage() = 0;
};

// A page of the property sheet; Apply joins what the page changes to the sheet's command (null:
// none). 0 on success.
class IStdPropertyPage : public IStdPage {
 public:
  virtual int Apply(IStdCommand* command) = 0;
};

// What a sheet being built offers its servers: AddPage keeps the page with a reference (a page
// made with a count of 0 belongs to the sheet then). 0 on success, -1 for no page.
class IStdPageCollector {
 public:
  virtual ~IStdPageCollector() = default;
  virtual int AddPage(IStdPage* page) = 0;
};

// A sheet's pages in the order added, each held with a reference until the list goes.
class TsoPageList : public IStdPageCollector {
 public:
  TsoPageList() = default;
  TsoPageList(const TsoPageList&) = delete;
  TsoPageList& operator=(const TsoPageList&) = delete;
  ~TsoPageList() override;
  int AddPage(IStdPage* page) override;
  int GetCount() const { return static_cast<int>(m_pages.size()); }
  // Null outside the list.
  IStdPage* Item(int index) const;

 private:
  std::vector<IStdPage*> m_pages;
};

// The values of a page's controls by number, as its window holds them: texts of edit boxes,
// 0 or 1 of check boxes, and for a radio group the index of its checked button at the group's
// first number (-1 none).
class TsoPageControls {
 public:
  void SetText(int id, std::string text) { m_values[id] = std::move(text); }
  // "" for a control never set.
  std::string GetText(int id) const;
  void SetInt(int id, int value) { m_values[id] = std::to_string(value); }
  bool Has(int id) const { return m_values.count(id) != 0; }

  // A box the user cannot change, a control that takes no input, a control not shown.
  void SetReadOnly(int id, bool on) { SetState(id, kReadOnly, on); }
  bool IsReadOnly(int id) const { return HasState(id, kReadOnly); }
  void Enable(int id, bool on) { SetState(id, kDisabled, !on); }
  bool IsEnabled(int id) const { return !HasState(id, kDisabled); }
  void Show(int id, bool on) { SetState(id, kHidden, !on); }
  bool IsVisible(int id) const { return !HasState(id, kHidden); }

  // One line per control that has a value or a state, by number: `<id> "<text>"` and the states
  // (" read-only", " disabled", " hidden"); the text's line ends written as \r and \n.
  std::string Dump() const;

 private:
  enum : unsigned { kReadOnly = 1, kDisabled = 2, kHidden = 4 };
  void SetState(int id, unsigned bit, bool on);
  bool HasState(int id, unsigned bit) const;

  std::map<int, std::string> m_values;
  std::map<int, unsigned> m_states;
};

// One exchange between a page's members and its controls: filling the controls, or saving their
// values into the members. A value that cannot be read fails the exchange; later moves then do
// nothing and the member keeps its value.
class TsoDataExchange {
 public:
  TsoDataExchange(TsoPageControls& controls, bool saving)
      : m_controls(controls), m_bSaving(saving) {}
  bool Saving() const { return m_bSaving; }
  bool Failed() const { return m_bFailed; }

  void Text(int id, std::string& value);
  // A decimal integer; saving fails on anything else (blanks around it aside).
  void Int(int id, int& value);
  // 0 unchecked, 1 checked.
  void Check(int id, int& state);
  // The checked button's index in the group starting at first (-1 none).
  void Radio(int first, int& index);

 private:
  TsoPageControls& m_controls;
  bool m_bSaving;
  bool m_bFailed = false;
};

// The page's window side: its dialog number and title (the dialog's caption), its controls while
// the window exists, and the data exchange. The library it takes its template from is recorded
// with SetInstance.
class TsoPropertyPage {
 public:
  TsoPropertyPage(int templateId, std::string title)
      : m_nTemplateId(templateId), m_title(std::move(title)) {}
  TsoPropertyPage(const TsoPropertyPage&) = delete;
  TsoPropertyPage& operator=(const TsoPropertyPage&) = delete;
  virtual ~TsoPropertyPage() = default;

  int GetTemplateId() const { return m_nTemplateId; }
  const std::string& GetCaption() const { return m_title; }
  // A page that makes its controls itself (a script's page) answers the window it makes them
  // in, once it has one, for the workbench to show in the page's place; null for a page of its
  // template's controls.
  virtual QWidget* GetOwnWindow() const { return nullptr; }
  void SetInstance(void* instance) { m_pInstance = instance; }
  void* GetInstance() const { return m_pInstance; }

  // The window: made with empty controls and set up (OnInitDialog), then filled (OnSetActive);
  // Destroy drops it.
  bool Create();
  void Destroy() { m_controls.reset(); }
  bool HasWindow() const { return m_controls != nullptr; }
  // Null without window.
  TsoPageControls* Controls() const { return m_controls.get(); }
  // false without window or when a value could not be read.
  bool UpdateData(bool save);
  // Before the page shows: its data into the controls.
  virtual bool OnSetActive() { return UpdateData(false); }
  // OK or Apply of the sheet: the controls into the data.
  virtual bool OnApply() { return UpdateData(true); }

 protected:
  virtual void DoDataExchange(TsoDataExchange& dx) { (void)dx; }
  // The window's controls exist; their states are set here.
  virtual bool OnInitDialog() { return true; }

 private:
  int m_nTemplateId;
  std::string m_title;
  void* m_pInstance = nullptr;
  std::unique_ptr<TsoPageControls> m_controls;
};

// A property page that shows one model: the page face, an observer of the model it shows (the
// first model of its context), one reference count for both. The model is observed, not held: a
// model that closes is forgotten.
class TsoModelPropertyPage : public TsoPropertyPage, public IStdPropertyPage, public TsoObserver {
 public:
  TsoModelPropertyPage(int templateId, std::string title)
      : TsoPropertyPage(templateId, std::move(title)) {}
  ~TsoModelPropertyPage() override;

  HRESULT QueryInterface(REFIID iid, void** object) override;
  unsigned long AddRef() override { return ++m_cRef; }
  unsigned long Release() override;
  unsigned long GetRefCount() const { return m_cRef; }

  // IStdPage
  std::string GetTitle() override { return GetCaption(); }
  void SetContext(IStdModels* models) override;
  TsoPropertyPage* GetPage() override { return this; }
  // IStdPropertyPage: saves the controls into the data while the page has a model and a window.
  int Apply(IStdCommand* command) override;

  // The observer's model: the page's.
  void SetModel(IStdModel* model) override;

 private:
  unsigned long m_cRef = 0;
};
