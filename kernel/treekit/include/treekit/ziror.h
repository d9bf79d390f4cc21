// The grammar-description language ZIROR: its formalism ("ZIROR" version 1, RAROD_1_Init and
// the RAROD_1_op_*, RAROD_1_ph_*, RAROD_1_fr_* handles), its parser and its printing rules.
#pragma once

#include <treekit/pp.h>
#include <treekit/vtp.h>
#include <treekit/ziror_formalism.h>
#include <vmcore/cio.h>

// Parses a description (or, after one of the entry markers "[RULE]", "[ZONE]" ..., a fragment
// of that phylum) from the input's current position. Each syntax error prints
// "Syntax error at line %d, col %d\n" on the standard error stream and counts in
// parser_NbrError; a failed parse gives an errortree atom holding the whole input, never null.
// Comments become comment atoms in the prefix/postfix annotations of their nodes. The caller
// owns the tree (VTP_TreeDestroy).
VTP_TreeP RAROD_Parse(CIO_InputP input);

// The printing rules of ZIROR trees, indexed by operator index (RAROD_1_Init must have run).
extern PP_DispatchP RAROD_1_PP_Dispatch;
