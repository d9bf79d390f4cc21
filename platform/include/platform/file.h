// Whole-file replacement.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// Replaces file with content as a whole: the content goes to a temporary file of a unique name in
// the same folder, which is renamed over the file, so that a reader never sees a half-written
// file, two writers of one file never share a temporary, and a failed write leaves the old file
// as it was. The result gets the mode any new file would (0666 less the umask). False on any
// failure (a write, the close or the rename), with errno saying why; the temporary is removed
// then. For what a later run can make again: caches, dependency files.
bool ReplaceFile(const std::string& file, std::string_view content);

// The same for what the user keeps (settings, projects, results): the content is flushed to the
// disk before the rename, so that a crash leaves the old file or the new one, and the file keeps
// its mode (0644 when new).
bool WriteFileAtomically(const std::string& file, const std::string& content);

}  // namespace plat
