// Filling a report list column by column: each column with its header and the cell of every
// row (CListColumnInfo), all columns then all cells inserted in one pass (CListColumnBatch),
// with the list's redrawing held off for the whole fill (CListRedrawLock, which nests).
#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "mvshell/list_view.h"

namespace mvshell {

class CListColumnInfo {
 public:
  CListColumnInfo(const CListColumnDesc& column, int rowCount);

  // Copies the cell into the row its item index names; false for a row outside the column.
  bool SetCell(const CListItem& cell);
  // Inserts the column at position (-1: at its own subitem index). A width of -1 or -2 is
  // measured from the longest cell or the header; the list gets 15 more than the width.
  int InsertInto(CListViewEx& list, int position = -1);
  // The width a measured column takes before the 15 the list adds: a tenth more than its longest
  // cell, or than its header and two letters when no cell is more than three characters longer.
  int MeasuredWidth(const CListViewEx& list) const;

  const CListColumnDesc& GetColumn() const { return m_column; }
  int GetRowCount() const { return static_cast<int>(m_cells.size()); }
  const CListItem& GetCell(int row) const { return m_cells[static_cast<size_t>(row)]; }
  CListItem& Cell(int row) { return m_cells[static_cast<size_t>(row)]; }

 private:
  CListColumnDesc m_column;
  std::vector<CListItem> m_cells;
};

class CListColumnBatch {
 public:
  CListColumnInfo& Add(std::unique_ptr<CListColumnInfo> column);
  int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
  CListColumnInfo& GetColumn(int index) const { return *m_columns[static_cast<size_t>(index)]; }

  // Each column at its subitem index; column 0's format sets the first column alignment.
  void InsertColumns(CListViewEx& list);
  // Each column's cells in row order: the column at position 0 inserts the rows, the others set
  // their cells in them (a column before it finds no rows).
  void InsertCells(CListViewEx& list);

 private:
  std::vector<std::unique_ptr<CListColumnInfo>> m_columns;
};

// Replaces the list's columns and rows: the columns as given, then one row per text row (a
// missing cell is empty, cells past the columns are dropped), row r holding data[r] when given.
void FillListWithRows(CMrvListView& list, const std::vector<CListColumnDesc>& columns,
                      const std::vector<std::vector<std::string>>& rows,
                      const std::vector<CObject*>& data = {});

class CListRedrawLock {
 public:
  explicit CListRedrawLock(QWidget* window);
  ~CListRedrawLock();
  CListRedrawLock(const CListRedrawLock&) = delete;
  CListRedrawLock& operator=(const CListRedrawLock&) = delete;

 private:
  CListViewEx* m_pList;
};

}  // namespace mvshell
