#include "ctutil/files.h"
#include "analyzer/run.h"

int main(int argc, char** argv) {
  char** args = wide_args_to_utf8(argc, argv);
  mrv_c_main(argc, args);
}
