// Rewrites that the C and C++ parser actions apply to each statement and block-level
// declaration as soon as it is reduced: misparsed expression statements become declarations,
// and C++ object declarations with constructor arguments stop being function declarations.
// Each takes the tree just reduced and returns the tree to push in its place.
#pragma once

#include <treekit/vtp.h>

// An expression statement "T * d;" or "T * d = v;" becomes a declaration (the statement is
// destroyed); anything else comes back unchanged.
VTP_TreeP C_RewriteStmt(VTP_TreeP stmt);
// The same, also for "T & d = v;", with address-of layers accepted in the declarator.
VTP_TreeP Cxx_RewriteStmt(VTP_TreeP stmt);
// Hands the declaration back unchanged.
VTP_TreeP C_RewriteDecl(VTP_TreeP decl);
// Turns "T x(a, b);" declarators whose parameters are all plain names into declarators with a
// constructor-argument list, in place.
VTP_TreeP Cxx_RewriteDecl(VTP_TreeP decl);
