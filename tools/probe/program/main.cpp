// mvprobe: writes instrumented copies of C, C++ and Java sources through Tcl hook procedures.
#include "probe/driver.h"

int main(int argc, char** argv) { return probe::RunProgram(argc, argv, stdout, stderr); }
