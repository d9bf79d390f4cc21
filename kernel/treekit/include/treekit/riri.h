// The pretty-printer description language RIRI: its formalism ("RIRI" version 1, made by
// RIRI_1_Init with the RIRI_1_op_*, RIRI_1_ph_* and RIRI_1_fr_* handles) and its parser.
#pragma once

#include <treekit/pp.h>
#include <treekit/vtp.h>
#include <vmcore/cio.h>

// Makes the formalism "RIRI" 1, or binds the handles to it when it exists already.
void RIRI_1_Init();

// Parses a description (or, after one of the selectors "[ZONES]", "[NODE]" ..., a fragment of
// that phylum) from the input's current position. Each syntax error prints
// "Syntax error at line %d, col %d\n" on the standard error stream and counts in
// parser_NbrError; a construct that fails at a recovery point (a zone, a declaration, a filter,
// an element list) becomes an errortree atom of its text, and a parse that cannot recover gives
// one errortree atom holding the whole input, never null. Comments become comment atoms in the
// prefix/postfix annotations of their nodes. The caller owns the tree (VTP_TreeDestroy).
VTP_TreeP RIRI_Parse(CIO_InputP input);

// RIRI's printing rules, the dispatch table of its printer.
extern PP_DispatchP RIRI_1_PP_Dispatch;
