// Writes the trees the kernel's C and C++ parsers build, with every atom, annotation and
// coordinate, so that two builds can be compared on the same files (a change that should not
// change the trees must leave this output byte-identical).
//   mrv_c_tree_dump [-cxx] [-coord] [-level N] FILE...
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <syn_c/c_parse.h>
#include <syn_c/cxx_parse.h>

#include "gnu_conf.h"

namespace {

int errorLines = 0;

// Serves both parsers as error handler. Its lines go to stdout like the trees, and since they are
// written during the parse they stand between a file's "==" line and its tree. A null position
// prints as 0:0.
int PrintError(int, CIO_PositionS* position) {
  std::printf("error %d:%d\n", position ? position->line : 0, position ? position->column : 0);
  ++errorLines;
  return 0;
}

void Dump(VTP_TreeP tree, int depth);

// Finishes the line the caller has begun, so every branch ends it with a newline. A text
// conversion is preferred over the type's name; a coordinate atom without a value falls through to
// the name in angle brackets.
void DumpValue(VTP_AtomTypeP type, VTP_AtomP value, int depth) {
  if (type == vtp_at_tree) {
    std::printf("\n");
    Dump(static_cast<VTP_TreeP>(value), depth + 1);
  } else if (type != nullptr && type->toText != nullptr) {
    std::printf(" \"%s\"\n", type->toText(value));
  } else if (type == vtp_at_coord && value != nullptr) {
    auto* c = static_cast<VTP_CoordP>(value);
    std::printf(" %d.%d-%d.%d [%d,%d)\n", c->startLine, c->startColumn, c->endLine, c->endColumn,
                c->startChar, c->endChar);
  } else {
    std::printf(" <%s>\n", type ? type->name : "?");
  }
}

void Dump(VTP_TreeP tree, int depth) {
  // Two spaces per level: the field width pads an empty string, so depth 3 gives six spaces.
  std::printf("%*s", 2 * depth, "");
  // Checked before the operator is read, so an absent child still gets its own line and the
  // positions of its siblings stay visible.
  if (tree == nullptr) {
    std::printf("null\n");
    return;
  }
  VTP_OperatorP op = VTP_TreeOperator(tree);
  std::printf("%s", op->name);
  if (VTP_OperatorIsAtom(op))
    DumpValue(VTP_TreeAtomType(tree), VTP_TreeAtomValue(tree), depth);
  else
    std::printf("\n");
  // Annotations come before the children and share their indentation; the @ tells them apart. A
  // tree held by an annotation goes one level deeper: at depth 1 the @ line has four spaces and
  // its tree starts with six.
  for (int i = 0; i < VTP_TreeAnnotCount(tree); ++i) {
    VTP_AnnotP a = VTP_TreeAnnotAt(tree, i);
    std::printf("%*s@%s", 2 * depth + 2, "", a->frame->name);
    DumpValue(a->frame->atomType, a->value, depth + 1);
  }
  const int n = VTP_TreeLength(tree);
  for (int i = 0; i < n; ++i) Dump(VTP_TreeDown(tree, i), depth + 1);
}

}  // namespace

int main(int argc, char** argv) {
  bool cxx = false;
  int level = 1;
  int i = 1;
  // Options must come before the files. The first argument without a leading dash, or one not
  // recognised, ends the loop and is taken as the first file name.
  for (; i < argc && argv[i][0] == '-'; ++i) {
    if (std::strcmp(argv[i], "-cxx") == 0)
      cxx = true;
    else if (std::strcmp(argv[i], "-coord") == 0)
      parser_buildCoord = 1;
    else if (std::strcmp(argv[i], "-level") == 0 && i + 1 < argc)
      level = std::atoi(argv[++i]);
    else
      break;
  }
  if (i >= argc) {
    std::fprintf(stderr, "usage: %s [-cxx] [-coord] [-level N] FILE...\n", argv[0]);
    return 2;
  }
  C_SetCurrentConf(cparse::GnuConf());
  C_ParserSetTypeTableUseLevel(level);
  C_ParserSetModuleName(nullptr);
  // Both handlers are installed whichever parser runs, so error lines look the same with and
  // without -cxx.
  C_SetErrorHandler(PrintError);
  Cxx_SetErrorHandler(PrintError);
  for (; i < argc; ++i) {
    std::printf("== %s\n", argv[i]);
    CIO_InputP in = TextFileInput_Open(argv[i]);
    VTP_TreeP tree = cxx ? Cxx_Parse(in, nullptr) : C_Parse(in, nullptr);
    CIO_InputDestroy(in);
    Dump(tree, 0);
    VTP_TreeDestroy(tree);
  }
  // Syntax errors do not change the exit status; they show only as error lines in the output being
  // compared.
  return 0;
}
