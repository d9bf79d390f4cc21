// riric: the RIRI compiler as a build tool. Parses a pretty-printer description and writes the
// printer's C code (OUTPUT_BASE_pp.h, OUTPUT_BASE_pp.c) for the formalism described in the
// formalism description file given (.ast, as zirorc writes it).
//
//   riric [-dll MACRO] FORMALISM.ast DESCRIPTION OUTPUT_BASE
//
// An error prints its report, then the node it belongs to, and exits with 1.
#include <cstdio>
#include <cstring>

#include <treekit/parser.h>
#include <treekit/ppmlc.h>
#include <treekit/rarodc.h>
#include <treekit/riri.h>
#include <treekit/vtp.h>
#include <treekit/vtp_ast.h>
#include <vmcore/cio.h>
#include <vmcore/exception.h>

namespace {

int Usage() {
  std::fprintf(stderr, "usage: riric [-dll MACRO] FORMALISM.ast DESCRIPTION OUTPUT_BASE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* dll = nullptr;
  int i = 1;
  if (i < argc && std::strcmp(argv[i], "-dll") == 0) {
    if (i + 1 >= argc) return Usage();
    dll = argv[i + 1];
    i += 2;
  }
  if (argc - i != 3) return Usage();
  const char* ast = argv[i];
  const char* description = argv[i + 1];
  const char* base = argv[i + 2];
  int status = 1;
  VTP_TreeP tree = nullptr;
  Exception_Protect(
      [&] {
        VTP_Init();
        RIRI_1_Init();
        VTP_FormalismP formalism = VTP_FormalismLoad(ast);
        CIO_InputP input = TextFileInput_Open(description);
        CIO_InputSetName(input, description);
        parser_buildCoord = 1;
        parser_NbrError = 0;
        tree = RIRI_Parse(input);
        CIO_InputDestroy(input);
        if (parser_NbrError > 0) return;
        RarodC_CheckDepth(tree);
        status = PPMLC_Compile(tree, formalism, base, dll) == 0 ? 0 : 1;
      },
      [&] {
        if (_Exception_Raised(&EX_PPMLC)) {
          std::fputs(static_cast<const char*>(_exception_Value), stderr);
          if (PPMLC_FailedNode() != nullptr) {
            VTP_TreeWrite(PPMLC_FailedNode(), stderr);
            std::fputc('\n', stderr);
          }
        } else if (_Exception_Raised(&EX_RAROD_C)) {
          std::fputs(static_cast<const char*>(_exception_Value), stderr);
        } else if (_Exception_Raised(&EX_CIO_FILE_OPEN) || _Exception_Raised(&EX_VTP_FILE)) {
          std::fprintf(stderr, "cannot open %s\n", static_cast<const char*>(_exception_Value));
        } else {
          std::fprintf(stderr, "riric: %s\n", Exception_Text());
        }
        status = 1;
      });
  if (tree != nullptr) VTP_TreeDestroy(tree);
  return status;
}
