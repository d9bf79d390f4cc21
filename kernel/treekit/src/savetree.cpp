// Saved trees (Tcl scripts that rebuild a tree line by line), their rebuilding, and tree dumps.
#include <cstdint>
#include <cstdio>

#include <vmcore/membuf.h>

#include "vtp_internal.h"

namespace {

bool headerArmed = true;
int lineNumber = 1;

// Writes the text as one Tcl list element.
void PutElement(FILE* file, const char* text) {
  InitTclString();
  std::fputs(GetTclString(text != nullptr ? text : ""), file);
  EndTclString();
}

const char* AtomText(VTP_AtomTypeP type, VTP_AtomP value) {
  const char* text = type != nullptr && type->toText != nullptr ? type->toText(value) : nullptr;
  return text != nullptr ? text : "";
}

VTP_CoordP FirstCoord(VTP_TreeP tree) {
  for (int i = 0; i < VTP_TreeAnnotCount(tree); ++i) {
    VTP_AnnotP annot = VTP_TreeAnnotAt(tree, i);
    if (annot->frame->atomType == vtp_at_coord && vtp_at_coord != nullptr)
      return static_cast<VTP_CoordP>(annot->value);
  }
  return nullptr;
}

// The six numbers of a coordinate word, without its braces.
void PutCoord(FILE* file, const VTP_CoordS& c) {
  std::fprintf(file, "%d %d %d %d %d %d", c.startLine, c.endLine, c.startChar, c.endChar,
               c.startColumn, c.endColumn);
}

// The inline text of an annotation tree: "op value coordinates" for an atom (0 without
// coordinates), "op {children}" otherwise, followed by "{coordinates}" when it has them. The
// coordinates of a comment block give the lines it adds to what it hangs on.
void PutAnnotationTree(FILE* file, VTP_TreeP tree) {
  if (tree == nullptr) return;
  std::fputs(tree->op->name, file);
  std::fputc(' ', file);
  const VTP_CoordP coord = FirstCoord(tree);
  if (VTP_OperatorIsAtom(tree->op)) {
    PutElement(file, AtomText(VTP_TreeAtomType(tree), VTP_TreeAtomValue(tree)));
    if (coord == nullptr) {
      std::fputs(" 0 ", file);
      return;
    }
    std::fputs(" {", file);
    PutCoord(file, *coord);
    std::fputs("} ", file);
    return;
  }
  std::fputc('{', file);
  VTP_ChildIteratorS it;
  for (VTP_TreeP child = VTP_TreeChild_First(tree, &it); it.more; child = VTP_TreeChild_Next(&it))
    PutAnnotationTree(file, child);
  std::fputc('}', file);
  if (coord == nullptr) return;
  std::fputs(" {", file);
  PutCoord(file, *coord);
  std::fputs("} ", file);
}

void Indent(FILE* file, int depth) {
  for (int i = 0; i < depth; ++i) std::fputs("  ", file);
}

void Dump(VTP_TreeP tree, FILE* file, int depth, bool withAnnots);

void DumpAnnotations(VTP_TreeP tree, FILE* file, int depth) {
  for (int i = 0; i < VTP_TreeAnnotCount(tree); ++i) {
    VTP_AnnotP annot = VTP_TreeAnnotAt(tree, i);
    VTP_AtomTypeP type = annot->frame->atomType;
    if (type == vtp_at_coord) continue;
    Indent(file, depth);
    if (type == vtp_at_tree) {
      std::fprintf(file, "> %s\n", annot->frame->name);
      Dump(static_cast<VTP_TreeP>(annot->value), file, depth + 1, true);
    } else {
      std::fprintf(file, "> %s [%s]\n", annot->frame->name, AtomText(type, annot->value));
    }
  }
}

void Dump(VTP_TreeP tree, FILE* file, int depth, bool withAnnots) {
  if (tree == nullptr) return;
  Indent(file, depth);
  if (VTP_CoordP c = static_cast<VTP_CoordP>(
          vtp_frame_coord != nullptr ? VTP_TreeGetAnnotValue(tree, vtp_frame_coord) : nullptr))
    std::fprintf(file, "<%d, %d/%d, %d> ", c->startLine, c->startColumn, c->endLine, c->endColumn);
  std::fputs(tree->op->name, file);
  if (VTP_OperatorIsAtom(tree->op)) {
    std::fprintf(file, "[ %s ]\n", AtomText(VTP_TreeAtomType(tree), VTP_TreeAtomValue(tree)));
    if (withAnnots) DumpAnnotations(tree, file, depth + 4);
    return;
  }
  std::fputc('\n', file);
  if (withAnnots) DumpAnnotations(tree, file, depth + 4);
  VTP_ChildIteratorS it;
  for (VTP_TreeP child = VTP_TreeChild_First(tree, &it); it.more; child = VTP_TreeChild_Next(&it))
    Dump(child, file, depth + 1, withAnnots);  // an empty slot dumps nothing
}

}  // namespace

void VTP_ResetHead() {
  headerArmed = true;
  lineNumber = 1;
}

int VTP_SaveTree(FILE* file, VTP_TreeP tree) {
  if (tree == nullptr) return 0;
  if (headerArmed) {
    headerArmed = false;
    std::fputs(
        "catch {source \"[file join [file dirname [info nameofexecutable]] audit_cache.tcl]\"} "
        "err\n",
        file);
    std::fprintf(file, "FORM {%s %d}\n", tree->op->formalism->name, tree->op->formalism->version);
  }

  TListS numbers = {};
  if (VTP_OperatorIsAtom(tree->op)) {
    VTP_AtomTypeP type = VTP_TreeAtomType(tree);
    if (type != nullptr && type->print != nullptr) type->print(file, VTP_TreeAtomValue(tree));
    // A coordinate value is printed without a line end; end its line here.
    if (type != nullptr && type == vtp_at_coord) std::fputc('\n', file);
    TList_Append(&numbers, reinterpret_cast<void*>(static_cast<intptr_t>(lineNumber++)));
  } else {
    VTP_ChildIteratorS it;
    for (VTP_TreeP child = VTP_TreeChild_First(tree, &it); it.more; child = VTP_TreeChild_Next(&it))
      TList_Append(&numbers,
                   reinterpret_cast<void*>(static_cast<intptr_t>(VTP_SaveTree(file, child))));
  }

  std::fputs("OP {", file);
  for (int i = 0; i < numbers.count; ++i)
    std::fprintf(file, "%d ", static_cast<int>(reinterpret_cast<intptr_t>(numbers.items[i])));
  TList_Destroy(&numbers);
  std::fprintf(file, "} %s {", tree->op->name);
  if (VTP_CoordP c = FirstCoord(tree)) PutCoord(file, *c);
  std::fputc('}', file);
  for (int i = 0; i < VTP_TreeAnnotCount(tree); ++i) {
    VTP_AnnotP annot = VTP_TreeAnnotAt(tree, i);
    if (annot->frame->atomType != vtp_at_tree || vtp_at_tree == nullptr) continue;
    std::fprintf(file, " {%s ", annot->frame->name);
    PutAnnotationTree(file, static_cast<VTP_TreeP>(annot->value));
    std::fputs("} ", file);
  }
  std::fputc('\n', file);
  return lineNumber++;
}

void VTP_BuildTree(VTP_TreeP node, TListS* parts) {
  if (VTP_OperatorIsList(node->op)) {
    for (int i = 0; i < parts->count; ++i)
      VTP_TreeAdopt(node, static_cast<VTP_TreeP>(parts->items[i]), i);
  } else if (VTP_OperatorIsAtom(node->op)) {
    if (parts->count != 1) {
      std::fputs("Error in tree reconstruction (atom)\n", stderr);
      return;
    }
    VTP_TreeSetAtomValue(node, parts->items[0]);
  } else {
    for (int i = 0; i < parts->count; ++i)
      VTP_TreeSetChild(node, static_cast<VTP_TreeP>(parts->items[i]), i);
  }
}

void VTP_TreeWrite(VTP_TreeP tree, FILE* file) { Dump(tree, file, 0, false); }

void VTP_TreeWriteWithAnnot(VTP_TreeP tree, FILE* file) { Dump(tree, file, 0, true); }
