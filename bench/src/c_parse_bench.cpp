// Parses one preprocessed C file with the kernel's C parser, as the benchmark times it beside
// the compiler: one parse per process, so that the process's peak memory is the parser's.
//   mrv_c_parse_bench FILE   exit 0 when the file parsed without a syntax error
#include <cstdio>

#include <syn_c/c_parse.h>

#include "gnu_conf.h"

namespace {

int CountError(int, CIO_PositionS*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 2;
  }
  C_SetCurrentConf(cparse::GnuConf());
  C_ParserSetTypeTableUseLevel(1);
  C_ParserSetModuleName(nullptr);
  C_SetErrorHandler(CountError);
  CIO_InputP in = TextFileInput_Open(argv[1]);
  if (!in) {
    std::perror(argv[1]);
    return 2;
  }
  const int errorsBefore = parser_NbrError;
  VTP_TreeP tree = C_Parse(in, nullptr);
  CIO_InputDestroy(in);
  const int errors = parser_NbrError - errorsBefore;
  VTP_TreeDestroy(tree);
  if (errors > 0) {
    std::fprintf(stderr, "%s: %d syntax errors\n", argv[1], errors);
    return 1;
  }
  return 0;
}
