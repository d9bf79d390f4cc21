// Temporary files: the one place that names and creates them.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// The folder for temporary files: $TMPDIR when set and not empty, else /tmp.
std::string TempDir();

// A new, empty file named prefix followed by six characters nobody can foresee (mkstemp), open
// for reading and writing by its owner only. prefix holds the folder: TempDir() + "/x" for a
// scratch file, "<file>." for a file to be renamed over <file>.
struct TempFile {
  int fd = -1;       // -1 when the file could not be made (errno says why)
  std::string path;  // the name made (empty on failure)
};
TempFile MakeTempFile(std::string_view prefix);

// A new, empty directory named as MakeTempFile names files (mkdtemp), open to its owner only
// (0700); empty on failure (errno says why).
std::string MakeTempDirectory(std::string_view prefix);

}  // namespace plat
