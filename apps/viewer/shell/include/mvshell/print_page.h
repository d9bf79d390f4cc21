// What every printed page frame is made of: the printable page and its frame inside it, in
// logical units, today's date and the page number as the program's texts format them.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "winkit/dc.h"

namespace mvshell {

struct CPrintPageBox {
  winkit::Rect outer;   // the printable page from the window origin
  winkit::Rect inner;   // outer less border on every side
  winkit::Size border;  // a two-hundredth of the vertical resolution, in both directions
};
CPrintPageBox PrintPageBoxOf(const winkit::DC& dc);

// The day of when (now unless given) as the strftime format gives it; "" when it cannot be
// read.
std::string FormatPrintDate(const std::string& format, std::time_t when = std::time(nullptr));
// The page number put in a text with one "%d"; the bare number when the text does not take it.
std::string FormatPageNumber(const std::string& format, uint32_t page);

}  // namespace mvshell
