// The syntax-tree kit as the generated formalism definitions name it, with the typed operator
// handles that their fill functions pass.
#ifndef MRV_GENERATED_VTP_H
#define MRV_GENERATED_VTP_H

#include <treekit/vtp.h>

inline void VTP_OperatorSetAtomType(VTP_AtomOperatorP op, VTP_AtomTypeP type) {
  VTP_OperatorSetAtomType(&op->op, type);
}
inline void VTP_OperatorSetPhylum(VTP_ListOperatorP op, VTP_PhylumP phylum) {
  VTP_OperatorSetPhylum(&op->op, phylum);
}
inline void VTP_OperatorSetNthPhylum(VTP_FixArityOperatorP op, VTP_PhylumP phylum, int n) {
  VTP_OperatorSetNthPhylum(&op->op, phylum, n);
}

#endif
