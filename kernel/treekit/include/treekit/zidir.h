// The tree-transformation description language ZIDIR: its formalism ("ZIDIR" version 3, made by
// TRANS_3_Init with the TRANS_3_op_*, TRANS_3_ph_* and TRANS_3_fr_* handles), its parser and its
// printer.
#pragma once

#include <treekit/pp.h>
#include <treekit/vtp.h>
#include <vmcore/cio.h>

// Makes the formalism "ZIDIR" 3, or binds the handles to it when it exists already.
void TRANS_3_Init();

// Parses a program (or, after one of the selectors "[STATEMENT]", "[FILTER]" ..., at the very
// start of the input or after line ends only, a fragment of that phylum) from the input's
// current position. A character that is no token prints "Bad token at line %d, col %d\n"; each
// syntax error prints "Syntax error at line %d, col %d\n" on the standard error stream and
// counts in parser_NbrError. A program with a syntax error becomes an errortree atom of its
// text from its first token on; a parse that cannot recover gives one errortree atom holding
// the whole input, never null. Comments become comment atoms in the prefix/postfix annotations
// of their nodes. The caller owns the tree (VTP_TreeDestroy).
VTP_TreeP TRANS_Parse(CIO_InputP input);

// ZIDIR's printing rules, the dispatch table of its printer.
extern PP_DispatchP TRANS_3_PP_Dispatch;
