// Structural comparison of two formalisms, as a description file keeps them: operators by
// index (names, kinds, arities, atom type or child phylum names), phyla by name (members in
// order), frames in order (names, atom type names, controls).
#pragma once

#include <cstring>
#include <string>

#include <treekit/vtp.h>

// Returns an empty string when nothing differs, otherwise a short text for the first difference
// found. Each count is compared before its items are walked, which keeps index i valid in b as
// well as in a. Neither formalism may be null.
inline std::string VtpAstDifference(VTP_FormalismP a, VTP_FormalismP b) {
  // A null pointer must not reach std::string, so it turns into a marker text, which also lets
  // null be compared with a set name.
  auto name = [](const char* s) { return std::string(s != nullptr ? s : "<null>"); };
  auto phylumName = [&](VTP_PhylumP p) {
    return p != nullptr ? name(p->name) : std::string("<none>");
  };
  auto typeName = [&](VTP_AtomTypeP t) {
    return t != nullptr ? name(t->name) : std::string("<none>");
  };
  if (name(a->name) != name(b->name) || a->version != b->version)
    return "formalism name or version";
  if (a->operators.count != b->operators.count) return "operator count";
  for (int i = 0; i < a->operators.count; ++i) {
    auto* x = static_cast<VTP_OperatorP>(a->operators.items[i]);
    auto* y = static_cast<VTP_OperatorP>(b->operators.items[i]);
    std::string where = "operator " + name(x->name);
    if (name(x->name) != name(y->name) || x->arity != y->arity || x->index != y->index)
      return where;
    if (VTP_OperatorIsAtom(x) &&
        typeName(VTP_OperatorAtomType(x)) != typeName(VTP_OperatorAtomType(y)))
      return where + " atom type";
    if (VTP_OperatorIsList(x) &&
        phylumName(VTP_OperatorPhylum(x)) != phylumName(VTP_OperatorPhylum(y)))
      return where + " element phylum";
    // Equal arities were established above, so n stays in range for y too.
    if (VTP_OperatorIsFixed(x))
      for (int n = 0; n < x->arity; ++n)
        if (phylumName(VTP_OperatorNthPhylum(x, n)) != phylumName(VTP_OperatorNthPhylum(y, n)))
          return where + " child phylum " + std::to_string(n);
  }
  if (a->phyla.count != b->phyla.count) return "phylum count";
  for (int i = 0; i < a->phyla.count; ++i) {
    auto* p = static_cast<VTP_PhylumP>(a->phyla.items[i]);
    // Looked up by name because phylum numbers depend on the order of creation: a loaded formalism
    // numbers phyla as it meets them among operator children.
    VTP_PhylumP q = VTP_PhylumByName(p->name, b);
    if (q == nullptr) return "phylum " + name(p->name) + " missing";
    if (p->operators.count != q->operators.count) return "phylum " + name(p->name) + " size";
    for (int k = 0; k < p->operators.count; ++k) {
      auto* x = static_cast<VTP_OperatorP>(p->operators.items[k]);
      auto* y = static_cast<VTP_OperatorP>(q->operators.items[k]);
      if (name(x->name) != name(y->name))
        return "phylum " + name(p->name) + " member " + std::to_string(k);
      // The member list and the membership lookup are separate answers about q, so an operator
      // found in the list must also be reported by the lookup, with exactly 1.
      if (VTP_PhylumHasOperator(q, y) != 1) return "phylum " + name(p->name) + " membership";
    }
  }
  if (a->frames.count != b->frames.count) return "frame count";
  for (int i = 0; i < a->frames.count; ++i) {
    auto* x = static_cast<VTP_FrameP>(a->frames.items[i]);
    auto* y = static_cast<VTP_FrameP>(b->frames.items[i]);
    if (name(x->name) != name(y->name) || typeName(x->atomType) != typeName(y->atomType) ||
        x->controls != y->controls)
      return "frame " + name(x->name);
    if (phylumName(x->phylum) != phylumName(y->phylum)) return "frame " + name(x->name) + " phylum";
  }
  return "";
}
