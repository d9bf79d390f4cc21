#include <string>
#include <vector>

#include "platform/large_pages.h"

#include "ccrules/program.h"

int main(int argc, char** argv) {
  plat::UseLargePages(argv);
  norms_main(std::vector<std::string>(argv, argv + argc));
}
