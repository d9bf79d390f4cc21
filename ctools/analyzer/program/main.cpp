#include <string>
#include <vector>

#include "platform/large_pages.h"

#include "analyzer/run.h"

int main(int argc, char** argv) {
  plat::UseLargePages(argv);
  mrv_c_main(std::vector<std::string>(argv, argv + argc));
}
