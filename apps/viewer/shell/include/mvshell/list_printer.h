// Tables printed as text: the rows are cut into row pages that fit the page height and the
// columns into bands that fit its width; a printed page is one band of one row page, drawn in
// device units inside the usable area of the page frame (CViewContext::PrintPageFrame).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "winkit/dc.h"

namespace mvshell {

// What the printer reads of a table.
class CListPrintSource {
 public:
  virtual ~CListPrintSource() = default;
  virtual int GetPrintRowCount() const = 0;
  // False past the last column.
  virtual bool HasPrintColumn(int column) const = 0;
  virtual std::string GetPrintHeading(int column) const = 0;
  virtual std::string GetPrintCellText(int row, int column) const = 0;
  // Text alignment of the column: 2 right, 6 centre; anything else (-1 for an unset first
  // column) prints left-aligned.
  virtual int GetPrintAlignment(int column) const = 0;
};

// A table's print job: cuts the table into pages once, then prints them (pages from 1).
class CListPrintJob {
 public:
  virtual ~CListPrintJob() = default;
  // The number of pages; 0 when nothing can be printed.
  virtual int Paginate(bool oneBand) = 0;
  virtual void PrintPage(int page) = 0;
};

class CListPrinter : public CListPrintJob {
 public:
  // One printed column: its text alignment (0, 2, 6), place and width from the area's left, the
  // x of its text (left edge, right edge or middle) and whether its text is clipped to it.
  struct Column {
    int alignment = 0;
    int x = 0;
    int width = 0;
    int textX = 0;
    bool clipped = false;
  };
  // Rows or columns from first to one past the last.
  struct Range {
    int first = 0;
    int end = 0;
  };

  CListPrinter(const CListPrintSource& list, winkit::DC& dc, const winkit::Rect& area);

  // Cuts the table; the number of pages (row pages x bands), 0 when there are no rows or the
  // area is lower than a heading and one row. With oneBand, the columns that do not fit are
  // dropped and the last one shown takes the rest of the width, clipped when needed.
  int Paginate(bool oneBand) override;
  // Prints page (from 1) of the last pagination; nothing for a page outside it.
  void PrintPage(int page) override;
  // Heading and row height and their text offsets (text bottom below their tops).
  void SetLineHeight(int height);
  // Moves the heading texts up by header and the cell texts down by row (kept across
  // pagination).
  void SetTextShifts(int header, int row);

  int GetPageCount() const { return static_cast<int>(rowPages_.size() * bands_.size()); }
  int GetRowsPerPage() const { return rowsPerPage_; }
  int GetHeaderHeight() const { return headerHeight_; }
  int GetRowHeight() const { return rowHeight_; }
  const winkit::Rect& GetArea() const { return area_; }
  const std::vector<Column>& GetColumns() const { return columns_; }
  const std::vector<Range>& GetBands() const { return bands_; }
  const std::vector<Range>& GetRowPages() const { return rowPages_; }

 private:
  // Widest text of the column (heading and cells) less the font's overhang.
  int NeededWidth(int column, int overhang) const;

  const CListPrintSource& list_;
  winkit::DC& dc_;
  winkit::Rect area_;
  std::vector<Column> columns_;  // by list column
  std::vector<Range> bands_;
  std::vector<Range> rowPages_;
  uint32_t alignFlags_ = winkit::kTaBottom;
  int headerHeight_ = 0;
  int headerTextOffset_ = 0;
  int rowHeight_ = 0;
  int rowTextOffset_ = 0;
  int rowsPerPage_ = 0;
  int headerShift_ = 0;
  int rowShift_ = 0;
  std::vector<int> rowOffsets_;  // of each row of a page from the area's top
};

}  // namespace mvshell
