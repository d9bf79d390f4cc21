// The commands over atoms, atom types, formalisms, phyla, operators and frames.
//
// ORDER IS BINDING: the rows are the package's commands in their order of creation; later
// families are appended after them, never inserted.
#include <cstdint>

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
};
// clang-format on

constexpr bool AllSignaturesFit() {
  for (const Row& row : kRows)
    if (!SignatureFits(row)) return false;
  return true;
}
static_assert(AllSignaturesFit(), "a signature does not match its row");

}  // namespace

std::span<const Row> CommandTable() { return kRows; }

}  // namespace morvane
