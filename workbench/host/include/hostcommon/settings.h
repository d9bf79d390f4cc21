// The tool settings sheet: the pages the workbench's tools give for a project, under one OK
// button that a page may disable. The sheet shows one page at a time (a page's window is made the
// first time it shows); a page may refuse to be left; OK confirms every page made, Cancel asks the
// shown page first.
#pragma once

#include <string>
#include <vector>

#include "hostcommon/models.h"
#include "hostcommon/pages.h"

class TsoSettingsSheet;

// A page of the tool settings sheet: it learns the sheet it is added to.
class IStdSettingPage : public IStdPage {
 public:
  virtual void SetSheet(TsoSettingsSheet* sheet) = 0;
};

// The tools' page base: one count for its faces, the context it is given (held), its sheet and
// the sheet's events.
class TsoToolSettingsPage : public TsoPropertyPage, public IStdSettingPage {
 public:
  TsoToolSettingsPage(int templateId, std::string title)
      : TsoPropertyPage(templateId, std::move(title)) {}

  HRESULT QueryInterface(REFIID iid, void** object) override;
  unsigned long AddRef() override { return ++m_cRef; }
  unsigned long Release() override;
  unsigned long GetRefCount() const { return m_cRef; }

  // IStdPage
  std::string GetTitle() override { return GetCaption(); }
  // Keeps the models (each with a reference) in place of the previous ones.
  void SetContext(IStdModels* models) override;
  TsoPropertyPage* GetPage() override { return this; }
  void SetSheet(TsoSettingsSheet* sheet) override { m_pSheet = sheet; }

  TsoSettingsSheet* GetSheet() const { return m_pSheet; }
  // The first model of the context; null for none.
  IStdModel* GetContextModel() const;

  // Another page is to show or the sheet is confirmed: false keeps the page shown.
  virtual bool OnKillActive() { return UpdateData(true); }
  // The sheet is confirmed (every page whose window was made, in page order).
  virtual void OnOK() {}
  // Cancel, asked of the page shown: false keeps the sheet open.
  virtual bool OnQueryCancel() { return true; }
  // The sheet is cancelled (every page whose window was made).
  virtual void OnReset() {}

 private:
  unsigned long m_cRef = 0;
  mutable TsoModels m_context;  // Item is not const
  TsoSettingsSheet* m_pSheet = nullptr;
};

class TsoSettingsSheet : public TsoPageList {
 public:
  enum Result : int { kRunning = 0, kOK = 1, kCancel = 2 };

  TsoSettingsSheet() = default;
  // The pages' windows go, then the pages' references.
  ~TsoSettingsSheet() override;

  // Keeps the page with a reference; a settings page learns its sheet. -1 for none.
  int AddPage(IStdPage* page) override;
  // Gives every page the context (the project model the sheet is for).
  void SetContext(IStdModels* models);

  // The OK button: enabled when the sheet starts.
  void EnableOK(bool on) { m_bOKEnabled = on; }
  bool IsOKEnabled() const { return m_bOKEnabled; }

  // Shows the first page; false without pages or when it cannot show.
  bool Start();
  // -1 before Start.
  int GetActiveIndex() const { return m_nActive; }
  // Shows that page (made the first time): false when the page shown refuses to be left or that
  // page cannot be made or shown; the page shown stays then.
  bool SetActivePage(int index);
  // The OK button: nothing while it is disabled or the page shown refuses to be left; otherwise
  // every page made is confirmed in page order and the sheet ends with kOK.
  bool OK();
  // Cancel: nothing when the page shown refuses; otherwise every page made is reset and the sheet
  // ends with kCancel.
  bool Cancel();
  Result GetResult() const { return m_result; }

 private:
  TsoToolSettingsPage* SettingPage(int index) const;

  bool m_bOKEnabled = true;
  int m_nActive = -1;
  Result m_result = kRunning;
};
