// The package's commands: atoms, atom types, formalisms, phyla, operators and frames; trees,
// annotations and source coordinates; the analysed application's files.
//
// ORDER IS BINDING: the rows are the package's commands in their order of creation; later
// families are appended after them, never inserted.
#include <cstdint>
#include <iterator>
#include <string>

#include <qa/audit.h>
#include <vmcore/cio.h>

#include "commands.h"
#include "iterators.h"
#include "registry.h"

namespace morvane {

namespace {

using P = PtrType;

// ---- atoms ----

void AtomEqual(Call& c) {
  auto* type = c.Arg<VTP_AtomTypeS>(1);
  if (type->equal == nullptr) {
    c.refusal = std::string("Atom type ") + type->name + " has no equal operation";
    return;
  }
  c.result.i = type->equal(const_cast<void*>(c.args[0].p), const_cast<void*>(c.args[2].p));
}

void AtomToString(Call& c) {
  auto* type = c.Arg<VTP_AtomTypeS>(1);
  if (type->toText == nullptr) {
    c.refusal = std::string("Atom type ") + type->name + " has no to-text operation";
    return;
  }
  c.result.s = type->toText(const_cast<void*>(c.args[0].p));
}

void NameText(Call& c) {
  auto* name = c.Arg<VTP_NameS>(0);
  c.result.s = name != nullptr ? name->text : nullptr;
}

// ---- iterations over counted lists ----

template <PtrType kIter>
void IterStart(Call& c) {
  c.result.p = IteratorStart(kIter, c.args[0].p);
}
template <PtrType kIter>
void IterGet(Call& c) {
  c.result.p = ListIteratorGet(c.Arg<void>(0), kIter);
}
void IterEnd(Call& c) { c.result.i = ListIteratorEnd(c.args[0].p); }
template <PtrType kIter>
void IterDone(Call& c) {
  c.registry->DoneIterator(c.Arg<void>(0), kIter);
}

// ---- iterations over a node: the records die with the node ----

template <PtrType kIter>
void NodeIterStart(Call& c) {
  c.result.p = IteratorStart(kIter, c.args[0].p);
  c.resultOwner = c.args[0].p;
}
template <bool kBackwards>
void ChildGet(Call& c) {
  c.result.p = ChildIteratorGet(c.Arg<void>(0), kBackwards);
}
void ChildEnd(Call& c) { c.result.i = ChildIteratorEnd(c.args[0].p); }

// ---- trees and annotations ----

VTP_TreeP Tree(const Call& c, int n) { return c.Arg<VTP_TreeS>(n); }

// An atom value handed out lives as long as the node or annotation that holds it.
void GiveAtom(Call& c, VTP_AtomP value, VTP_AtomTypeP type, const void* owner) {
  c.result.p = value;
  c.resultAtomType = type;
  c.resultOwner = owner;
}

// A node that is not an atom holds no atom value: its first slot must not pass for one.
void TreeAtomValue(Call& c) {
  VTP_TreeP tree = Tree(c, 0);
  if (!VTP_OperatorIsAtom(tree->op)) {
    c.refusal = std::string("Not an atom node: operator ") + tree->op->name;
    return;
  }
  GiveAtom(c, VTP_TreeAtomValue(tree), VTP_TreeAtomType(tree), tree);
}

void TreeGetAnnotValue(Call& c) {
  VTP_AnnotP annot = VTP_TreeGetAnnot(Tree(c, 0), c.Arg<VTP_FrameS>(1));
  if (annot != nullptr) GiveAtom(c, annot->value, annot->frame->atomType, annot);
}

void TreeGetCoord(Call& c) {
  c.result.i = VTP_TreeGetCoord(Tree(c, 0), c.Arg<CIO_PositionS>(1), c.Arg<CIO_PositionS>(2));
}

// ---- the analysed application's files ----

template <const char* (*kQuery)()>
void FileQuery(Call& c) {
  c.result.s = kQuery();
}

// ---- operators ----

unsigned short Arity(const Call& c) { return c.Arg<VTP_OperatorS>(0)->arity; }

// clang-format off
constexpr Row kRows[] = {
    {"atomTypeName", "o:morvane::atomTypeNameatomType ", {Handle(P::kAtomType)}, TextResult(),
     [](Call& c) { c.result.s = c.Arg<VTP_AtomTypeS>(0)->name; }},
    {"atomEqual", "ooo:morvane::atomEqualatom atomType atom2 ",
     {AtomOfArg(1), Handle(P::kAtomType), AtomOfArg(1)}, IntegerResult(), AtomEqual},
    {"atomToString", "oo:morvane::atomToStringatom atomType ",
     {AtomOfArg(1), Handle(P::kAtomType)}, TextResult(), AtomToString},
    {"atomToTree", "o:morvane::atomToTreeatom ", {AtomOf("tree")}, HandleResult(P::kTree),
     [](Call& c) { c.result.p = c.args[0].p; }},
    {"integerValue", "o:morvane::integerValueatom ", {AtomOf("integer")}, IntegerResult(),
     [](Call& c) { c.result.i = static_cast<int>(reinterpret_cast<std::intptr_t>(c.args[0].p)); }},
    {"stringValue", "o:morvane::stringValueatom ", {AtomOf("string")}, TextResult(),
     [](Call& c) { c.result.s = static_cast<const char*>(c.args[0].p); }},
    {"nameString", "o:morvane::nameStringatom ", {AtomOf("name")}, TextResult(), NameText},
    {"nameValue", "o:morvane::nameValueatom ", {AtomOf("name")}, TextResult(), NameText},
    {"atomTypeByName", "s:morvane::atomTypeByNamename ", {Text()}, HandleResult(P::kAtomType),
     [](Call& c) { c.result.p = VTP_AtomTypeByName(c.args[0].s); }},

    {"formName", "o:morvane::formNameparam0 ", {Handle(P::kFormalism)}, TextResult(),
     [](Call& c) { c.result.s = c.Arg<VTP_FormalismS>(0)->name; }},
    {"formVersion", "o:morvane::formVersionparam0 ", {Handle(P::kFormalism)}, IntegerResult(),
     [](Call& c) { c.result.i = c.Arg<VTP_FormalismS>(0)->version; }},

    {"formalismPhylum_Start", "o:morvane::formalismPhylum_Startcontainer ",
     {Handle(P::kFormalism)}, HandleResult(P::kFormalismPhylumIter),
     IterStart<P::kFormalismPhylumIter>},
    {"formalismPhylum_Get", "o:morvane::formalismPhylum_Getiter ",
     {Handle(P::kFormalismPhylumIter)}, HandleResult(P::kPhylum),
     IterGet<P::kFormalismPhylumIter>},
    {"formalismPhylum_End", "o:morvane::formalismPhylum_Enditer ",
     {Handle(P::kFormalismPhylumIter)}, IntegerResult(), IterEnd},
    {"formalismPhylum_Done", "o:morvane::formalismPhylum_Doneiter ",
     {Handle(P::kFormalismPhylumIter)}, NoResult(), IterDone<P::kFormalismPhylumIter>},

    {"formalismFrame_Start", "o:morvane::formalismFrame_Startcontainer ",
     {Handle(P::kFormalism)}, HandleResult(P::kFormalismFrameIter),
     IterStart<P::kFormalismFrameIter>},
    {"formalismFrame_Get", "o:morvane::formalismFrame_Getiter ",
     {Handle(P::kFormalismFrameIter)}, HandleResult(P::kFrame),
     IterGet<P::kFormalismFrameIter>},
    {"formalismFrame_End", "o:morvane::formalismFrame_Enditer ",
     {Handle(P::kFormalismFrameIter)}, IntegerResult(), IterEnd},
    {"formalismFrame_Done", "o:morvane::formalismFrame_Doneiter ",
     {Handle(P::kFormalismFrameIter)}, NoResult(), IterDone<P::kFormalismFrameIter>},

    {"formalismOperator_Start", "o:morvane::formalismOperator_Startcontainer ",
     {Handle(P::kFormalism)}, HandleResult(P::kFormalismOperatorIter),
     IterStart<P::kFormalismOperatorIter>},
    {"formalismOperator_Get", "o:morvane::formalismOperator_Getiter ",
     {Handle(P::kFormalismOperatorIter)}, HandleResult(P::kOperator),
     IterGet<P::kFormalismOperatorIter>},
    {"formalismOperator_End", "o:morvane::formalismOperator_Enditer ",
     {Handle(P::kFormalismOperatorIter)}, IntegerResult(), IterEnd},
    {"formalismOperator_Done", "o:morvane::formalismOperator_Doneiter ",
     {Handle(P::kFormalismOperatorIter)}, NoResult(), IterDone<P::kFormalismOperatorIter>},

    {"phylumName", "o:morvane::phylumNamephyl ", {Handle(P::kPhylum)}, TextResult(),
     [](Call& c) { c.result.s = c.Arg<VTP_PhylumS>(0)->name; }},
    {"phylumFormalism", "o:morvane::phylumFormalismphyl ", {Handle(P::kPhylum)},
     HandleResult(P::kFormalism), [](Call& c) { c.result.p = c.Arg<VTP_PhylumS>(0)->formalism; }},
    {"phylumCode", "o:morvane::phylumCodephyl ", {Handle(P::kPhylum)}, IntegerResult(),
     [](Call& c) { c.result.i = c.Arg<VTP_PhylumS>(0)->number; }},

    {"phylumOperator_Start", "o:morvane::phylumOperator_Startcontainer ",
     {Handle(P::kPhylum)}, HandleResult(P::kPhylumOperatorIter),
     IterStart<P::kPhylumOperatorIter>},
    {"phylumOperator_Get", "o:morvane::phylumOperator_Getiter ",
     {Handle(P::kPhylumOperatorIter)}, HandleResult(P::kOperator),
     IterGet<P::kPhylumOperatorIter>},
    {"phylumOperator_End", "o:morvane::phylumOperator_Enditer ",
     {Handle(P::kPhylumOperatorIter)}, IntegerResult(), IterEnd},
    {"phylumOperator_Done", "o:morvane::phylumOperator_Doneiter ",
     {Handle(P::kPhylumOperatorIter)}, NoResult(), IterDone<P::kPhylumOperatorIter>},

    {"phylumByName", "so:morvane::phylumByNamename form ", {Text(), Handle(P::kFormalism)},
     HandleResult(P::kPhylum),
     [](Call& c) { c.result.p = VTP_PhylumByName(c.args[0].s, c.Arg<VTP_FormalismS>(1)); }},
    {"phylumHasOperator", "oo:morvane::phylumHasOperatorphyl op ",
     {Handle(P::kPhylum), Handle(P::kOperator)}, IntegerResult(),
     [](Call& c) {
       c.result.i = VTP_PhylumHasOperator(c.Arg<VTP_PhylumS>(0), c.Arg<VTP_OperatorS>(1));
     }},

    {"opName", "o:morvane::opNameop ", {Handle(P::kOperator)}, TextResult(),
     [](Call& c) { c.result.s = c.Arg<VTP_OperatorS>(0)->name; }},
    {"opFormalism", "o:morvane::opFormalismop ", {Handle(P::kOperator)},
     HandleResult(P::kFormalism), [](Call& c) { c.result.p = c.Arg<VTP_OperatorS>(0)->formalism; }},
    {"opCode", "o:morvane::opCodeop ", {Handle(P::kOperator)}, IntegerResult(),
     [](Call& c) { c.result.i = c.Arg<VTP_OperatorS>(0)->index; }},
    {"opArity", "o:morvane::opArityop ", {Handle(P::kOperator)}, IntegerResult(),
     [](Call& c) { c.result.i = Arity(c); }},
    {"opIsAtom", "o:morvane::opIsAtomop ", {Handle(P::kOperator)}, IntegerResult(),
     [](Call& c) { c.result.i = Arity(c) == 0; }},
    {"opIsList0", "o:morvane::opIsList0op ", {Handle(P::kOperator)}, IntegerResult(),
     [](Call& c) { c.result.i = Arity(c) == VTP_LIST0_ARITY; }},
    {"opIsList1", "o:morvane::opIsList1op ", {Handle(P::kOperator)}, IntegerResult(),
     [](Call& c) { c.result.i = Arity(c) == VTP_LIST1_ARITY; }},
    {"opIsList", "o:morvane::opIsListop ", {Handle(P::kOperator)}, IntegerResult(),
     [](Call& c) { c.result.i = Arity(c) == VTP_LIST0_ARITY || Arity(c) == VTP_LIST1_ARITY; }},
    {"opIsFixArity", "o:morvane::opIsFixArityop ", {Handle(P::kOperator)}, IntegerResult(),
     [](Call& c) {
       c.result.i = Arity(c) != 0 && Arity(c) != VTP_LIST0_ARITY && Arity(c) != VTP_LIST1_ARITY;
     }},
    // The slot area holds one of three shapes: an operator of another kind gives "NULL".
    {"opAtomType", "o:morvane::opAtomTypeop ", {Handle(P::kOperator)},
     HandleResult(P::kAtomType),
     [](Call& c) { c.result.p = VTP_OperatorAtomType(c.Arg<VTP_OperatorS>(0)); }},
    {"opSonsPhylum", "o:morvane::opSonsPhylumop ", {Handle(P::kOperator)},
     HandleResult(P::kPhylum),
     [](Call& c) { c.result.p = VTP_OperatorPhylum(c.Arg<VTP_OperatorS>(0)); }},
    {"opNthPhylum", "oi:morvane::opNthPhylumop n ", {Handle(P::kOperator), Integer()},
     HandleResult(P::kPhylum),
     [](Call& c) { c.result.p = VTP_OperatorNthPhylum(c.Arg<VTP_OperatorS>(0), c.args[1].i); }},
    {"operatorByName", "so:morvane::operatorByNamename form ", {Text(), Handle(P::kFormalism)},
     HandleResult(P::kOperator),
     [](Call& c) { c.result.p = VTP_OperatorByName(c.args[0].s, c.Arg<VTP_FormalismS>(1)); }},

    {"frameName", "o:morvane::frameNameframe ", {Handle(P::kFrame)}, TextResult(),
     [](Call& c) { c.result.s = c.Arg<VTP_FrameS>(0)->name; }},
    {"frameAtomType", "o:morvane::frameAtomTypeframe ", {Handle(P::kFrame)},
     HandleResult(P::kAtomType), [](Call& c) { c.result.p = c.Arg<VTP_FrameS>(0)->atomType; }},
    {"framePhylum", "o:morvane::framePhylumframe ", {Handle(P::kFrame)},
     HandleResult(P::kPhylum), [](Call& c) { c.result.p = c.Arg<VTP_FrameS>(0)->phylum; }},
    // With form "NULL" only the global frames are searched.
    {"frameByName", "so:morvane::frameByNamename form ", {Text(), HandleOrNull(P::kFormalism)},
     HandleResult(P::kFrame),
     [](Call& c) { c.result.p = VTP_FrameByName(c.args[0].s, c.Arg<VTP_FormalismS>(1)); }},

    {"treeChild_Start", "o:morvane::treeChild_Startcontainer ", {Handle(P::kTree)},
     HandleResult(P::kTreeChildIter), NodeIterStart<P::kTreeChildIter>},
    {"treeChild_Get", "o:morvane::treeChild_Getiter ", {Handle(P::kTreeChildIter)},
     HandleResult(P::kTree), ChildGet<false>},
    {"treeChild_End", "o:morvane::treeChild_Enditer ", {Handle(P::kTreeChildIter)},
     IntegerResult(), ChildEnd},
    {"treeChild_Done", "o:morvane::treeChild_Doneiter ", {Handle(P::kTreeChildIter)},
     NoResult(), IterDone<P::kTreeChildIter>},

    {"treeRChild_Start", "o:morvane::treeRChild_Startcontainer ", {Handle(P::kTree)},
     HandleResult(P::kTreeRChildIter), NodeIterStart<P::kTreeRChildIter>},
    {"treeRChild_Get", "o:morvane::treeRChild_Getiter ", {Handle(P::kTreeRChildIter)},
     HandleResult(P::kTree), ChildGet<true>},
    {"treeRChild_End", "o:morvane::treeRChild_Enditer ", {Handle(P::kTreeRChildIter)},
     IntegerResult(), ChildEnd},
    {"treeRChild_Done", "o:morvane::treeRChild_Doneiter ", {Handle(P::kTreeRChildIter)},
     NoResult(), IterDone<P::kTreeRChildIter>},

    {"treeAnnot_Start", "o:morvane::treeAnnot_Startcontainer ", {Handle(P::kTree)},
     HandleResult(P::kTreeAnnotIter), NodeIterStart<P::kTreeAnnotIter>},
    {"treeAnnot_Get", "o:morvane::treeAnnot_Getiter ", {Handle(P::kTreeAnnotIter)},
     HandleResult(P::kAnnot), IterGet<P::kTreeAnnotIter>},
    {"treeAnnot_End", "o:morvane::treeAnnot_Enditer ", {Handle(P::kTreeAnnotIter)},
     IntegerResult(), IterEnd},
    {"treeAnnot_Done", "o:morvane::treeAnnot_Doneiter ", {Handle(P::kTreeAnnotIter)},
     NoResult(), IterDone<P::kTreeAnnotIter>},

    {"treeUp", "o:morvane::treeUptree ", {Handle(P::kTree)}, HandleResult(P::kTree),
     [](Call& c) { c.result.p = VTP_TreeUp(Tree(c, 0)); }},
    {"treeRoot", "o:morvane::treeRoottree ", {Handle(P::kTree)}, HandleResult(P::kTree),
     [](Call& c) { c.result.p = VTP_TreeRoot(Tree(c, 0)); }},
    {"treeDown", "oi:morvane::treeDowntree rank ", {Handle(P::kTree), Integer()},
     HandleResult(P::kTree), [](Call& c) { c.result.p = VTP_TreeDown(Tree(c, 0), c.args[1].i); }},
    {"treeRight", "o:morvane::treeRighttree ", {Handle(P::kTree)}, HandleResult(P::kTree),
     [](Call& c) { c.result.p = VTP_TreeRight(Tree(c, 0)); }},
    {"treeLeft", "o:morvane::treeLefttree ", {Handle(P::kTree)}, HandleResult(P::kTree),
     [](Call& c) { c.result.p = VTP_TreeLeft(Tree(c, 0)); }},
    {"treeParent", "o:morvane::treeParentparam0 ", {Handle(P::kTree)}, HandleResult(P::kTree),
     [](Call& c) { c.result.p = Tree(c, 0)->parent; }},
    {"treeFormalism", "o:morvane::treeFormalismtree ", {Handle(P::kTree)},
     HandleResult(P::kFormalism), [](Call& c) { c.result.p = VTP_TreeFormalism(Tree(c, 0)); }},
    {"treeOperator", "o:morvane::treeOperatortree ", {Handle(P::kTree)},
     HandleResult(P::kOperator), [](Call& c) { c.result.p = VTP_TreeOperator(Tree(c, 0)); }},
    {"treePhylum", "o:morvane::treePhylumtree ", {HandleOrNull(P::kTree)},
     HandleResult(P::kPhylum), [](Call& c) { c.result.p = VTP_TreePhylum(Tree(c, 0)); }},
    {"treeGetAnnotValue", "oo:morvane::treeGetAnnotValuetree frame ",
     {Handle(P::kTree), Handle(P::kFrame)}, HandleResult(P::kAtom), TreeGetAnnotValue},
    {"treeGetAnnot", "oo:morvane::treeGetAnnottree frame ", {Handle(P::kTree), Handle(P::kFrame)},
     HandleResult(P::kAnnot),
     [](Call& c) { c.result.p = VTP_TreeGetAnnot(Tree(c, 0), c.Arg<VTP_FrameS>(1)); }},
    {"treeLength", "o:morvane::treeLengthtree ", {Handle(P::kTree)}, IntegerResult(),
     [](Call& c) { c.result.i = VTP_TreeLength(Tree(c, 0)); }},
    {"treeRank", "o:morvane::treeRanktree ", {HandleOrNull(P::kTree)}, IntegerResult(),
     [](Call& c) { c.result.i = VTP_TreeRank(Tree(c, 0)); }},
    {"treeAtomType", "o:morvane::treeAtomTypetree ", {Handle(P::kTree)},
     HandleResult(P::kAtomType), [](Call& c) { c.result.p = VTP_TreeAtomType(Tree(c, 0)); }},
    {"treeAtomValue", "o:morvane::treeAtomValuetree ", {Handle(P::kTree)},
     HandleResult(P::kAtom), TreeAtomValue},
    {"treeEqual", "oo:morvane::treeEqualtree1 tree2 ",
     {HandleOrNull(P::kTree), HandleOrNull(P::kTree)}, IntegerResult(),
     [](Call& c) { c.result.i = VTP_TreeEqual(Tree(c, 0), Tree(c, 1)); }},
    {"treeIsParent", "oo:morvane::treeIsParentparent son ",
     {Handle(P::kTree), HandleOrNull(P::kTree)}, IntegerResult(),
     [](Call& c) { c.result.i = VTP_TreeIsParent(Tree(c, 0), Tree(c, 1)); }},

    {"annotFrame", "o:morvane::annotFrameannot ", {Handle(P::kAnnot)}, HandleResult(P::kFrame),
     [](Call& c) { c.result.p = c.Arg<VTP_AnnotS>(0)->frame; }},
    {"annotValue", "o:morvane::annotValueannot ", {Handle(P::kAnnot)}, HandleResult(P::kAtom),
     [](Call& c) {
       VTP_AnnotP annot = c.Arg<VTP_AnnotS>(0);
       GiveAtom(c, annot->value, annot->frame->atomType, annot);
     }},
    {"annotType", "o:morvane::annotTypeannot ", {Handle(P::kAnnot)}, HandleResult(P::kAtomType),
     [](Call& c) { c.result.p = c.Arg<VTP_AnnotS>(0)->frame->atomType; }},

    {"treeGetCoord", "ooo:morvane::treeGetCoordtree startPos endPos ",
     {Handle(P::kTree), Handle(P::kPosition), Handle(P::kPosition)}, IntegerResult(),
     TreeGetCoord},
    {"treeGetStartLine", "o:morvane::treeGetStartLinetree ", {Handle(P::kTree)}, IntegerResult(),
     [](Call& c) { c.result.i = VTP_TreeGetStartLine(Tree(c, 0)); }},
    {"treeGetEndLine", "o:morvane::treeGetEndLinetree ", {Handle(P::kTree)}, IntegerResult(),
     [](Call& c) { c.result.i = VTP_TreeGetEndLine(Tree(c, 0)); }},
    {"treeGetStartChar", "o:morvane::treeGetStartChartree ", {Handle(P::kTree)}, IntegerResult(),
     [](Call& c) { c.result.i = VTP_TreeGetStartChar(Tree(c, 0)); }},
    {"treeGetEndChar", "o:morvane::treeGetEndChartree ", {Handle(P::kTree)}, IntegerResult(),
     [](Call& c) { c.result.i = VTP_TreeGetEndChar(Tree(c, 0)); }},

    {"fileName", ":morvane::fileName", {}, TextResult(), FileQuery<Audit_FileName>},
    {"fileFullName", ":morvane::fileFullName", {}, TextResult(), FileQuery<Audit_FileFullName>},
    {"application", ":morvane::application", {}, TextResult(), FileQuery<Audit_Application>},
    {"firstFile", ":morvane::firstFile", {}, TextResult(), FileQuery<Audit_FirstFile>},
    {"lastFile", ":morvane::lastFile", {}, TextResult(), FileQuery<Audit_LastFile>},
    {"repository", ":morvane::repository", {}, TextResult(), FileQuery<Audit_Repository>},
    {"functionList", ":morvane::functionList", {}, TextResult(), FileQuery<Audit_FunctionList>},
};
// clang-format on

constexpr bool AllSignaturesFit() {
  for (const Row& row : kRows)
    if (!SignatureFits(row)) return false;
  return true;
}
static_assert(AllSignaturesFit(), "a signature does not match its row");
static_assert(std::size(kRows) == 93, "the package has 93 commands");

}  // namespace

std::span<const Row> CommandTable() { return kRows; }

}  // namespace morvane
