// The option pages of the Display options dialog and the dialog itself. A plain page maps each
// check box and radio button of its template to the display option of its control id; the
// settings change when OK or "Save" reaches a page, and reach the profile only through "Save".
#pragma once

#include <cstdint>
#include <memory>

#include "winkit/sheet.h"

namespace mvshell {

class CViewerApp;

inline constexpr unsigned kStringDisplayOptions = 39;  // "Display options"
inline constexpr unsigned kStringSave = 17050;         // "Save"
inline constexpr int32_t kCmdDisplayOptions = 32379;

// Every document's views rebuild from the display settings; a document other than a workspace
// document is marked modified while its views update.
void RefreshAllDocuments(winkit::Application& app);
// Every view of every open document is updated (no sender, hint 0).
void UpdateAllDocumentViews(winkit::Application& app);

class PropertyPage_GlobalOptions : public winkit::PropertyPage {
 public:
  PropertyPage_GlobalOptions(CViewerApp& app, uint32_t templateId);

  // The page's state into the display settings.
  virtual void SaveControls();
  // The page's controls from the display settings.
  virtual void LoadControls();
  // Stores the flag and enables or disables the sheet's Apply ("Save") with it.
  virtual void SetModifiedState(bool modified);
  // OK or Apply reached the page (only once its window was shown): false keeps the sheet open.
  virtual bool OnOK();
  // True once the page was shown.
  bool IsCreated() const { return created_; }
  bool Modified() const { return modified_; }

  bool OnSetActive() override;
  bool OnApply() override { return OnOK(); }

 protected:
  // The first showing: the data into the controls, then LoadControls.
  virtual bool OnInitDialog();
  // Every button click marks the page modified; the derived pages mark it in their handlers.
  void MarkModifiedOnClicks();
  CViewerApp& Viewer() const { return viewer_; }

 private:
  CViewerApp& viewer_;
  bool modified_ = false;
  bool created_ = false;
};

// "Display options": the plain option pages in their order; "Save" applies the pages, writes
// options and colours to the profile and updates every view, OK applies and updates.
class CDisplayOptionsDlg : public winkit::PropertySheet {
 public:
  explicit CDisplayOptionsDlg(CViewerApp& app, QWidget* parent = nullptr);
  // The sheet's Apply button, renamed.
  void OnSave();
  void OnOKPressed();

 private:
  // Every shown page applies its changes; false when one refused.
  bool ApplyPages();
  CViewerApp& viewer_;
};

// The template ids of the plain pages, in the order the dialog adds them.
inline constexpr uint32_t kPlainOptionPages[] = {335, 138, 336, 1537, 338, 337, 340, 341};

}  // namespace mvshell
