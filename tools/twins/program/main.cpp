// twinscan: finds duplicated token sequences across source files and writes them as Tcl scripts.
#include <string>
#include <vector>

#include "twins/run.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  if (args.empty()) args.emplace_back("twinscan");
  return twins::Run(args, twins::Console{});
}
