/*
 * Implements a list view whose rows stand for map objects, with sortable columns, row copying and
 * its own mouse and key handling. Row data holds a key into rows_, through which sorting,
 * selection and lookup reach the objects. For a left press or a key, the event filter lets the
 * list react first and then collects the selection, so the click hook sees the new state. Columns
 * come from m_columnTitles at the initial update, and rows are not sorted until m_pCompare is set.
 */
#include "cover/kvt_list_view.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>

#include "cover/app.h"
#include "cover/helpers.h"
#include "cover/rex_doc.h"
#include "cover/test_drag.h"
#include "mvdata/project.h"
#include "nubbase/strings.h"
#include "winkit/command.h"

WINKIT_IMPLEMENT_DYNAMIC(CKvtListView, CListViewEx)

namespace {

constexpr int kDefaultColumnWidth = 100;

winkit::ReportList::Format FormatOf(int32_t format) {
  // Only the low two bits count: 5 & 3 = 1 means right, while 0 and 3 both mean left.
  switch (format & 3) {
    case 1: return winkit::ReportList::kRight;
    case 2: return winkit::ReportList::kCenter;
    default: return winkit::ReportList::kLeft;
  }
}

}  // namespace

std::string PercentText(double value) {
  char buffer[64];
  return FormatFloat(static_cast<float>(value), buffer, sizeof buffer, "%.2f %%");
}

int CompareFigures(double a, double b) { return a == b ? 0 : (a > b ? 1 : -1); }
// A marker is two spaces and two signs, so four characters go: "Name  =>" becomes "Name". The
// minimum keeps the subtraction from wrapping when the title is just the two signs.
std::string WithoutSortMarker(std::string title) {
  const auto endsWith = [&title](std::string_view marker) {
    return title.size() >= marker.size() &&
           title.compare(title.size() - marker.size(), marker.size(), marker) == 0;
  };
  if (endsWith("<=") || endsWith("=>"))
    title.erase(title.size() - std::min<size_t>(4, title.size()));
  return title;
}

// Columns are zero-based here, and a negative previous means that none was marked. The old marker
// is stripped before the new one is added, so repeated sorts do not pile up markers.
void MarkSortColumn(mvshell::CListViewEx& view, int previous, int column, int direction) {
  if (previous >= 0 && previous != column)
    view.SetHeaderText(previous, WithoutSortMarker(view.GetColumnHeading(previous)));
  view.SetHeaderText(column, WithoutSortMarker(view.GetColumnHeading(column)) +
                                 (direction == 1 ? "  =>" : "  <="));
}

CKvtListView::CKvtListView() {
  doDragDrop = [this](const winkit::ClipboardFormats& data, int allowed) {
    return GetDocument() ? RunDesktopDrag(*this, GetDocument()->App(), data, allowed) : kDropNone;
  };
  GetListCtrl().SetColumnClick([this](int column) { OnHeaderClick(column); });
  OnCommand(kCmdUpdateWithSelection,
            [this](winkit::Command&) { m_bUpdateWithSelection = !m_bUpdateWithSelection; });
  winkit::CommandTarget::OnUpdate(kCmdUpdateWithSelection, [this](winkit::CmdUI& ui) {
    ui.SetCheck(m_bUpdateWithSelection ? 1 : 0);
  });
  OnCommand(kCmdHelp, [this](winkit::Command&) {
    if (CCvwkHost* host = Host()) host->ShowHelp(HelpHitTest());
  });
}

CKvtListView::~CKvtListView() = default;

// Null when there is no document or it is of another type, so callers test the result.
CCvwkHost* CKvtListView::Host() const {
  const auto* document = dynamic_cast<const CCvwkDocument*>(GetDocument());
  return document ? document->Host() : nullptr;
}

const CKvtMsg* CKvtListView::MessageOf(const winkit::Object* hintObject) {
  const auto* carried = dynamic_cast<const CKvtHint*>(hintObject);
  return carried ? &carried->message : nullptr;
}

// A message sent by this view is ignored, so its own selection does not come back to it. Null
// means there is nothing to follow.
CMvMapObject* CKvtListView::ObjectToFollow(const CKvtMsg* message) const {
  if (!m_bUpdateWithSelection || !message || message->sender == this || message->objects.empty())
    return nullptr;
  return message->objects.front();
}

bool CKvtListView::IsProject(const CMvMapObject* object) const {
  const CCvwkHost* host = Host();
  return object && host && object == host->GetProject();
}

bool CKvtListView::HasMcdc() const {
  const CCvwkHost* host = Host();
  return ProjectHasMcdc(host ? host->GetProject() : nullptr);
}

void CKvtListView::OnInitialUpdate() {
  winkit::ReportList& list = GetListCtrl();
  // The width and format lists may be shorter than the titles; a column beyond their end gets
  // width 100 and left alignment.
  for (size_t i = 0; i < m_columnTitles.size(); ++i) {
    const int width = i < m_columnWidths.size() ? m_columnWidths[i] : kDefaultColumnWidth;
    const winkit::ReportList::Format format =
        i < m_columnFormats.size() ? FormatOf(m_columnFormats[i]) : winkit::ReportList::kLeft;
    list.InsertColumn(static_cast<int>(i), nub::ToUtf8(LoadCoverText(m_columnTitles[i])), format,
                      width);
  }
  m_nColumns = static_cast<int>(m_columnTitles.size());
  m_nSortColumn = 0;
  // The base class runs last, when the columns are already in place.
  CListViewEx::OnInitialUpdate();
}

// m_nSortColumn is one-based. A first click on column 2 sorts it and stores 3; a second click
// finds 2 + 1 == 3 and reverses the direction.
void CKvtListView::OnHeaderClick(int column) {
  if (m_pCompare) Sort(column, column + 1 == m_nSortColumn);
}

// Repeats the last sort in its present direction, for use after the rows change. With no sorted
// column yet (0), the first column is taken.
void CKvtListView::Resort() {
  if (m_nSortColumn < 0 || m_nColumns == 0) return;
  Sort(m_nSortColumn == 0 ? 0 : m_nSortColumn - 1, false);
}

int CKvtListView::GetSortDirection(int column) const {
  return column >= 0 && static_cast<size_t>(column) < m_sortDirections.size()
             ? m_sortDirections[static_cast<size_t>(column)]
             : 0;
}

void CKvtListView::Sort(int column, bool toggle) {
  if (column < 0 || column >= m_nColumns) return;
  // A column not sorted before starts with 1; one sorted earlier resumes its stored direction.
  int direction = GetSortDirection(column) == 0 ? 1 : GetSortDirection(column);
  if (toggle) direction = -direction;
  MarkSortColumn(*this, m_nSortColumn - 1, column, direction);
  if (m_sortDirections.size() <= static_cast<size_t>(column))
    m_sortDirections.resize(static_cast<size_t>(column) + 1, 0);
  m_sortDirections[static_cast<size_t>(column)] = static_cast<int16_t>(direction);
  m_nSortColumn = column + 1;
  // Must be set before SortByColumn, because CompareItems hands it to the compare function.
  sortDirection_ = direction;
  if (m_pCompare) SortByColumn(column);
}

// The direction is passed on and not applied here, so m_pCompare has to take it into account.
// Without a compare function all rows count as equal.
int CKvtListView::CompareItems(uint64_t data1, uint64_t data2, int column) {
  return m_pCompare
             ? m_pCompare(*this, rows_.Find(data1), rows_.Find(data2), column, sortDirection_)
             : 0;
}

// A row without an object gets 0 as its data.
int CKvtListView::InsertObjectRow(int row, const std::string& text, CMvMapObject* object) {
  return GetListCtrl().InsertItem(row, text, object ? rows_.Add(object) : 0);
}

CMvMapObject* CKvtListView::RowObject(int row) const {
  return rows_.Find(GetListCtrl().ItemData(row));
}

// The selection lists are emptied too, since they would otherwise still name rows and objects that
// are gone.
void CKvtListView::DeleteAllRows() {
  GetListCtrl().DeleteAllItems();
  rows_.Clear();
  m_selectedRows.clear();
  m_selectedObjects.clear();
}

// A row without an object goes into m_selectedRows only, so the two lists can differ in length and
// must not be paired by index.
void CKvtListView::CollectSelection() {
  m_selectedRows.clear();
  m_selectedObjects.clear();
  const winkit::ReportList& list = GetListCtrl();
  for (int row = 0; row < list.ItemCount(); ++row) {
    if (list.ItemState(row, winkit::ReportList::kSelected) == 0) continue;
    m_selectedRows.push_back(row);
    if (CMvMapObject* object = RowObject(row)) m_selectedObjects.push_back(object);
  }
}

// Cells are separated by tabs and each row ends with CR LF, the last one included.
void CKvtListView::CopySelectedRows(std::string& text) const {
  text.clear();
  const winkit::ReportList& list = GetListCtrl();
  const int columns = list.ColumnCount();
  for (int row : list.SelectedRows()) {
    for (int column = 0; column < columns; ++column) {
      text += list.ItemText(row, column);
      text += column + 1 < columns ? "\t" : "\r\n";
    }
  }
}

bool CKvtListView::HitsRowLabel(int row, QPoint at) const {
  if (row < 0) return false;
  const QRect r = GetListCtrl().RowRect(row);
  // QRect's right and bottom are the last pixels inside, while these bounds exclude their end,
  // hence the + 1.
  const winkit::Rect bounds{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
  const RowGeometry geometry = GetRowGeometry(row, bounds);
  // The state image lies left of the icon and the label, from the row's left edge.
  return at.x() >= bounds.left && at.x() < geometry.label.right && at.y() >= bounds.top &&
         at.y() < bounds.bottom;
}

// sendEvent brings the same event back into eventFilter, and passing_ lets that second pass go
// straight to the base class instead of recursing. The true result tells Qt that the event has
// been delivered and must not be handled again.
bool CKvtListView::HandleByList(QObject* watched, QEvent* event) {
  passing_ = true;
  QCoreApplication::sendEvent(watched, event);
  passing_ = false;
  return true;
}

bool CKvtListView::eventFilter(QObject* watched, QEvent* event) {
  winkit::ReportList& list = GetListCtrl();
  if (!passing_) {
    if (watched == list.viewport() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      // While busy, the press is swallowed, so neither the list nor the selection changes.
      if (IsBusy()) return true;
      const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
      HandleByList(watched, event);
      CollectSelection();
      const int row = list.RowAt(at);
      if (HitsRowLabel(row, at)) OnItemClicked(row);
      return true;
    }
    if (watched == list.viewport() && event->type() == QEvent::MouseButtonDblClick) {
      const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
      const int row = list.RowAt(at);
      // Unlike for a press, the hook runs before the list handles the event.
      if (HitsRowLabel(row, at)) OnItemDoubleClicked(row);
      return HandleByList(watched, event);
    }
    if (watched == &list && event->type() == QEvent::KeyPress) {
      if (IsBusy()) return true;
      HandleByList(watched, event);
      CollectSelection();
      return true;
    }
    // Focus is only observed; the event still goes on to the base class and the list.
    if (watched == &list && event->type() == QEvent::FocusIn) OnFocusGained();
  }
  return CListViewEx::eventFilter(watched, event);
}
