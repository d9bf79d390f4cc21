// The view tables the contexts write into the data directory.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include <vql/view_table.h>

namespace qa_c {

// A table with the run's header lines (DATE now, APPLICATION, CONFIG when the run has one) and
// a TITLE line when title is given; columns are {name, type} pairs.
plat::audit::ViewTable NewView(const char* title,
                               std::initializer_list<std::pair<const char*, const char*>> columns);
// A graph view: nodes with their place and the node each one leads to (0 for none).
plat::audit::ViewTable NewGraphView(const char* title);
inline plat::audit::ViewCell ViewText(const char* text) {
  return {text != nullptr ? text : "", true};
}
inline plat::audit::ViewCell ViewNumber(long value) { return {std::to_string(value), false}; }
// Writes the table under that name into the data directory; a file that cannot be written is
// reported as "audit_c:OpenFileError" with its path and the run goes on.
bool WriteView(const char* fileName, const plat::audit::ViewTable& table);
// The same for a large view whose rows are not held as cells: the header and columns come from
// the table, the rows from the callback, which writes them through the writer.
bool WriteViewRows(const char* fileName, const plat::audit::ViewTable& header,
                   const std::function<void(plat::audit::ViewTableWriter&)>& rows);

}  // namespace qa_c
