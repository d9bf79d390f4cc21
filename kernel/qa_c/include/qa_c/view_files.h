// View tables that a language library writes into its data directory, with the run's header
// lines, through the engine's table writer: every text quoted as the readers expect, and a
// failed write leaving no half-written file.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include <vql/view_table.h>

namespace qa_c {

// A table with DATE now, APPLICATION, CONFIG when one is given (null or empty for none) and a
// TITLE line "<title> <application>" when title is given; columns are {name, type} pairs.
plat::audit::ViewTable NewViewFor(
    const char* applicationDir, const char* configuration, const char* title,
    std::initializer_list<std::pair<const char*, const char*>> columns);
// The columns of a graph view: nodes with their place and the node each one leads to (0 for none).
std::initializer_list<std::pair<const char*, const char*>> GraphViewColumns();
// Writes <dataDir>/<fileName>, the header from the table, the rows from the callback; a file
// that cannot be written is reported as "<catalogue>:OpenFileError" with its path. False then.
bool WriteViewRowsIn(const char* catalogue, const char* dataDir, const char* fileName,
                     const plat::audit::ViewTable& header,
                     const std::function<void(plat::audit::ViewTableWriter&)>& rows);

}  // namespace qa_c
