/*
 * Wraps a winkit::ReportList in a view that paints, sorts, exports and prints its rows.
 * CListViewEx owns the general part: columns, items, row painting, the redraw hold and sorting
 * through PrepareSort and CompareItems. CMrvListView ties rows to CObject pointers through items_,
 * whose numbers are stored as item data, and reports focus and selection changes to overridable
 * handlers. Its event filter handles selection itself when UsesListSelection says no, and sends
 * Left and Right to a scroll bar shared with a splitter. A print job lives from OnBeginPrinting to
 * OnEndPrinting, and OnPrint draws from it.
 */
#include "mvshell/list_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "mvshell/app.h"
#include "mvshell/notification.h"
#include "winkit/app.h"
#include "winkit/cursors.h"
#include "winkit/print.h"
#include "winkit/splitter.h"

namespace mvshell {

WINKIT_IMPLEMENT_DYNAMIC(CListViewEx, winkit::View)
WINKIT_IMPLEMENT_DYNCREATE(CMrvListView, CListViewEx)

namespace {

winkit::Color ColorOf(const QColor& c) {
  return winkit::Rgb(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                     static_cast<uint8_t>(c.blue()));
}

winkit::ReportList::Format ListFormat(int format) {
  return format == kColumnFormatRight    ? winkit::ReportList::kRight
         : format == kColumnFormatCenter ? winkit::ReportList::kCenter
                                         : winkit::ReportList::kLeft;
}

int FormatOf(winkit::ReportList::Format format) {
  return format == winkit::ReportList::kRight    ? kColumnFormatRight
         : format == winkit::ReportList::kCenter ? kColumnFormatCenter
                                                 : kColumnFormatLeft;
}

// The one sort running in the program: its comparison reaches the list being sorted.
CListViewEx* g_sortingList = nullptr;

constexpr char kEllipsis[] = "...";

// A tab, carriage return or line feed inside a cell would split the exported row.
void AppendCell(std::string& out, const std::string& cell) {
  // Only the part added here is cleaned; the tabs and line ends already in out separate cells and
  // rows and must stay.
  const size_t start = out.size();
  out += cell;
  for (size_t i = start; i < out.size(); ++i)
    if (out[i] == '\t' || out[i] == '\r' || out[i] == '\n') out[i] = ' ';
}

}  // namespace

int ColumnFormatToTextAlign(int format) {
  // Any other format gives 0, which DrawItem places at the left edge.
  return format == kColumnFormatRight    ? static_cast<int>(winkit::kTaRight)
         : format == kColumnFormatCenter ? static_cast<int>(winkit::kTaCenter)
                                         : 0;
}

int TextAlignToColumnFormat(int align) {
  return align == winkit::kTaRight    ? kColumnFormatRight
         : align == winkit::kTaCenter ? kColumnFormatCenter
                                      : kColumnFormatLeft;
}

// DrawItem shows the highlight and the focus rectangle only where this is true, so printed rows
// look the same whatever is selected.
bool IsScreenDC(const winkit::DC& dc) { return !dc.IsPrinting() && !dc.IsMetafile(); }

// Cuts the text until it fits with "..." added. With every character and dot 10 wide and a width
// of 50, "abcdef" becomes "ab...": 20 for the rest plus 30 for the dots. A text that already fits
// comes back unchanged, which DrawItem relies on to tell whether it was shortened.
std::string ShortenText(const winkit::DC& dc, std::string_view text, int width, bool& clipped) {
  clipped = false;
  if (text.empty() || dc.GetTextExtent(text).cx <= width) return std::string(text);
  const int ellipsis = dc.GetTextExtent(kEllipsis).cx;
  auto isContinuation = [&](size_t at) {
    return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
  };
  size_t first = 1;  // the end of the first (UTF-8) character
  while (first < text.size() && isContinuation(first)) ++first;
  // Whole characters come off the end until the rest and "..." fit, down to one character.
  size_t keep = text.size();
  while (keep > first) {
    // Steps back over UTF-8 continuation bytes, so the cut never falls inside a character.
    do --keep;
    while (keep > first && isContinuation(keep));
    if (dc.GetTextExtent(text.substr(0, keep)).cx + ellipsis <= width) break;
  }
  std::string out(text.substr(0, keep));
  out += kEllipsis;
  // Set only when a single character with its dots is still too wide; the caller then has to clip
  // the drawing.
  clipped = keep <= first && dc.GetTextExtent(out).cx > width;
  return out;
}

// ---- CListViewEx

CListViewEx::CListViewEx()
    : list_(new winkit::ReportList(this)),
      m_textColor(ColorOf(QApplication::palette().color(QPalette::WindowText))),
      m_textBkColor(ColorOf(QApplication::palette().color(QPalette::Base))),
      m_bkColor(ColorOf(QApplication::palette().color(QPalette::Base))) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list_);
  SetSortOnColumnClick(true);
}

CListViewEx::~CListViewEx() {
  // The sort's comparison checks this pointer on each call and answers 0 once it is null, so it
  // does not reach a destroyed view.
  if (g_sortingList == this) g_sortingList = nullptr;
}

void CListViewEx::SetSortOnColumnClick(bool on) {
  m_bSortOnColumnClick = on ? 1 : 0;
  if (on)
    list_->SetColumnClick([this](int column) { SortByColumn(column); });
  else
    list_->SetColumnClick(nullptr);
}

void CListViewEx::UseScreenFonts(const winkit::QtFonts& fonts, const winkit::FontMetrics& metrics) {
  // Without full row drawing the list is left to paint its own items, and DrawItem is not
  // installed.
  if (!m_bFullRowDrawing) return;
  list_->SetOwnerDraw(fonts, metrics,
                      [this](winkit::DC& dc, const winkit::DrawItem& item) { DrawItem(dc, item); });
}

void CListViewEx::OnDraw(winkit::DC& dc) {
  for (int row = 0; row < list_->ItemCount(); ++row) list_->DrawRow(dc, row);
}

void CListViewEx::changeEvent(QEvent* event) {
  // The system colours changed: the list's own colours follow.
  if (event->type() == QEvent::PaletteChange) {
    // Replaces whatever colours the list had before, not only the ones taken from the old palette.
    m_textColor = ColorOf(palette().color(QPalette::WindowText));
    m_textBkColor = ColorOf(palette().color(QPalette::Base));
    m_bkColor = m_textBkColor;
  }
  winkit::View::changeEvent(event);
}

void CListViewEx::resizeEvent(QResizeEvent* event) {
  // DrawItem needs this width to stretch the highlight across the view.
  m_nClientWidth = event->size().width();
  winkit::View::resizeEvent(event);
}

void CListViewEx::DrawItem(winkit::DC& dc, const winkit::DrawItem& item) {
  const winkit::ReportList& list = *list_;
  const int row = item.row;
  const uint32_t state = item.state;
  // The selection shows always: the list is made with that style.
  const bool highlighted = IsScreenDC(dc) && ((state & winkit::ReportList::kSelected) != 0 ||
                                              (state & winkit::ReportList::kDropHighlighted) != 0);
  winkit::Rect rowRect = item.rect;
  // Only ever widens: a row from 0 to 200 in a client 300 wide is painted to 300, while a row
  // already wider keeps its right edge.
  if (m_bClientWidthHighlight)
    rowRect.right = std::max(rowRect.right, rowRect.left + m_nClientWidth);
  const QPalette& palette = list.palette();
  winkit::Color oldText = 0;
  winkit::Color oldBack = 0;
  if (highlighted) {
    const winkit::Color back = ColorOf(palette.color(QPalette::Highlight));
    oldText = dc.SetTextColor(ColorOf(palette.color(QPalette::HighlightedText)));
    oldBack = dc.SetBkColor(back);
    dc.FillSolidRect(rowRect, back);
  } else {
    dc.SetTextColor(m_textColor);
    dc.SetBkColor(m_textBkColor);
    dc.FillSolidRect(rowRect, m_textBkColor);
  }
  dc.SelectFont(item.font);
  const uint32_t oldAlign = dc.State().textAlign;
  const int top = item.rect.top;
  const int bottom = item.rect.bottom;
  int left = item.rect.left;
  for (int column = 0; column < list.ColumnCount(); ++column) {
    const int width = list.columnWidth(column);
    winkit::Rect cell{left, top, left + width, bottom};
    // Only this cell gets narrower. The next column still starts after the full column width, so
    // it stays in line with its heading.
    if (column == 0) cell.right -= m_nStateImageWidth;
    // The inset counts on both sides: a column 100 wide leaves 88 for text, or 96 in column 0 when
    // m_nStateImageWidth is 0.
    const int inset = column == 0 ? 2 : 6;
    bool clipped = false;
    const std::string full = list.ItemText(row, column);
    const std::string text =
        ShortenText(dc, full, static_cast<int>(cell.Width()) - 2 * inset, clipped);
    const winkit::Size extent = dc.GetTextExtent(text);
    int align = 0;
    // Column 0 follows m_nFirstColumnAlign, where a negative value means left. Other columns
    // follow their own format only while the text is whole; a shortened text starts at the left so
    // that its beginning stays in place.
    if (column == 0)
      align = m_nFirstColumnAlign < 0 ? 0 : m_nFirstColumnAlign;
    else if (text == full)
      align = ColumnFormatToTextAlign(FormatOf(list.ColumnFormat(column)));
    const int x = align == winkit::kTaRight    ? cell.right - inset
                  : align == winkit::kTaCenter ? (cell.left + cell.right) / 2
                                               : cell.left + inset;
    // Centres the text, given that y is its bottom edge: a height of 14 in a row from 20 to 40
    // gives 74 / 2 = 37, so it covers 23 to 37.
    const int y = (extent.cy + top + bottom) / 2;
    dc.SetTextAlign(static_cast<uint32_t>(align) | winkit::kTaBottom);
    if (clipped)
      dc.ExtTextOut({x, y}, winkit::kEtoClipped, &cell, text);
    else
      dc.TextOut({x, y}, text);
    left += width;
  }
  if ((state & winkit::ReportList::kFocused) && IsScreenDC(dc)) dc.DrawFocusRect(rowRect);
  if (highlighted) {
    dc.SetTextColor(oldText);
    dc.SetBkColor(oldBack);
  }
  dc.SetTextAlign(oldAlign);
}

// An override that returns 0 stops the sort before anything is moved.
int CListViewEx::PrepareSort(int /*column*/) { return 1; }

int CListViewEx::CompareItems(uint64_t /*data1*/, uint64_t /*data2*/, int /*column*/) { return -1; }

void CListViewEx::SortByColumn(int column) {
  // A sort asked for while another is running is dropped, not queued, since the comparison can
  // serve only one list at a time.
  if (g_sortingList || !PrepareSort(column)) return;
  g_sortingList = this;
  list_->SortItems([column](uint64_t a, uint64_t b) {
    return g_sortingList ? g_sortingList->CompareItems(a, b, column) : 0;
  });
  g_sortingList = nullptr;
  // The focused row may have moved to another index, so it is looked up after the sort and
  // scrolled into view.
  const int focused = GetFocusedItem();
  if (focused >= 0) list_->EnsureVisible(focused);
}

void CListViewEx::DeleteAllItemsAndColumns() {
  list_->DeleteAllItems();
  // Each deletion moves the next column to index 0; the loop ends when there is none left to
  // delete.
  while (list_->DeleteColumn(0)) {}
}

std::string CListViewEx::GetColumnHeading(int column) const { return list_->ColumnText(column); }

int CListViewEx::GetFocusedItem() const {
  // Searches row by row and gives -1 when no row has the focus.
  for (int row = 0; row < list_->ItemCount(); ++row)
    if (list_->ItemState(row, winkit::ReportList::kFocused)) return row;
  return -1;
}

void CListViewEx::SetFocusItem(int index) {
  // Takes the focus from the old row before giving it to the new one, so that two rows never have
  // it at once. Selection is outside the mask and stays as it is.
  const int focused = GetFocusedItem();
  if (focused >= 0 && focused != index)
    list_->SetItemState(focused, 0, winkit::ReportList::kFocused);
  list_->SetItemState(index, winkit::ReportList::kFocused, winkit::ReportList::kFocused);
}

void CListViewEx::SelectItem(int index, bool select) {
  list_->SetItemState(index, select ? winkit::ReportList::kSelected : 0u,
                      winkit::ReportList::kSelected);
}

bool CListViewEx::SetItemState(int index, uint32_t state, uint32_t mask) {
  return list_->SetItemState(index, state, mask);
}

void CListViewEx::SetHeaderText(int column, const std::string& text) {
  list_->SetColumnText(column, text);
}

int CListViewEx::InsertColumn(int position, const CListColumnDesc& column) {
  // A field whose mask flag is missing is ignored, whatever it holds: the column is then
  // left-aligned, 0 wide or without heading.
  const int format = (column.mask & CListColumnDesc::kFormat) ? column.format : kColumnFormatLeft;
  const int width = (column.mask & CListColumnDesc::kWidth) ? column.width : 0;
  const std::string text = (column.mask & CListColumnDesc::kText) ? column.text : std::string();
  const int at = list_->InsertColumn(position, text, ListFormat(format), width);
  HoldRedraw();
  return at;
}

int CListViewEx::InsertItem(const CListItem& item) {
  const std::string text = (item.mask & CListItem::kText) ? item.text : std::string();
  const int row =
      list_->InsertItem(item.item, text, (item.mask & CListItem::kParam) ? item.param : 0);
  // The state goes to the row the list reports back, which need not be the index asked for.
  if (item.mask & CListItem::kState) list_->SetItemState(row, item.state, item.stateMask);
  return row;
}

bool CListViewEx::SetItem(const CListItem& item) {
  // Changes existing rows only; new ones have to come from InsertItem.
  if (item.item < 0 || item.item >= list_->ItemCount()) return false;
  bool done = true;
  if (item.mask & CListItem::kText) done = list_->SetItemText(item.item, item.subItem, item.text);
  // The call stands before "&& done", so each requested part is tried even after an earlier one
  // failed, and the result is true only if all succeeded.
  if (item.mask & CListItem::kParam) done = list_->SetItemData(item.item, item.param) && done;
  if (item.mask & CListItem::kState)
    done = list_->SetItemState(item.item, item.state, item.stateMask) && done;
  return done;
}

void CListViewEx::SetColumnWidth(int column, int width) {
  list_->setColumnWidth(column, width);
  HoldRedraw();
}

void CListViewEx::EnsureVisible(int index) {
  list_->EnsureVisible(index);
  HoldRedraw();
}

void CListViewEx::HoldRedraw() {
  // Called after changes to the list that could leave redraw on, so that a CListRedrawLock still
  // alive keeps it off. Without a lock it does nothing.
  if (m_nRedrawHold > 0) list_->SetRedraw(false);
}

void CListViewEx::SetRedraw(bool on) { list_->SetRedraw(on); }

// Measures with the widget's screen font, so the result does not suit a printer's DC.
int CListViewEx::GetStringWidth(std::string_view text) const {
  return list_->fontMetrics().horizontalAdvance(
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

int CListViewEx::GetNumberColumnWidth(size_t longestDigits) const {
  constexpr size_t kNarrowest = 5;
  // The style's item painting keeps this room on either side of a text before it elides it.
  const int margin = list_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list_) + 1;
  // Sized for at least five digits: a longest number of 3 digits is measured as "99999", one of 8
  // digits as eight nines. The margin is added for both sides.
  return GetStringWidth(std::string(std::max(longestDigits, kNarrowest), '9')) + 2 * margin;
}

// ---- CMrvListView

CMrvListView::CMrvListView() {
  winkit::InstallPrintCommands(*this);
  winkit::ReportList& list = GetListCtrl();
  // The answer is true each time: OnItemChanging can react to a change but cannot refuse it.
  list.onItemChanging = [this](int row, uint32_t oldState, uint32_t newState) {
    OnItemChanging(row, oldState, newState);
    return true;
  };
  // Both filters are needed, as mouse events arrive at the viewport and key presses at the list
  // itself; eventFilter tells them apart by the watched object.
  list.viewport()->installEventFilter(this);
  list.installEventFilter(this);
  // The list's bar moves the shared one here, and SyncSplitterScrollBar connects the other
  // direction. The two do not chase each other, because QScrollBar signals only a value that
  // differs from the current one.
  connect(list.horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (winkit::Splitter* splitter = SharedBarSplitter())
      splitter->SharedScrollBar().setValue(std::clamp(value, splitter->SharedScrollBar().minimum(),
                                                      splitter->SharedScrollBar().maximum()));
  });
}

// The callback holds this and calls virtual methods, so it has to go before the base class and the
// list are taken down.
CMrvListView::~CMrvListView() { GetListCtrl().onItemChanging = nullptr; }

void CMrvListView::OnSelectionChanged(CObject* /*data*/, bool /*selected*/) {}
void CMrvListView::OnFocusChanged(CObject* /*data*/) {}
void CMrvListView::OnItemChanging(int row, uint32_t oldState, uint32_t newState) {
  // Set while the ...ByData methods change the list from code, so that such changes are not
  // reported as if the user had made them.
  if (m_bSelectionEchoSuppressed) return;
  CObject* object = GetRowObject(row);
  // Only gaining the focus is reported, not losing it, while selection is reported both ways. A
  // row going from no state to focused and selected gets OnFocusChanged first, then
  // OnSelectionChanged.
  if ((newState & winkit::ReportList::kFocused) && !(oldState & winkit::ReportList::kFocused))
    OnFocusChanged(object);
  if ((newState ^ oldState) & winkit::ReportList::kSelected)
    OnSelectionChanged(object, (newState & winkit::ReportList::kSelected) != 0);
}

// The returned number is what goes into a row's param; GetRowObject turns it back into the object.
// It stays valid until items_ is cleared.
uint64_t CMrvListView::HoldItemData(CObject* object) { return items_.Add(object); }

void CMrvListView::DeleteAllItemsAndColumns() {
  // Rows go before items_ is cleared, so that no row is left with a number items_ no longer knows.
  CListViewEx::DeleteAllItemsAndColumns();
  items_.Clear();
}

void CMrvListView::DeleteAllRows() {
  // Unlike DeleteAllItemsAndColumns, this keeps the columns, so rows can be filled in again under
  // the same headings.
  GetListCtrl().DeleteAllItems();
  items_.Clear();
}

CObject* CMrvListView::GetRowObject(int row) const {
  return items_.Find(GetListCtrl().ItemData(row));
}

int CMrvListView::FindItemByData(const CObject* object) const {
  const winkit::ReportList& list = GetListCtrl();
  // A null object never matches, even where a row has no object of its own. With duplicates the
  // first row wins.
  for (int row = 0; row < list.ItemCount(); ++row)
    if (object && GetRowObject(row) == object) return row;
  return -1;
}

void CMrvListView::FocusItemByData(const CObject* object) {
  // The former value is put back at the end, so a call made while reports are already suppressed
  // does not switch them on early.
  const int was = m_bSelectionEchoSuppressed;
  m_bSelectionEchoSuppressed = 1;
  const int row = FindItemByData(object);
  if (row >= 0) {
    SetFocusItem(row);
    GetListCtrl().EnsureVisible(row);
  }
  m_bSelectionEchoSuppressed = was;
}

void CMrvListView::SelectItemByData(const CObject* object, bool select) {
  const int was = m_bSelectionEchoSuppressed;
  m_bSelectionEchoSuppressed = 1;
  const int row = FindItemByData(object);
  if (row >= 0) SelectItem(row, select);
  m_bSelectionEchoSuppressed = was;
}

void CMrvListView::SelectItemsByData(const std::vector<CObject*>& objects) {
  m_bSelectionEchoSuppressed = 1;
  winkit::ReportList& list = GetListCtrl();
  // The old selection is cleared first, so the result is exactly the given objects that have a
  // row. Objects not in the list are skipped, and one named twice stays selected, since SelectItem
  // sets the state rather than toggling it.
  for (int row : list.SelectedRows()) SelectItem(row, false);
  for (const CObject* object : objects) {
    const int row = FindItemByData(object);
    if (row >= 0) SelectItem(row, true);
  }
  m_bSelectionEchoSuppressed = 0;
}

winkit::Rect CMrvListView::GetContentsRect() const {
  const winkit::ReportList& list = GetListCtrl();
  if (list.ItemCount() == 0) return {};
  const QRect first = list.RowRect(0);
  const QRect last = list.RowRect(list.ItemCount() - 1);
  const int header = list.isHeaderHidden() ? 0 : list.header()->height();
  // Height is taken from the first row's top to the last row's bottom, so scrolling does not
  // change it. QRect's right and bottom lie on the last pixel, hence the + 1. Ten rows of 20 under
  // a header of 24 give 199 + 1 - 0 + 24 + 3 = 227.
  return {first.left(), 0, first.right() + 1, last.bottom() + 1 - first.top() + header + 3};
}

size_t CMrvListView::GetContentsAsText(std::string& text, bool withHeader) const {
  text.clear();
  const winkit::ReportList& list = GetListCtrl();
  const int rows = list.ItemCount();
  const int columns = list.ColumnCount();
  // Without rows the text stays empty even when the header was asked for.
  if (rows == 0 || columns == 0) return 0;
  winkit::WaitCursor wait;
  // Room for ten bytes a cell up front; the string doubles when it must grow.
  const long long room = static_cast<long long>(rows) * columns * 10;
  text.reserve(static_cast<size_t>(std::min<long long>(room, INT_MAX)));
  if (withHeader)
    for (int column = 0; column < columns; ++column) {
      AppendCell(text, list.ColumnText(column));
      text += column + 1 < columns ? "\t" : "\r\n";
    }
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      AppendCell(text, list.ItemText(row, column));
      // Tabs stand between cells only; every row, the last included, ends with a carriage return
      // and line feed.
      text += column + 1 < columns ? "\t" : "\r\n";
    }
  // Counts characters, not bytes, so it can be smaller than text.size().
  return winkit::Utf8Length(text);
}

bool CMrvListView::RenderText(winkit::Clipboard& clipboard, winkit::Clipboard::Owner owner) const {
  std::string text;
  if (GetContentsAsText(text, true) == 0) return false;
  return clipboard.Set(owner, winkit::kUnicodeTextFormat, std::move(text));
}

bool CMrvListView::CopyView(winkit::Clipboard& clipboard) {
  const winkit::Clipboard::Owner owner = ClipboardOwnerOf(*this);
  if (!clipboard.Open(owner)) return false;
  clipboard.Empty(owner);
  const bool done = RenderText(clipboard, owner);
  // Closed whether or not RenderText succeeded, so that the clipboard does not stay open under
  // this owner.
  clipboard.Close(owner);
  return done;
}

winkit::Splitter* CMrvListView::SharedBarSplitter() const {
  winkit::Splitter* splitter = EnclosingSplitter(*this);
  // Only a splitter with a single column counts; in any other the view keeps its own horizontal
  // bar.
  return splitter && splitter->ColumnCount() == 1 ? splitter : nullptr;
}

void CMrvListView::SyncSplitterScrollBar() {
  winkit::Splitter* splitter = SharedBarSplitter();
  if (!splitter) return;
  QScrollBar& own = *GetListCtrl().horizontalScrollBar();
  QScrollBar& shared = splitter->SharedScrollBar();
  // The range has to be set before the value, because a scroll bar forces its value into the
  // current range.
  shared.setRange(own.minimum(), own.maximum());
  shared.setPageStep(own.pageStep());
  shared.setSingleStep(GetListCtrl().fontMetrics().averageCharWidth());
  shared.setValue(own.value());
  // This runs at every resize. Dropping the earlier connection keeps the handlers from piling up.
  shared.disconnect(this);
  connect(&shared, &QScrollBar::valueChanged, this,
          [this](int value) { GetListCtrl().horizontalScrollBar()->setValue(value); });
  // The list's own bar is hidden but still holds the scroll position; the shared bar works by
  // setting its value.
  GetListCtrl().setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

bool CMrvListView::ScrollSharedBar(bool right, bool page) {
  winkit::Splitter* splitter = SharedBarSplitter();
  // False tells the event filter that nothing was scrolled, so the key goes on to the list.
  if (!splitter || !splitter->SharedScrollBarShown()) return false;
  QScrollBar& shared = splitter->SharedScrollBar();
  shared.triggerAction(
      page ? (right ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub)
           : (right ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub));
  return true;
}

void CMrvListView::resizeEvent(QResizeEvent* event) {
  CListViewEx::resizeEvent(event);
  SyncSplitterScrollBar();
}

// A plain click toggles the row and moves the focus to it, Shift toggles without moving the focus,
// and Ctrl moves the focus without touching the selection. Other rows keep their selection in all
// three cases.
void CMrvListView::OwnSelectionClick(int row, bool ctrl, bool shift) {
  if (row < 0 || row >= GetListCtrl().ItemCount()) return;
  const bool selected = GetListCtrl().ItemState(row, winkit::ReportList::kSelected) != 0;
  if (ctrl) {
    SetFocusItem(row);
    return;
  }
  SelectItem(row, !selected);
  if (!shift) SetFocusItem(row);
}

// Moves the focus without changing the selection, and returns true when the key was used up. An
// empty list or an unknown key gives false, so the list handles the key itself.
bool CMrvListView::OwnSelectionKey(int key, bool ctrl) {
  winkit::ReportList& list = GetListCtrl();
  const int count = list.ItemCount();
  if (count == 0) return false;
  const int focus = GetFocusedItem();
  // Rows a page holds, from the viewport's height.
  const int rowHeight = std::max(1, list.RowRect(0).height());
  const int page = std::max(1, list.viewport()->height() / rowHeight);
  const int top = std::max(0, list.TopRow());
  // The last row in view, held to the last row there is: a viewport of 205 with rows of 20 shows
  // 10, so top row 5 gives bottom row 14.
  const int bottom = std::min(count - 1, top + page - 1);
  int to = focus;
  switch (key) {
    // The first press goes to the edge of the visible page, and only a press made there moves by a
    // page. With rows 5 to 14 in view, Page Down goes to 14 and then to 24, or to the last row if
    // that comes sooner.
    case Qt::Key_PageUp: to = focus == top ? std::max(0, focus - page) : top; break;
    case Qt::Key_PageDown: to = focus == bottom ? std::min(count - 1, focus + page) : bottom; break;
    case Qt::Key_End: to = count - 1; break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_Up: to = focus > 0 ? focus - 1 : focus; break;
    case Qt::Key_Down: to = focus + 1 < count ? focus + 1 : focus; break;
    case Qt::Key_Space:
      if (ctrl || focus < 0) return false;
      // As Ctrl+Space: toggles the focused row, the others keep their state.
      SelectItem(focus, list.ItemState(focus, winkit::ReportList::kSelected) == 0);
      return true;
    default: return false;
  }
  // With no row focused, focus is -1: Down then reaches row 0 by itself, and Up is brought there
  // by this line.
  if (to < 0) to = 0;
  if (to != focus) SetFocusItem(to);
  // Done even when the focus did not move, so a focused row that was scrolled away comes back into
  // view.
  list.EnsureVisible(to);
  return true;
}

bool CMrvListView::eventFilter(QObject* watched, QEvent* event) {
  winkit::ReportList& list = GetListCtrl();
  const QEvent::Type type = event->type();
  // Press, release and double-click are all kept from the list, but only the press acts. Qt sends
  // the second press of a double-click as its own event type, so a double-click toggles the row
  // once.
  if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
       type == QEvent::MouseButtonDblClick) &&
      watched == list.viewport() && !UsesListSelection()) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const int row = list.RowAt(mouse->position().toPoint());
    // Other buttons and clicks beside the rows fall through to the normal handling.
    if (mouse->button() == Qt::LeftButton && row >= 0) {
      // The click is not passed on: the list would select on its own.
      if (type == QEvent::MouseButtonPress)
        OwnSelectionClick(row, (mouse->modifiers() & Qt::ControlModifier) != 0,
                          (mouse->modifiers() & Qt::ShiftModifier) != 0);
      return true;
    }
  }
  if (event->type() == QEvent::KeyPress && watched == &list) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool ctrl = (key->modifiers() & Qt::ControlModifier) != 0;
    // Comes before the UsesListSelection test, so the shared bar gets these keys in both modes.
    // Ctrl scrolls by a page instead of a step.
    if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)
      return ScrollSharedBar(key->key() == Qt::Key_Right, ctrl);
    if (!UsesListSelection()) return OwnSelectionKey(key->key(), ctrl);
  }
  return CListViewEx::eventFilter(watched, event);
}

void CMrvListView::OnInitialUpdate() {
  Refresh();
  // A view without a document has no fonts to take, so owner drawing is not set up from here.
  if (winkit::Document* document = winkit::View::GetDocument())
    UseScreenFonts(document->App().Fonts(), document->App().Metrics());
  CListViewEx::OnInitialUpdate();
}

void CMrvListView::OnUpdate(winkit::View* sender, int64_t hint, winkit::Object* hintObject) {
  // Refills on every update, whatever the hint or sender.
  Refill();
  CListViewEx::OnUpdate(sender, hint, hintObject);
}

void CMrvListView::OnActivateView(bool activate, winkit::View* activated,
                                  winkit::View* deactivated) {
  if (activate) {
    UpdateFrameMenu(*this);
    RefreshSelectorBar();
  }
  CListViewEx::OnActivateView(activate, activated, deactivated);
}

bool CMrvListView::RouteCommand(winkit::Command& command) {
  // The notification is not used up here: it still goes on to the base class after the view has
  // reacted.
  if (command.Id() == kNotifyModified && DependsOnWorkspace()) OnContextChanged();
  if (command.Id() == kCommandCopyView) {
    // Copying as an object is tried first, and the tab-separated text is the fallback. Once a
    // clipboard is found, the command counts as handled even if CopyView fails; without one it
    // goes on to the base class.
    if (CopyViewAsObject(*this)) return true;
    if (winkit::Clipboard* clipboard = ViewerClipboard(*this)) {
      CopyView(*clipboard);
      return true;
    }
  }
  return CListViewEx::RouteCommand(command);
}

// ---- printing

int CMrvListView::GetPrintRowCount() const { return GetListCtrl().ItemCount(); }

bool CMrvListView::HasPrintColumn(int column) const {
  return column >= 0 && column < GetListCtrl().ColumnCount();
}

std::string CMrvListView::GetPrintHeading(int column) const { return GetColumnHeading(column); }

std::string CMrvListView::GetPrintCellText(int row, int column) const {
  return GetListCtrl().ItemText(row, column);
}

int CMrvListView::GetPrintAlignment(int column) const {
  // Column 0 has its alignment stored apart from its format, as in DrawItem. A negative value is
  // no problem for CListPrinter, which takes anything but right and centre as left.
  if (column == 0) return GetFirstColumnAlignment();
  return ColumnFormatToTextAlign(FormatOf(GetListCtrl().ColumnFormat(column)));
}

std::unique_ptr<CListPrintJob> CMrvListView::NewPrintJob(winkit::DC& dc, const winkit::Rect& area) {
  return std::make_unique<CListPrinter>(*this, dc, area);
}

winkit::Rect CMrvListView::PrintFrame(winkit::DC& dc, winkit::PrintInfo& info, bool drawFrame) {
  // Without the view the frame is only laid out for its area, as OnBeginPrinting needs before
  // there are pages; OnPrint passes the view to have it drawn.
  PrintPageFrame(dc, info, drawFrame ? this : nullptr);
  return info.drawRect;
}

bool CMrvListView::OnPreparePrinting(winkit::PrintInfo& info) {
  return CListViewEx::OnPreparePrinting(info);
}

void CMrvListView::OnBeginPrinting(winkit::DC& dc, winkit::PrintInfo& info) {
  CListViewEx::OnBeginPrinting(dc, info);
  m_pPrintJob.reset();
  // The frame comes first because it fixes the area left for the rows; the job is built on that
  // area, and its page count sets maxPage.
  const winkit::Rect area = PrintFrame(dc, info, false);
  info.drawRect = area;
  m_pPrintJob = NewPrintJob(dc, area);
  // An override of NewPrintJob may return null, which counts as no pages; OnPrint then draws only
  // the frame.
  const int pages = m_pPrintJob ? m_pPrintJob->Paginate(m_bPrintInOneBand != 0) : 0;
  info.maxPage = static_cast<uint32_t>(std::max(pages, 0));
  // Keeps the preview's page range from turning upside down: with minPage 3 and 2 pages, maxPage
  // becomes 3.
  if (info.preview && pages > 0 && info.maxPage < info.minPage) info.maxPage = info.minPage;
}

void CMrvListView::OnPrint(winkit::DC& dc, winkit::PrintInfo& info) {
  PrintFrame(dc, info, true);
  // PrintPage ignores a page number outside the paginated range, so such a page shows the frame
  // alone.
  if (m_pPrintJob) m_pPrintJob->PrintPage(static_cast<int>(info.currentPage));
}

void CMrvListView::OnEndPrinting(winkit::DC& dc, winkit::PrintInfo& info) {
  CListViewEx::OnEndPrinting(dc, info);
  // The page layout fits only the DC and area it was made for, so it is not kept for the next run.
  m_pPrintJob.reset();
}

}  // namespace mvshell
