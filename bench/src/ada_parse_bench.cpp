// Parses Ada files with ADA_Parse, as the benchmark times it beside GNAT: every file in one
// process, so that the process's peak memory is the parser's.
//   mrv_ada_parse_bench [--accepted] FILE...   exit 0 when every file parsed; with --accepted,
//   prints the files that parse (one a line) and exits 0
#include <cstdio>
#include <cstring>

#include <adafront/adafront.h>
#include <vmcore/exception.h>

int main(int argc, char** argv) {
  const bool list = argc > 1 && std::strcmp(argv[1], "--accepted") == 0;
  const int first = list ? 2 : 1;
  if (argc <= first) {
    std::fprintf(stderr, "usage: %s [--accepted] FILE...\n", argv[0]);
    return 2;
  }
  VTP_Init();
  ADA_4_Init();
  parser_buildCoord = 1;
  int failed = 0;
  for (int i = first; i < argc; ++i) {
    CIO_InputP in = TextFileInput_Open(argv[i]);
    if (!in) {
      std::perror(argv[i]);
      ++failed;
      continue;
    }
    bool parsed = false;
    Exception_Frame frame;
    try {
      VTP_TreeDestroy(ADA_Parse(in));
      parsed = true;
    } catch (const Exception_Unwind& u) {
      frame.Catch(u);
    }
    CIO_InputDestroy(in);
    if (list && parsed) std::printf("%s\n", argv[i]);
    if (!parsed && !list) {
      std::fprintf(stderr, "%s: syntax error\n", argv[i]);
      ++failed;
    }
  }
  return failed > 0 ? 1 : 0;
}
