// Parses Java files with JAVA_Parse, as the benchmark times it beside javac: every file named in
// a list file (one path a line), in one process.
//   mrv_java_parse_bench LIST          exit 0 when every file parsed without an error tree
//   mrv_java_parse_bench --clean LIST  prints the files that parse without an error tree
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <syn_java/java.h>

namespace {

int Quiet(int, CIO_PositionS*) { return 0; }

bool HoldsErrorTree(VTP_TreeP t) {
  if (VTP_TreeOperator(t) == JAVA_1_op_errortree) return true;
  if (VTP_OperatorIsAtom(VTP_TreeOperator(t))) return false;
  for (int i = 0; i < VTP_TreeLength(t); ++i)
    if (HoldsErrorTree(VTP_TreeDown(t, i))) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const bool clean = argc == 3 && std::strcmp(argv[1], "--clean") == 0;
  if (argc != (clean ? 3 : 2)) {
    std::fprintf(stderr, "usage: %s [--clean] LIST\n", argv[0]);
    return 2;
  }
  std::ifstream list(argv[argc - 1]);
  if (!list) {
    std::perror(argv[argc - 1]);
    return 2;
  }
  VTP_Init();
  JAVA_1_Init();
  JAVA_SetErrorHandler(Quiet);
  int broken = 0;
  for (std::string path; std::getline(list, path);) {
    if (path.empty()) continue;
    CIO_InputP in = TextFileInput_Open(path.c_str());
    if (!in) {
      std::perror(path.c_str());
      return 2;
    }
    VTP_TreeP tree = JAVA_Parse(in);
    CIO_InputDestroy(in);
    const bool bad = HoldsErrorTree(tree);
    VTP_TreeDestroy(tree);
    if (bad) ++broken;
    if (clean && !bad) std::printf("%s\n", path.c_str());
  }
  if (!clean && broken > 0) {
    std::fprintf(stderr, "%d files did not parse\n", broken);
    return 1;
  }
  return 0;
}
