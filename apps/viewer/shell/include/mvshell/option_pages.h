// The option pages of the Display options dialog and the dialog itself. A plain page maps each
// check box and radio button of its template to the display option of its control id; the
// settings change when OK or "Save" reaches a page, and reach the profile only through "Save".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "winkit/sheet.h"

namespace winkit {
class Document;
}

namespace mvshell {

class CViewerApp;

inline constexpr unsigned kStringDisplayOptions = 39;  // "Display options"
inline constexpr unsigned kStringSave = 17050;         // "Save"
inline constexpr int32_t kCmdDisplayOptions = 32379;

// A document that acts when its modified flag is set or cleared through SetDocumentModified (the
// window kit's flag is no virtual).
class CModifiedFlagObserver {
 public:
  virtual ~CModifiedFlagObserver() = default;
  virtual void OnModifiedFlagChanged(bool modified) = 0;
};
// The document's modified flag, then its observer told.
void SetDocumentModified(winkit::Document& document, bool modified);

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

// "Global Options": the default quality model (an existing "*.ref" or "*.dat" file, or none),
// the standard list selection, the model's warnings and the selection graph.
class PropertyPage_Global : public PropertyPage_GlobalOptions {
 public:
  static constexpr uint32_t kTemplate = 350;
  static constexpr int32_t kEditPath = 1004;
  static constexpr int32_t kButtonChoose = 1005;
  static constexpr int32_t kCheckStandardSelection = 1017;
  static constexpr int32_t kCheckWarnings = 1018;
  static constexpr int32_t kRadioUseGraph = 1035;
  static constexpr int32_t kRadioInheritanceGraph = 1036;

  explicit PropertyPage_Global(CViewerApp& app);
  void LoadControls() override;
  void SaveControls() override;

  std::string path;
  int standardSelection = 1;
  int graphIndex = 1;  // 0 use graph, 1 inheritance graph
  int warnings = 0;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(winkit::DataExchange& dx) override;

 private:
  void ChooseFile();
  void WarningsClicked();
};

// "Display options": the plain option pages in their order, then the function and class
// display fields of the settings; "Save" applies the pages, writes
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

namespace winkit {
class TreeCtrl;
}

namespace mvshell {

// Headings of the available fields (and of the Selector tree of a component list).
inline constexpr unsigned kStringHeadingProperties = 16068;
inline constexpr unsigned kStringHeadingMetric = 16004;
inline constexpr unsigned kStringHeadingCriterion = 16005;
inline constexpr unsigned kStringHeadingReport = 16069;

inline constexpr uint32_t kPageFunctionDisplayFields = 339;
inline constexpr uint32_t kPageClassDisplayFields = 343;
inline constexpr int32_t kTreeAvailableFields = 1002;
inline constexpr int32_t kTreeShownFields = 1008;
inline constexpr int32_t kButtonShowField = 1012;
inline constexpr int32_t kButtonHideField = 1015;
inline constexpr int32_t kButtonFieldUp = 1095;
inline constexpr int32_t kButtonFieldDown = 1096;
inline constexpr int32_t kCheckDuplicates = 1020;

// The list of fields a table shows, in order, chosen from the project's columns of one
// workspace kind under four headings. "No." can be neither shown nor hidden by the buttons.
class PropertyPage_DisplayFields : public PropertyPage_GlobalOptions {
 public:
  // fields: the list edited, owned by the caller; kind 4 functions, 2 classes.
  PropertyPage_DisplayFields(CViewerApp& app, uint32_t templateId, std::vector<std::string>& fields,
                             int kind);
  ~PropertyPage_DisplayFields() override;

  void LoadControls() override;
  void SaveControls() override;

  // The buttons.
  void Show();
  void Hide();
  void Up();
  void Down();
  void DuplicatesClicked();
  // The texts of the shown fields, in order.
  const std::vector<std::string>& Shown() const { return shown_; }

 protected:
  bool OnInitDialog() override;

 private:
  winkit::TreeCtrl* Tree(int32_t id) const;
  // The shown tree from shown_, with the item at index selected (-1 none).
  void RebuildShown(int selected);
  int SelectedShown() const;
  // Show and Hide follow the trees' selections: enabled on a field other than "No.".
  void UpdateButton(int32_t treeId);

  std::vector<std::string>& fields_;
  int kind_;
  std::vector<std::string> shown_;
};

class PropertyPage_FunctionDisplayFields : public PropertyPage_DisplayFields {
 public:
  PropertyPage_FunctionDisplayFields(CViewerApp& app, std::vector<std::string>& fields)
      : PropertyPage_DisplayFields(app, kPageFunctionDisplayFields, fields, 4) {}
};

class PropertyPage_ClassDisplayFields : public PropertyPage_DisplayFields {
 public:
  PropertyPage_ClassDisplayFields(CViewerApp& app, std::vector<std::string>& fields)
      : PropertyPage_DisplayFields(app, kPageClassDisplayFields, fields, 2) {}
};

// The one-page sheet of a table's "Display Fields" command (titled "Display options"): OK takes
// Cancel's place, Cancel the Apply button's, which is hidden. True, with fields changed, on OK.
bool ChooseDisplayFields(CViewerApp& app, std::vector<std::string>& fields, int kind,
                         QWidget* parent = nullptr);

}  // namespace mvshell
