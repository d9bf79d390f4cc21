/*
 * Builds a list's columns and cells in memory, then puts them into the list view in two passes:
 * columns first, then cells. FillListWithRows drives this: it holds redraw, empties the list,
 * makes one CListColumnInfo per column and hands them to a CListColumnBatch. Column 0 must come
 * before the others, because its cells create the rows that the other columns only fill in.
 * CListRedrawLock keeps its count in the list, so nested locks share it and the last one to go
 * turns redraw on.
 */
#include "mvshell/list_fill.h"

namespace mvshell {

CListColumnInfo::CListColumnInfo(const CListColumnDesc& column, int rowCount)
    : m_column(column), m_cells(static_cast<size_t>(std::max(rowCount, 0))) {
  // MeasuredWidth reads the text without looking at the mask, so a text not flagged as set is
  // emptied here.
  if (!(m_column.mask & CListColumnDesc::kText)) m_column.text.clear();
  // A cell that is never set still names its own row.
  for (size_t row = 0; row < m_cells.size(); ++row) m_cells[row].item = static_cast<int>(row);
}

bool CListColumnInfo::SetCell(const CListItem& cell) {
  if (cell.item < 0 || cell.item >= GetRowCount()) return false;
  CListItem& to = m_cells[static_cast<size_t>(cell.item)];
  to = cell;
  if (!(cell.mask & CListItem::kText)) to.text.clear();
  return true;
}

int CListColumnInfo::MeasuredWidth(const CListViewEx& list) const {
  const CListItem* longest = nullptr;
  size_t longestLength = 0;
  for (const CListItem& cell : m_cells) {
    const size_t length = winkit::Utf8Length(cell.text);
    if (!longest || length > longestLength) {
      longest = &cell;
      longestLength = length;
    }
  }
  const size_t headerLength = winkit::Utf8Length(m_column.text);
  // The longest cell sets the width only when it beats the heading by more than three characters:
  // with a heading of 4, a cell of 7 still leaves heading plus "WW" as the sample, a cell of 8
  // replaces it.
  const std::string sample =
      longest && longestLength > headerLength + 3 ? longest->text : m_column.text + "WW";
  const int measured = list.GetStringWidth(sample);
  return measured + measured / 10;
}

int CListColumnInfo::InsertInto(CListViewEx& list, int position) {
  if (position < 0) position = m_column.subItem;
  CListColumnDesc shown = m_column;
  int width = m_column.width;
  // Widths -1 and -2 ask for measuring. A sample 100 wide gives 110 with its tenth added, then 125
  // below; a fixed 80 becomes 95.
  if ((m_column.mask & CListColumnDesc::kWidth) && (width == -1 || width == -2))
    width = MeasuredWidth(list);
  shown.mask |= CListColumnDesc::kWidth;
  shown.width = width + 15;
  m_column.subItem = position;
  return list.InsertColumn(position, shown);
}

CListColumnInfo& CListColumnBatch::Add(std::unique_ptr<CListColumnInfo> column) {
  m_columns.push_back(std::move(column));
  return *m_columns.back();
}

void CListColumnBatch::InsertColumns(CListViewEx& list) {
  for (const auto& column : m_columns) {
    column->InsertInto(list, column->GetColumn().subItem);
    const CListColumnDesc& desc = column->GetColumn();
    if (desc.subItem == 0 && (desc.mask & CListColumnDesc::kFormat))
      list.SetFirstColumnAlignment(ColumnFormatToTextAlign(desc.format));
  }
}

void CListColumnBatch::InsertCells(CListViewEx& list) {
  for (const auto& column : m_columns) {
    const int subItem = column->GetColumn().subItem;
    for (int row = 0; row < column->GetRowCount(); ++row) {
      CListItem& cell = column->Cell(row);
      cell.subItem = subItem;
      // InsertItem makes the row; SetItem fails on a row that does not exist yet.
      if (subItem == 0)
        list.InsertItem(cell);
      else
        list.SetItem(cell);
    }
  }
}

CListRedrawLock::CListRedrawLock(QWidget* window) : m_pList(dynamic_cast<CListViewEx*>(window)) {
  if (!m_pList) return;
  int& hold = m_pList->RedrawHold();
  if (hold < 0) hold = 0;
  if (hold == 0) m_pList->SetRedraw(false);
  ++hold;
}

CListRedrawLock::~CListRedrawLock() {
  if (!m_pList) return;
  int& hold = m_pList->RedrawHold();
  --hold;
  if (hold <= 0) m_pList->SetRedraw(true);
}

void FillListWithRows(CMrvListView& list, const std::vector<CListColumnDesc>& columns,
                      const std::vector<std::vector<std::string>>& rows,
                      const std::vector<CObject*>& data) {
  CListRedrawLock lock(&list);
  list.DeleteAllItemsAndColumns();
  if (columns.empty()) return;
  CListColumnBatch batch;
  for (size_t c = 0; c < columns.size(); ++c) {
    CListColumnDesc desc = columns[c];
    desc.mask |= CListColumnDesc::kSubItem;
    desc.subItem = static_cast<int>(c);
    auto info = std::make_unique<CListColumnInfo>(desc, static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
      CListItem cell;
      cell.mask = CListItem::kText;
      cell.item = static_cast<int>(r);
      // A row with fewer texts than columns gets empty cells for the rest.
      if (c < rows[r].size()) cell.text = rows[r][c];
      if (c == 0 && r < data.size() && data[r]) {
        cell.mask |= CListItem::kParam;
        cell.param = list.HoldItemData(data[r]);
      }
      info->SetCell(cell);
    }
    batch.Add(std::move(info));
  }
  batch.InsertColumns(list);
  batch.InsertCells(list);
}

}  // namespace mvshell
