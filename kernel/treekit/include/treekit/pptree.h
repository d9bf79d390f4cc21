// The tree tests and bindings of generated printing rules' filters. Each test is an expression
// usable in a conjunction; the binding ones assign their variable and answer whether it holds.
#pragma once

#include <treekit/vtp.h>

// A run of consecutive children of one node: parent's children first..last (empty when
// first > last).
struct PP_ListS {
  VTP_TreeP parent;
  int first;
  int last;
};

// Child i of t, a negative i counting from the end (-1 the last); null when there is none.
inline VTP_TreeP PP_Child(VTP_TreeP t, int i) {
  if (t == nullptr) return nullptr;
  const int n = VTP_TreeLength(t);
  const int at = i < 0 ? n + i : i;
  return at >= 0 && at < n ? VTP_TreeDown(t, at) : nullptr;
}

// The children of t from position first through the k-th from the end (k >= 1). With fewer
// children than that, the run is empty.
inline PP_ListS PP_MakeSublist(VTP_TreeP t, int first, int k) {
  const int n = t ? VTP_TreeLength(t) : 0;
  return PP_ListS{t, first, n - k};
}

inline bool PP_HasAnnot(VTP_TreeP t, VTP_FrameP fr) {
  return t != nullptr && VTP_TreeGetAnnot(t, fr) != nullptr;
}

inline bool PP_AtomEqual(VTP_AtomTypeP type, VTP_AtomP a, VTP_AtomP b) {
  return type->equal != nullptr ? type->equal(a, b) != 0 : a == b;
}

#define PP_CheckOper(t, op) (VTP_TreeOperator(t) == (op))
#define PP_Down(t, i, v) (((v) = PP_Child((t), (i))) != nullptr)
#define PP_Sublist(t, i, negK, l) (((l) = PP_MakeSublist((t), (i), -(negK))), true)
// Inside the map, l stands for the current element (a VTP_TreeP).
#define PP_SublistMap(l)                                                 \
  {                                                                      \
    const PP_ListS l##_run = (l);                                        \
    for (int l##_at = l##_run.first; l##_at <= l##_run.last; ++l##_at) { \
      VTP_TreeP l = VTP_TreeDown(l##_run.parent, l##_at);
#define PP_SublistEndMap() \
  }                        \
  }
#define PP_AtomValue(t, a) (((a) = VTP_TreeAtomValue(t)), true)
#define PP_CheckAtomValue(t, a, type)                                          \
  (VTP_OperatorIsAtom(VTP_TreeOperator(t)) && VTP_TreeAtomType(t) == (type) && \
   PP_AtomEqual((type), (a), VTP_TreeAtomValue(t)))
#define PP_CheckAnnot(t, fr) PP_HasAnnot((t), (fr))
#define PP_AnnotValue(t, fr, a) \
  (PP_HasAnnot((t), (fr)) && (((a) = VTP_TreeGetAnnotValue((t), (fr))), true))
#define PP_CheckAnnotValue(t, fr, a, type) \
  (PP_HasAnnot((t), (fr)) && PP_AtomEqual((type), (a), VTP_TreeGetAnnotValue((t), (fr))))
#define VTP_ATOM_FROM_STRING(type, text) ((type)->fromText(text))
