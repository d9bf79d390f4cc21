#include <malloc.h>

#include <string>
#include <vector>

#include "platform/large_pages.h"

#include "analyzer/run.h"

int main(int argc, char** argv) {
  // Growing tables stay in the heap reserved for large pages, whose freed memory is taken again,
  // instead of each new size being a fresh mapping that faults in anew. The archive's thread
  // takes its memory there too (one arena), and the preprocessors this run starts get glibc's
  // large pages from the environment: no start again, which cost a load of the program. Where
  // the heap cannot be reserved, started again with glibc's own large pages.
  if (plat::ReserveLargePageHeap()) {
    mallopt(M_ARENA_MAX, 1);
    plat::LargePagesForChildren();
  } else {
    plat::UseLargePages(argv);
  }
  mrv_c_main(std::vector<std::string>(argv, argv + argc));
}
