// The common controls the programs drive by number: a tree control and a report list. Items are
// named by ids held in a table (never by addresses); the owner may refuse a change of selection
// before it happens, and owner-drawn rows are drawn through winkit::DC.
#pragma once

#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "winkit/dc.h"

namespace winkit {

class QtFonts;

// What an owner-drawn row or button is drawn with: its place in the DC's coordinates, the
// control's state bits, and the control's colours (highlight colours when selected) and font.
struct DrawItem {
  int row = 0;
  Rect rect;
  uint32_t state = 0;
  Color textColor = 0;
  Color backColor = 0;
  Font font;
};
using DrawFunction = std::function<void(DC&, const DrawItem&)>;

// The owner's drawing of a control: a DC on an image for the screen, any DC for tests.
class OwnerDraw {
 public:
  void Set(const QtFonts& fonts, const FontMetrics& metrics, DrawFunction draw);
  bool Active() const { return static_cast<bool>(draw_); }
  // The item of a control's row at rect, its colours from the control's palette.
  static DrawItem Item(const QWidget& control, int row, Rect rect, uint32_t state,
                       bool highlighted);
  void Draw(DC& dc, const DrawItem& item) const;
  // The item drawn on an image of the rect's size, or wider when width asks for more (the item
  // moved to its top left).
  QImage Paint(DrawItem item, int width = 0) const;

 private:
  const QtFonts* fonts_ = nullptr;
  const FontMetrics* metrics_ = nullptr;
  DrawFunction draw_;
};

// An image of a strip (or a whole image) with the pixels of the mask colour transparent.
QIcon MaskedIcon(const QImage& image, Color mask);

// A list box: rows with data ids, drawn by the owner or with tab stops, and a horizontal extent
// the owner sets (a scroll bar appears when the list is narrower).
class ListBox : public QListWidget {
 public:
  enum State : uint32_t { kSelected = 0x1, kFocused = 0x2 };
  explicit ListBox(QWidget* parent = nullptr);
  void SetOwnerDraw(const QtFonts& fonts, const FontMetrics& metrics, DrawFunction draw);
  void DrawRow(DC& dc, int row) const;
  // Tab stops in pixels from the row's left: a row's text is cut at its tabs into cells.
  void SetTabStops(std::vector<int> stops);
  const std::vector<int>& TabStops() const { return tabStops_; }
  // Lays the rows out again (once the events queued before are handled) only when the extent
  // changes.
  void SetHorizontalExtent(int pixels);
  int HorizontalExtent() const { return extent_; }
  // Scrolls to the last row once the events queued before are handled: rows added in one go
  // are laid out once, not once each (onTop: the last row becomes the top one).
  void ShowLastRowLater(bool onTop = false);

 private:
  friend class ListRowDelegate;
  DrawItem ItemOf(int row, Rect rect) const;
  OwnerDraw ownerDraw_;
  std::vector<int> tabStops_;
  int extent_ = 0;
  bool lastRowPending_ = false;
  bool lastRowOnTop_ = false;
};

// Measures the text (UTF-8) in the list box's font, in device pixels, and makes that the list
// box's horizontal extent.
void SetListBoxExtent(ListBox& listBox, const FontMetrics& metrics, std::string_view text);
// The same measured on dc, as the list box's own device context does.
void SetListBoxExtent(ListBox& listBox, const DC& dc, std::string_view text);

// A push button drawn by its owner (state: kSelected while pressed, kFocused with the focus,
// disabled as 0x4).
class OwnerDrawButton : public QPushButton {
 public:
  enum State : uint32_t { kPressed = 0x1, kFocused = 0x2, kDisabled = 0x4 };
  using QPushButton::QPushButton;
  void SetOwnerDraw(const QtFonts& fonts, const FontMetrics& metrics, DrawFunction draw);
  void DrawButton(DC& dc) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  DrawItem Item(Rect rect) const;
  OwnerDraw ownerDraw_;
};

using TreeItem = uint32_t;
inline constexpr TreeItem kTreeRoot = 0;  // also "no item"

// What data dragged over a control would do: nothing, a copy or a move; they combine as the
// effects a drag allows.
enum DropEffect : int { kDropNone = 0, kDropCopy = 1, kDropMove = 2 };

// The owner's handling of data dragged over a control of its (points in the control's
// viewport). The answers are effects; the last one of enter or over is what a drop gets.
class DropTarget {
 public:
  virtual ~DropTarget() = default;
  virtual int OnDragEnter(const QMimeData& data, Qt::KeyboardModifiers keys, QPoint at) = 0;
  virtual int OnDragOver(const QMimeData& data, Qt::KeyboardModifiers keys, QPoint at) = 0;
  virtual void OnDragLeave() = 0;
  virtual bool OnDrop(const QMimeData& data, int effect, QPoint at) = 0;
};

class TreeCtrl : public QTreeWidget {
 public:
  explicit TreeCtrl(QWidget* parent = nullptr);
  ~TreeCtrl() override;

  // Images: a strip of 16 x 16 images side by side; pixels of the mask colour are transparent.
  void SetImages(const QImage& strip, Color mask);
  int ImageCount() const { return static_cast<int>(images_.size()); }
  // A new item, last under parent; image and selectedImage index the strip (-1 none).
  TreeItem InsertItem(const std::string& text, int image = -1, int selectedImage = -1,
                      TreeItem parent = kTreeRoot);
  // The same, placed among its siblings by their texts (compared as the control's sorting does,
  // case ignored) instead of last.
  TreeItem InsertItemSorted(const std::string& text, int image, int selectedImage, TreeItem parent);
  // Removes the item and everything under it; their ids find nothing afterwards.
  bool DeleteItem(TreeItem item);
  bool Exists(TreeItem item) const { return items_.count(item) != 0; }
  std::string ItemText(TreeItem item) const;
  bool SetItemText(TreeItem item, const std::string& text);
  // Texts of further columns (column 0 is the item's text); empty past the columns set.
  std::string ItemText(TreeItem item, int column) const;
  bool SetItemText(TreeItem item, int column, const std::string& text);
  bool SetItemImage(TreeItem item, int image, int selectedImage);
  uint64_t ItemData(TreeItem item) const;
  bool SetItemData(TreeItem item, uint64_t data);
  int ItemImage(TreeItem item, bool selected) const;
  TreeItem Parent(TreeItem item) const;
  TreeItem FirstChild(TreeItem item) const;
  TreeItem NextSibling(TreeItem item) const;

  // The caret: the selected item (kTreeRoot for none).
  TreeItem Caret() const;
  bool IsSelected(TreeItem item) const;
  // Moves the caret and selection; false when the owner refuses (nothing changes then).
  bool SelectItem(TreeItem item);
  bool Expand(TreeItem item, bool expand);
  bool IsExpanded(TreeItem item) const;
  // Several items may be selected besides the caret; SetSelected adds or removes one without
  // moving the caret, SelectedItems answers them in the order they were selected.
  void SetMultipleSelection(bool on);
  bool SetSelected(TreeItem item, bool selected);
  void ClearSelection();
  std::vector<TreeItem> SelectedItems() const;
  void DeleteAllItems();
  // The next and previous items shown (their parents expanded); kTreeRoot past the ends.
  TreeItem NextVisible(TreeItem item) const;
  TreeItem PrevVisible(TreeItem item) const;

  enum class HitWhere { kNowhere, kButton, kIcon, kLabel, kRight };
  struct Hit {
    TreeItem item = kTreeRoot;
    HitWhere where = HitWhere::kNowhere;
  };
  // What lies at a point of the viewport: an item's expand button, icon, label, or the room to
  // its right.
  Hit HitTest(QPoint pos) const;

  // Dropping one item on another: the owner says whether it may go there; it then moves under
  // the target, last. False when refused or when the target is the item or lies under it.
  bool DropOn(TreeItem dragged, TreeItem target);

  // The owner: may refuse a selection change (from, to), hears of one done, may refuse a drop,
  // and gives an item's tool tip text.
  std::function<bool(TreeItem, TreeItem)> onSelChanging;
  std::function<void(TreeItem, TreeItem)> onSelChanged;
  std::function<bool(TreeItem, TreeItem)> onDrop;
  std::function<std::string(TreeItem)> toolTipText;
  // Hears of an item expanded (true) or collapsed.
  std::function<void(TreeItem, bool)> onExpanded;
  // Hears of a double click (on an item, or kTreeRoot on none).
  std::function<void(TreeItem)> onDblClk;
  // A drag begun on an item: the owner starts its own; the kit's moving of items is off then.
  std::function<void(TreeItem)> onBeginDrag;
  // Data dragged over the tree goes to the owner's target (null: the kit's moving of items).
  void SetDropTarget(DropTarget* target) { dropTarget_ = target; }
  DropTarget* GetDropTarget() const { return dropTarget_; }

 protected:
  bool viewportEvent(QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void startDrag(Qt::DropActions actions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QTreeWidgetItem* Find(TreeItem item) const;
  TreeItem IdOf(const QTreeWidgetItem* item) const;
  void Forget(QTreeWidgetItem* item);
  void UpdateIcon(QTreeWidgetItem* item);
  bool AllowCurrent(const QModelIndex& to);

  std::vector<QIcon> images_;
  std::unordered_map<TreeItem, QTreeWidgetItem*> items_;
  TreeItem next_ = 1;
  bool multiple_ = false;
  DropTarget* dropTarget_ = nullptr;
  int dropEffect_ = kDropNone;  // the target's last answer
};

class ReportModel;

// A list of rows in report form: columns with format, width and header text; rows with
// sub-item texts, a data id and state bits. The rows are kept as plain records (texts in UTF-8)
// so that lists of hundreds of thousands of rows fill and sort quickly; while redrawing is off,
// text changes are announced once, when it is switched on again.
class ReportList : public QTreeView {
 public:
  enum Format { kLeft, kRight, kCenter };
  enum State : uint32_t {
    kFocused = 0x1,
    kSelected = 0x2,
    kCut = 0x4,
    kDropHighlighted = 0x8,
    kStateImageMask = 0xF000,  // a state image index (1 to 15) << 12
  };

  explicit ReportList(QWidget* parent = nullptr);
  ~ReportList() override;

  int InsertColumn(int column, const std::string& text, Format format, int width);
  int ColumnCount() const;
  // A column's header text and format; empty and kLeft past the last column.
  std::string ColumnText(int column) const;
  Format ColumnFormat(int column) const;
  // Changes only the header's text; false without such a column.
  bool SetColumnText(int column, const std::string& text);
  // Removes a column with its cells; false without such a column.
  bool DeleteColumn(int column);
  // On: a column made or retitled narrower than its header text needs (the header's font and
  // the style's margins) is widened to show the text whole. Off by default.
  void SetFitHeaderTexts(bool on) { fitHeaderTexts_ = on; }
  // The width the column's header text needs.
  int HeaderTextWidth(int column) const;
  // Inserts a row at row (appends past the end); the row's index.
  int InsertItem(int row, const std::string& text, uint64_t data = 0);
  bool DeleteItem(int row);
  void DeleteAllItems();
  int ItemCount() const;
  std::string ItemText(int row, int subItem) const;
  bool SetItemText(int row, int subItem, const std::string& text);
  uint64_t ItemData(int row) const;
  bool SetItemData(int row, uint64_t data);
  // The owner's image list: a strip of 16 x 16 images side by side, pixels of the mask colour
  // transparent; a row's image is drawn before its first column.
  void SetImages(const QImage& strip, Color mask);
  // The index of a row's image in the owner's image list (-1: none, also past the last row).
  int ItemImage(int row) const;
  bool SetItemImage(int row, int image);
  uint32_t ItemState(int row, uint32_t mask) const;
  // False when the owner refuses the change (nothing changes then) or there is no such row.
  bool SetItemState(int row, uint32_t state, uint32_t mask);
  std::vector<int> SelectedRows() const;
  // The first row from start holding the data id, or -1.
  int FindItemByData(uint64_t data, int start = 0) const;
  // A row's place in the viewport (all its columns), empty without such a row; the row at a
  // point of the viewport, or -1.
  QRect RowRect(int row) const;
  int RowAt(QPoint point) const;
  // The first row shown, or -1.
  int TopRow() const { return RowAt({0, 0}); }
  // The first column from the left that has a width, or -1.
  int FirstShownColumn() const;

  // Orders the rows by the comparison of their data ids (< 0, 0, > 0); equal rows keep their
  // order.
  void SortItems(const std::function<int(uint64_t, uint64_t)>& compare);
  void EnsureVisible(int row);
  // Rows are made visible by scrolling up or down only: a click on a wide cell, or a row
  // chosen by key, leaves the columns where they are.
  void scrollTo(const QModelIndex& index,
                ScrollHint hint = QAbstractItemView::EnsureVisible) override;
  // Off: changes are made without painting until it is switched on again.
  void SetRedraw(bool on);

  // The owner may refuse a row's state change (row, old state, new state).
  std::function<bool(int, uint32_t, uint32_t)> onItemChanging;
  // A click on a column header (headers are clickable while it is set).
  void SetColumnClick(std::function<void(int)> click);

  // Owner-drawn rows: the owner paints each row through a DC (state: the row's state bits).
  void SetOwnerDraw(const QtFonts& fonts, const FontMetrics& metrics, DrawFunction draw);
  // Draws a row on dc at its place in the viewport, with the list's colours and font.
  void DrawRow(DC& dc, int row) const;
  // Paints a row on an image of its size, or to the viewport's right edge when that lies
  // further right (what the list shows: an owner may draw past the last column).
  QImage PaintRow(int row) const;

 private:
  friend class ReportRowDelegate;
  bool AllowSelection(const QModelIndex& current, const QItemSelection& selection, int command);
  void FitHeaderText(int column);
  DrawItem ItemOf(int row, Rect rect) const;
  ReportModel* model_;
  OwnerDraw ownerDraw_;
  bool fitHeaderTexts_ = false;
};

}  // namespace winkit
