#include <string>
#include <vector>

#include "platform/large_pages.h"

#include "analyzer/run.h"

int main(int argc, char** argv) {
  plat::UseLargePages(argv);
  // Growing tables stay in the heap, whose freed memory is taken again, instead of each new size
  // being a fresh mapping that faults in anew.
  plat::ReserveLargePageHeap();
  mrv_c_main(std::vector<std::string>(argv, argv + argc));
}
