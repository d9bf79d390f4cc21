/*
 * Exits with Run's status: 0 done, 1 error, 2 bad usage.
 */
#include "kleangen.h"

#include <iostream>

int main(int argc, char** argv) {
  // Skips argv[0], which Run would take for a file.
  std::vector<std::string> args(argv + 1, argv + argc);
  return kleangen::Run(args, std::cerr);
}
