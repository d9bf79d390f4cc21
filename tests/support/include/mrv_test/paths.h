// Where a test finds the build and the sources. The test programs name them through
// MRV_INSTALL_DIR, MRV_SOURCE_DIR, MRV_TEST_SOURCE_DIR and their own data macros, which expand to
// these calls with paths relative to the two roots: a compile's command line is then the same in
// every clone, and the compiler cache serves them all. Only this library's one generated source
// holds the clone's absolute paths.
#pragma once

namespace mrv::test {

// The installation tree (the build folder).
const char* InstallDir();
// The repository.
const char* SourceDir();
// relative (to the repository, or to the build folder) made absolute; the text lives as long as
// the process.
const char* SourcePath(const char* relative);
const char* BuildPath(const char* relative);

}  // namespace mrv::test
