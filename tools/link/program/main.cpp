// mvlink: links static results archives into one, each component kept once.
#include <string>
#include <vector>

#include "linker/link.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  if (args.empty()) args.emplace_back("mvlink");
  return linker::RunProgram(args);
}
