// The report list views every table of the viewer is made of. CListViewEx is a view holding a
// report list that it draws itself on any DC (full-row highlight, per-column alignment, texts
// shortened with "..."), with its own colours and sorting by header click through two hooks.
// CMrvListView adds what result tables share: the tab-separated export for the clipboard and
// for saving, selection by item data without echo, an own selection mode, Copy View, printing
// and the hooks by which tables fill themselves and hear of selection.
//
// Item data are ids: a table holds its row objects (workspace elements and the like) in the
// view's id table and gives the list their ids, so a stale id finds nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "mvshell/list_printer.h"
#include "mvshell/splitter.h"
#include "mvshell/view_context.h"
#include "mvviewer/object.h"
#include "winkit/clipboard.h"
#include "winkit/controls.h"
#include "winkit/document.h"
#include "winkit/runtime.h"
#include "winkit/splitter.h"

namespace mvshell {

// Column formats of the list (its alignment of a column's cells).
inline constexpr int kColumnFormatLeft = 0;
inline constexpr int kColumnFormatRight = 1;
inline constexpr int kColumnFormatCenter = 2;
// Right 1 -> 2, centre 2 -> 6, any other -> 0 (the DC's text alignments).
int ColumnFormatToTextAlign(int format);
// 2 -> right 1, 6 -> centre 2, any other -> 0.
int TextAlignToColumnFormat(int align);

// Neither printing nor a picture: only there are selection and focus marks drawn.
bool IsScreenDC(const winkit::DC& dc);

// The text unchanged when it is empty or fits width; else shortened at its end to what fits
// with "..." after it. clipped is set when even one character and "..." do not fit (the caller
// clips the text to its cell then).
std::string ShortenText(const winkit::DC& dc, std::string_view text, int width, bool& clipped);

// A column description as the list takes it: which fields count (mask), the format, width, header
// text and subitem index.
struct CListColumnDesc {
  static constexpr uint32_t kFormat = 0x1;
  static constexpr uint32_t kWidth = 0x2;
  static constexpr uint32_t kText = 0x4;
  static constexpr uint32_t kSubItem = 0x8;
  uint32_t mask = 0;
  int format = kColumnFormatLeft;
  int width = 0;
  std::string text;
  int subItem = 0;
};

// A cell as the list takes it: row (item), column (subItem), and the fields the mask names.
struct CListItem {
  static constexpr uint32_t kText = 0x1;
  static constexpr uint32_t kState = 0x8;
  static constexpr uint32_t kParam = 0x4;
  uint32_t mask = 0;
  int item = 0;
  int subItem = 0;
  uint32_t state = 0;
  uint32_t stateMask = 0;
  std::string text;
  uint64_t param = 0;
};

class CListViewEx : public winkit::View {
  WINKIT_DECLARE_DYNAMIC(CListViewEx)
 public:
  CListViewEx();
  ~CListViewEx() override;

  winkit::ReportList& GetListCtrl() const { return *list_; }

  // Draws one row (item.row at item.rect, with item.state and item.font) on any DC.
  virtual void DrawItem(winkit::DC& dc, const winkit::DrawItem& item);
  // 0 cancels the sort by that column.
  virtual int PrepareSort(int column);
  // Negative, zero or positive; -1 by default (tables that sort override it).
  virtual int CompareItems(uint64_t data1, uint64_t data2, int column);

  // -1 or 0 left, 2 right, 6 centre: the alignment of column 0 when drawing and printing.
  void SetFirstColumnAlignment(int align) { m_nFirstColumnAlign = align; }
  int GetFirstColumnAlignment() const { return m_nFirstColumnAlign; }
  bool IsFullRowDrawing() const { return m_bFullRowDrawing != 0; }
  // Sorting on header click (off: flat headers); the highlight to the client area's right edge.
  void SetSortOnColumnClick(bool on);
  void SetClientWidthHighlight(bool on) { m_bClientWidthHighlight = on ? 1 : 0; }

  virtual void DeleteAllItemsAndColumns();
  // Empty when there is no such column.
  std::string GetColumnHeading(int column) const;
  int GetFocusedItem() const;
  // Moves the focus only; the selection stays.
  void SetFocusItem(int index);
  void SelectItem(int index, bool select);
  bool SetItemState(int index, uint32_t state, uint32_t mask);
  void SetHeaderText(int column, const std::string& text);
  void SortByColumn(int column);

  // The list's requests. Inserting a column or item and setting an item go to the list; the
  // width and visibility requests switch redrawing off again while redraw is held.
  int InsertColumn(int position, const CListColumnDesc& column);
  int InsertItem(const CListItem& item);
  bool SetItem(const CListItem& item);
  void SetColumnWidth(int column, int width);
  void EnsureVisible(int index);
  // Redrawing of the list on or off (the list control's redraw switch).
  virtual void SetRedraw(bool on);
  int& RedrawHold() { return m_nRedrawHold; }
  // The list's string width in its font.
  int GetStringWidth(std::string_view text) const;
  // A number column's width: that of "99999", or of as many nines as the longest number text
  // has digits when that is more, so that no number is cut.
  int GetNumberColumnWidth(size_t longestDigits) const;

  void SetTextColor(winkit::Color color) { m_textColor = color; }
  void SetTextBkColor(winkit::Color color) { m_textBkColor = color; }
  void SetBkColor(winkit::Color color) { m_bkColor = color; }
  winkit::Color GetTextColor() const { return m_textColor; }
  winkit::Color GetTextBkColor() const { return m_textBkColor; }
  winkit::Color GetBkColor() const { return m_bkColor; }
  int GetClientWidth() const { return m_nClientWidth; }

  void OnDraw(winkit::DC& dc) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Owner drawing on screen once the view knows the application's fonts.
  void UseScreenFonts(const winkit::QtFonts& fonts, const winkit::FontMetrics& metrics);

  int m_nFirstColumnAlign = -1;
  int m_nClientWidth = 0;
  int m_nStateImageWidth = 0;
  int m_bSortOnColumnClick = 1;
  int m_bFullRowDrawing = 1;
  int m_bClientWidthHighlight = 0;
  int m_nRedrawHold = 0;

 private:
  void HoldRedraw();
  winkit::ReportList* list_;
  winkit::Color m_textColor;
  winkit::Color m_textBkColor;
  winkit::Color m_bkColor;
};

class CMrvListView : public CListViewEx,
                     public virtual CViewContext,
                     public CListPrintSource,
                     public CCompanionView {
  WINKIT_DECLARE_DYNAMIC(CMrvListView)
 public:
  static constexpr uint32_t kCommandCopyView = 32228;
  static constexpr uint32_t kNotifyWorkspaceModified = 33017;

  CMrvListView();
  ~CMrvListView() override;

  virtual void OnSelectionChanged(CObject* data, bool selected);
  virtual void OnFocusChanged(CObject* data);
  // The table's extent: empty without rows.
  virtual winkit::Rect GetContentsRect() const;
  // The table as tab-separated text (rows end with "\r\n"); the number of characters.
  virtual size_t GetContentsAsText(std::string& text, bool withHeader) const;
  // 1: the list's own selection; 0: the own selection mode.
  virtual int UsesListSelection() const { return 1; }
  virtual void Refill() { Fill(); }
  virtual void Fill() {}

  CMrvDocument* GetDocument() const override {
    return dynamic_cast<CMrvDocument*>(winkit::View::GetDocument());
  }

  // The rows' objects are let go with the rows.
  void DeleteAllItemsAndColumns() override;
  // The rows only; the columns stay.
  void DeleteAllRows();
  // The row objects: a table holds each row's object here and gives the list its id.
  uint64_t HoldItemData(CObject* object);
  CObject* GetItemObject(uint64_t data) const { return items_.Find(data); }
  // The object of a row; null without one.
  CObject* GetRowObject(int row) const;
  int FindItemByData(const CObject* object) const;
  void FocusItemByData(const CObject* object);
  void SelectItemByData(const CObject* object, bool select);
  void SelectItemsByData(const std::vector<CObject*>& objects);

  // The table's text (with header) as Unicode text on the clipboard; false for an empty table.
  bool RenderText(winkit::Clipboard& clipboard, winkit::Clipboard::Owner owner) const;
  // Copy View: the text on the clipboard.
  bool CopyView(winkit::Clipboard& clipboard);

  // The splitter's shared horizontal bar follows the list while the splitter has one pane.
  void SyncSplitterScrollBar();

  void OnInitialUpdate() override;
  void OnUpdate(winkit::View* sender, int64_t hint, winkit::Object* hintObject) override;
  void OnActivateView(bool activate, winkit::View* activated, winkit::View* deactivated) override;
  bool RouteCommand(winkit::Command& command) override;

  // Printing: one print job between the beginning and the end of printing.
  bool OnPreparePrinting(winkit::PrintInfo& info) override;
  void OnBeginPrinting(winkit::DC& dc, winkit::PrintInfo& info) override;
  void OnPrint(winkit::DC& dc, winkit::PrintInfo& info) override;
  void OnEndPrinting(winkit::DC& dc, winkit::PrintInfo& info) override;

  // The own selection mode's click (ctrl: focus only; shift: toggle; neither: toggle and focus)
  // and keys (Page Up, Page Down, Home, End, Up, Down move the focus only); false when the key
  // is passed on.
  void OwnSelectionClick(int row, bool ctrl, bool shift);
  bool OwnSelectionKey(int key, bool ctrl);
  // Left and right (a page with ctrl) on the splitter's shared bar; false when not in use.
  bool ScrollSharedBar(bool right, bool page);

  int m_bPrintInOneBand = 0;

  // What the list printer reads: the list's rows, headings and cells; column 0 aligned by the
  // first column alignment, the others by their formats.
  int GetPrintRowCount() const override;
  bool HasPrintColumn(int column) const override;
  std::string GetPrintHeading(int column) const override;
  std::string GetPrintCellText(int row, int column) const override;
  int GetPrintAlignment(int column) const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // The print job of the table on dc within area: the list printer over this view.
  virtual std::unique_ptr<CListPrintJob> NewPrintJob(winkit::DC& dc, const winkit::Rect& area);
  // The page's drawing area inside the page frame; with drawFrame the frame, header and footer
  // are drawn too.
  virtual winkit::Rect PrintFrame(winkit::DC& dc, winkit::PrintInfo& info, bool drawFrame);

 private:
  void OnItemChanging(int row, uint32_t oldState, uint32_t newState);
  winkit::Splitter* SharedBarSplitter() const;

  std::unique_ptr<CListPrintJob> m_pPrintJob;
  int m_bSelectionEchoSuppressed = 0;
  winkit::IdTable<CObject> items_;
};

}  // namespace mvshell
