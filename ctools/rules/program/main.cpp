#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/large_pages.h"

#include "ccrules/program.h"

namespace {

// Whether a line of the list asks to reuse its caches (-cacheon with -noupdate). Such a run
// loads checked caches into a model that grows to its end, and is fastest with its heap reserved
// for large pages at once; any other run starts again with glibc's large pages, which give
// memory back as it is freed. Only the choice of memory depends on it.
bool ReusesCaches(const char* list) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(list, error)) return false;  // a pipe is read once
  std::ifstream in(list);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    bool cacheOn = false, noUpdate = false;
    for (std::string word; words >> word;) {
      cacheOn |= word == "-cacheon";
      noUpdate |= word == "-noupdate";
    }
    if (cacheOn && noUpdate) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !ReusesCaches(argv[1]) || !plat::ReserveLargePageHeap())
    plat::UseLargePages(argv);
  norms_main(std::vector<std::string>(argv, argv + argc));
}
