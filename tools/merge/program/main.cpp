// mvmerge: merges the dynamic results archives and execution traces of a list into one archive.
#include <string>
#include <vector>

#include "merge/driver.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  if (args.empty()) args.emplace_back("mvmerge");
  return MergeMain(args);
}
