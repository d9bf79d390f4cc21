#include "ccrules/program.h"
#include "ctutil/files.h"

int main(int argc, char** argv) {
  char** args = wide_args_to_utf8(argc, argv);
  norms_main(argc, args);
}
