#include <string>
#include <vector>

#include "ccrules/program.h"

int main(int argc, char** argv) { norms_main(std::vector<std::string>(argv, argv + argc)); }
