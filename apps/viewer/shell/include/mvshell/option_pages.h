// The option pages of the Display options dialog and the dialog itself. A plain page maps each
// check box and radio button of its template to the display option of its control id; the
// settings change when OK or "Save" reaches a page, and reach the profile only through "Save".
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "winkit/controls.h"
#include "winkit/cursors.h"
#include "winkit/sheet.h"

class QKeyEvent;
class QLabel;
class QMouseEvent;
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

struct CDrawAttribute;

// "Colors": the pen and brush of each drawn element kind, edited on copies under the three
// headings of the attribute tree; the live records change only when OK or "Save" reaches the page.
class PropertyPage_ColorOptions : public PropertyPage_GlobalOptions {
 public:
  static constexpr uint32_t kTemplate = 330;
  static constexpr int32_t kTreeAttributes = 1140;
  static constexpr int32_t kListLines = 1143;
  static constexpr int32_t kListBrushes = 1147;
  static constexpr int32_t kButtonLineColor = 1146;
  static constexpr int32_t kButtonBrushColor = 1148;
  static constexpr int32_t kButtonDemo = 1025;
  static constexpr int32_t kLabelLine = 2001;
  static constexpr int32_t kLabelBrush = 2002;

  explicit PropertyPage_ColorOptions(CViewerApp& app);
  ~PropertyPage_ColorOptions() override;

  // Every copy from its live record, and back.
  void LoadControls() override;
  void SaveControls() override;

  // The handlers of the tree, the two style lists and the two colour buttons.
  void SelectionChanged();
  void LineStyleChanged();
  void BrushStyleChanged();
  void ChooseLineColor();
  void ChooseBrushColor();

  // The edit copy of the element kind selected in the tree; null on a heading or none.
  const CDrawAttribute* CurrentCopy() const;

 protected:
  bool OnInitDialog() override;

 private:
  struct Item;
  // The owner drawing of the demo, the colour buttons and the style lists' rows.
  void DrawControl(int32_t id, winkit::DC& dc, const winkit::DrawItem& item) const;
  void DrawDemo(winkit::DC& dc, winkit::Rect rect) const;
  void Redraw(std::initializer_list<int32_t> ids) const;
  // Asks for a colour starting from color; true with color changed on OK.
  bool AskColor(winkit::Color& color) const;

  std::vector<std::unique_ptr<Item>> items_;
  Item* current_ = nullptr;
  // Set while the style lists follow the copy: their selection is not the user's choice then.
  bool syncing_ = false;
};

// The rows of the two style lists, in list order, and the keys that select them: "style,width" of
// a pen (width only for a solid one) and "style,hatch" of a brush (hatch 4 for a solid one).
struct PenStyleRow {
  uint32_t style;
  int32_t width;
};
struct BrushStyleRow {
  uint32_t style;
  int32_t hatch;
};
const std::vector<PenStyleRow>& PenStyleRows();
const std::vector<BrushStyleRow>& BrushStyleRows();
std::string PenKey(uint32_t style, int32_t width);
std::string BrushKey(uint32_t style, int32_t hatch);
// The attribute ids of the Colors tree in order; those without a record are the headings.
const std::vector<uint32_t>& ColorTreeIds();

// "Display options": the plain option pages in their order, the function and class display
// fields of the settings, "Colors" and "Global Options"; "Save" applies the pages, writes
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
// The pictures of the display-fields trees: 16-pixel images, white transparent.
inline constexpr uint32_t kBitmapFieldImages = 211;
// The cursors of a field dragged: over no place it can go, moved within the shown fields, shown,
// hidden.
inline constexpr uint32_t kCursorFieldNoDrop = 202;
inline constexpr uint32_t kCursorFieldMove = 203;
inline constexpr uint32_t kCursorFieldShow = 204;
inline constexpr uint32_t kCursorFieldHide = 205;
void RegisterFieldDragCursors(winkit::CursorTable& cursors);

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

  // Dragging a field between the trees (points in the page's coordinates): begun on a leaf of
  // either tree (false on a heading), moved, ended (cancelled, or never moved: nothing happens).
  bool BeginDrag(int32_t treeId, winkit::TreeItem item);
  void DragMove(QPoint at);
  void EndDrag(QPoint at, bool cancelled);
  bool Dragging() const { return drag_.has_value(); }
  // The cursor of the drag in progress (0 without one).
  uint32_t DragCursor() const { return drag_ ? drag_->cursor : 0; }

 protected:
  bool OnInitDialog() override;
  // While a field is dragged the page holds the mouse: moves, the release and Escape.
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct FieldDrag {
    int32_t tree;
    winkit::TreeItem item;
    bool moved = false;
    uint32_t cursor = kCursorFieldNoDrop;
    QLabel* image = nullptr;  // follows the mouse
  };
  // The drop target at a point: an item of the shown tree, kTreeRoot for the end of it (a point
  // of the tree on no item), nothing outside the tree.
  std::optional<winkit::TreeItem> TargetAt(QPoint at) const;
  // Over the shown tree the item under the mouse becomes its selected item.
  std::optional<winkit::TreeItem> Hover(QPoint at);
  void MoveShown(int from, std::optional<int> after);
  winkit::TreeCtrl* Tree(int32_t id) const;
  // The shown tree from shown_, with the item at index selected (-1 none).
  void RebuildShown(int selected);
  int SelectedShown() const;
  // Show and Hide follow the trees' selections: enabled on a field other than "No.".
  void UpdateButton(int32_t treeId);

  std::vector<std::string>& fields_;
  int kind_;
  std::vector<std::string> shown_;
  std::optional<FieldDrag> drag_;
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
