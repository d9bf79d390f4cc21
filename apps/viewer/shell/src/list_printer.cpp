/*
 * Splits a list over printed pages and draws one page at a time. Paginate measures the rows and
 * columns against the print area and stores row ranges, column bands, column positions and row
 * offsets; PrintPage only reads these, so Paginate has to run first. Columns that do not fit side
 * by side continue in further bands, and the pages go through all bands of one row range before
 * the next range starts.
 */
#include "mvshell/list_printer.h"

#include <algorithm>
#include <cstdint>

#include "winkit/cursors.h"

namespace mvshell {

namespace {

// Out-of-range values stop at the int limits instead of wrapping round.
int Narrow(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

int AlignmentOf(int alignment) {
  if (alignment == winkit::kTaRight || alignment == winkit::kTaCenter) return alignment;
  return winkit::kTaLeft;
}

int TextXOf(const CListPrinter::Column& column) {
  switch (column.alignment) {
    case winkit::kTaRight: return column.x + column.width;
    case winkit::kTaCenter: return column.x + column.width / 2;
    default: return column.x;
  }
}

}  // namespace

CListPrinter::CListPrinter(const CListPrintSource& list, winkit::DC& dc, const winkit::Rect& area)
    : list_(list), dc_(dc), area_(area) {}

void CListPrinter::SetLineHeight(int height) {
  // Text is drawn bottom-aligned, so the offset from a cell's top to its text point is the full
  // line height.
  headerHeight_ = headerTextOffset_ = rowHeight_ = rowTextOffset_ = height;
  alignFlags_ = winkit::kTaBottom;
}

void CListPrinter::SetTextShifts(int header, int row) {
  headerShift_ = header;
  rowShift_ = row;
}

int CListPrinter::NeededWidth(int column, int overhang) const {
  // Reads the heading and every cell of the column, so the cost grows with the row count.
  int64_t widest = dc_.GetTextExtent(list_.GetPrintHeading(column)).cx - int64_t{overhang};
  const int rows = list_.GetPrintRowCount();
  for (int row = 0; row < rows; ++row) {
    widest = std::max<int64_t>(
        widest, dc_.GetTextExtent(list_.GetPrintCellText(row, column)).cx - int64_t{overhang});
  }
  return Narrow(widest);
}

int CListPrinter::Paginate(bool oneBand) {
  winkit::WaitCursor wait;
  rowPages_.clear();
  bands_.clear();
  columns_.clear();
  rowOffsets_.clear();
  rowsPerPage_ = 0;
  const int rows = list_.GetPrintRowCount();
  if (rows <= 0) return 0;
  const winkit::TextMetrics metrics = dc_.GetTextMetrics();
  SetLineHeight(metrics.height + metrics.externalLeading);
  const int64_t height = area_.Height();
  // The area must hold the heading and at least one row. This also keeps rowsPerPage_ at 1 or
  // more, without which the loop below would not advance and PrintPage would divide by zero.
  if (rowHeight_ <= 0 || height < int64_t{headerHeight_} + rowHeight_) return 0;

  rowsPerPage_ = Narrow((height - headerHeight_) / rowHeight_);
  // With height 100 and lines of 10, nine rows fit under the heading, and 20 rows give the ranges
  // 0-9, 9-18 and 18-20, each end exclusive.
  for (int64_t first = 0; first < rows; first += rowsPerPage_)
    rowPages_.push_back({Narrow(first), Narrow(std::min<int64_t>(first + rowsPerPage_, rows))});
  // Only as many offsets as a page can use.
  const int offsets = std::min(rowsPerPage_, rows);
  rowOffsets_.reserve(static_cast<std::size_t>(offsets));
  for (int i = 0; i < offsets; ++i)
    rowOffsets_.push_back(Narrow(headerHeight_ + int64_t{i} * rowHeight_));

  const int width = Narrow(area_.Width());
  const int gap = metrics.maxCharWidth;
  int64_t free = width;
  int bandStart = 0;
  const auto closeBand = [&](int end) {
    bands_.push_back({bandStart, end});
    bandStart = end;
    free = width;
  };
  // j moves on only when a column is placed. One that did not fit is measured again in an empty
  // band, where free equals width, so one of the other branches takes it and the loop cannot
  // stall.
  for (int j = 0; list_.HasPrintColumn(j);) {
    const int needed = NeededWidth(j, metrics.overhang);
    Column column;
    column.alignment = AlignmentOf(list_.GetPrintAlignment(j));
    column.x = Narrow(width - free);
    column.width = needed;
    bool placed = true;
    bool endsBand = false;
    if (free >= int64_t{needed} + gap) {
      free -= int64_t{needed} + gap;
    } else if (oneBand) {
      // With one band, the first column that does not fit together with its gap takes what room is
      // left, is clipped if that is too little, and ends the layout; later columns are not
      // printed.
      column.width = Narrow(free);
      column.clipped = free < needed;
      endsBand = true;
    } else if (free >= needed) {
      // Fits without the gap after it, so nothing can follow in this band.
      endsBand = true;
    } else if (free < width) {
      // Tried again at the start of a new band.
      placed = false;
      closeBand(j);
    } else {
      // Wider than the whole area: it gets a band of its own, cut at the area's width.
      column.x = 0;
      column.width = width;
      column.clipped = true;
      endsBand = true;
    }
    if (!placed) continue;
    column.textX = TextXOf(column);
    columns_.push_back(column);
    ++j;
    if (endsBand) {
      closeBand(j);
      if (oneBand) break;
    }
  }
  if (bandStart < static_cast<int>(columns_.size())) closeBand(static_cast<int>(columns_.size()));
  return GetPageCount();
}

void CListPrinter::PrintPage(int page) {
  const int pages = GetPageCount();
  if (pages == 0 || page < 1 || page > pages) return;
  const int bandCount = static_cast<int>(bands_.size());
  // With two bands, page 4 gives 3 / 2 = row range 1 and 3 % 2 = band 1, the second of each.
  const Range& rows = rowPages_[static_cast<std::size_t>((page - 1) / bandCount)];
  const Range& band = bands_[static_cast<std::size_t>((page - 1) % bandCount)];
  const int left = area_.left;
  const int top = area_.top;
  const uint32_t oldAlign = dc_.SetTextAlign(alignFlags_);
  const auto draw = [&](const Column& column, int cellTop, int textOffset, int cellHeight,
                        const std::string& text) {
    const winkit::Point at{left + column.textX, cellTop + textOffset};
    if (!column.clipped) {
      dc_.TextOut(at, text);
      return;
    }
    const winkit::Rect clip{left + column.x, cellTop, left + column.x + column.width,
                            cellTop + cellHeight};
    dc_.ExtTextOut(at, winkit::kEtoClipped, &clip, text);
  };
  for (int j = band.first; j < band.end; ++j) {
    const Column& column = columns_[static_cast<std::size_t>(j)];
    dc_.SetTextAlign(alignFlags_ | static_cast<uint32_t>(column.alignment));
    draw(column, top, headerTextOffset_ - headerShift_, headerHeight_, list_.GetPrintHeading(j));
    for (int r = rows.first; r < rows.end; ++r) {
      // Row ranges start at multiples of rowsPerPage_, so the remainder is the row's place on its
      // page.
      const int rowTop = top + rowOffsets_[static_cast<std::size_t>(r % rowsPerPage_)];
      draw(column, rowTop, rowTextOffset_ + rowShift_, rowHeight_, list_.GetPrintCellText(r, j));
    }
  }
  dc_.SetTextAlign(oldAlign);
}

}  // namespace mvshell
