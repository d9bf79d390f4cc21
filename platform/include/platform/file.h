// Whole-file replacement.
#pragma once

#include <string>

namespace plat {

// Replaces file with content: a temporary file in the same directory renamed over it, so a
// reader never sees a half-written file and a failed write leaves the old file as it was. The
// file keeps its mode (0644 when new). False on any failure; the temporary file is removed then.
bool WriteFileAtomically(const std::string& file, const std::string& content);

}  // namespace plat
