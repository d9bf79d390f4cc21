#include <string>
#include <vector>

#include "analyzer/run.h"

int main(int argc, char** argv) { mrv_c_main(std::vector<std::string>(argv, argv + argc)); }
