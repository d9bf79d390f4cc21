// ZIROR as zirorc makes it from ziror.zr under the C prefix ZIRORX (formalism "ZIROR" 1, whose
// objects are ZIRORX_1_op_*, ZIRORX_1_ph_*, ZIRORX_1_fr_*).
#pragma once

#include <treekit/vtp.h>
#include <vmcore/cio.h>

// Parses a description or, after an entry marker, a fragment; a failed parse gives an errortree
// atom holding the whole input. The caller owns the tree.
VTP_TreeP ZIRORX_Parse(CIO_InputP input);
