// zirorc: the ZIROR compiler as a build tool. Parses a grammar description and writes, for a
// language, its formalism description (.ast), formalism code (_f.c, _f.h), grammar (.y) and
// scanner fragment (2.l); for an extension, the grammar and scanner fragment over the
// formalism of the file given with -ast.
//
//   zirorc [-prefix NAME] [-dll MACRO] [-ast FILE] DESCRIPTION OUTPUT_BASE
//
// -prefix gives the C names of the formalism's objects (NAME_<version>_op_x ...) where they
// differ from the formalism's name. A compiler error prints its report and exits with 1.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <treekit/parser.h>
#include <treekit/rarodc.h>
#include <treekit/vtp.h>
#include <treekit/ziror.h>
#include <vmcore/cio.h>
#include <vmcore/exception.h>

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: zirorc [-prefix NAME] [-dll MACRO] [-ast FILE] DESCRIPTION OUTPUT_BASE\n");
  return 2;
}

struct Options {
  const char* prefix = nullptr;
  const char* dll = nullptr;
  const char* ast = nullptr;
  const char* description = nullptr;
  const char* base = nullptr;
};

int Compile(const Options& o) {
  VTP_Init();
  RAROD_1_Init();
  CIO_InputP input = TextFileInput_Open(o.description);
  CIO_InputSetName(input, o.description);
  parser_buildCoord = 1;
  parser_NbrError = 0;
  // The tree goes with any way out, a compiler error included.
  const std::unique_ptr<VTP_TreeS, decltype(&VTP_TreeDestroy)> owned(RAROD_Parse(input),
                                                                     &VTP_TreeDestroy);
  VTP_TreeP tree = owned.get();
  CIO_InputDestroy(input);
  if (parser_NbrError > 0) return 1;
  RarodC_CheckDepth(tree);
  RarodC_SetCPrefix(o.prefix);
  VTP_FormalismP formalism = RarodC_DefinitionType(tree) == 1 ? RarodC_LoadSyntax(tree, o.ast)
                                                              : RarodC_CreateSyntax(tree, o.base);
  RarodC_SearchAxiom(tree, formalism);
  RarodC_CreateParser(tree, formalism, o.base);
  if (RarodC_DefinitionType(tree) == 0) ASTC_CreateCode(formalism, o.base, o.dll);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  int i = 1;
  for (; i < argc && argv[i][0] == '-'; i += 2) {
    if (i + 1 >= argc) return Usage();
    if (std::strcmp(argv[i], "-prefix") == 0)
      o.prefix = argv[i + 1];
    else if (std::strcmp(argv[i], "-dll") == 0)
      o.dll = argv[i + 1];
    else if (std::strcmp(argv[i], "-ast") == 0)
      o.ast = argv[i + 1];
    else
      return Usage();
  }
  if (argc - i != 2) return Usage();
  o.description = argv[i];
  o.base = argv[i + 1];
  int status = 1;
  Exception_Protect(
      [&] { status = Compile(o); },
      [&] {
        if (_Exception_Raised(&EX_RAROD_C))
          std::fputs(static_cast<const char*>(_exception_Value), stderr);
        else if (_Exception_Raised(&EX_CIO_FILE_OPEN) || _Exception_Raised(&EX_VTP_FILE))
          std::fprintf(stderr, "cannot open %s\n", static_cast<const char*>(_exception_Value));
        else
          std::fprintf(stderr, "zirorc: %s\n", Exception_Text());
        status = 1;
      });
  return status;
}
