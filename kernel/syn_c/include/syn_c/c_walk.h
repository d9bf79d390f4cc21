// Walkers over trees of the C formalism: declarations, function definitions, statements,
// class definitions and declarators are handed to a client callback with a depth (or a
// declaration kind) and a client word. A callback may remove the element it was given from
// its list or insert elements in that list; it must not destroy the node.
#pragma once

#include <treekit/vtp.h>

// Answers non-zero to walk into the node's nested parts, 0 to skip them.
typedef int (*C_DescentF)(VTP_TreeP node, int depth, void* client);
typedef void (*C_ReportF)(VTP_TreeP node, int value, void* client);

// Kinds given by C_MapDeclaratorsWithDeclarationType.
enum {
  C_DECL_PLAIN = 0,
  C_DECL_CONST = 1,
  C_DECL_TYPEDEF = 2,
  C_DECL_STRUCT = 3,
  C_DECL_UNION = 4,
  C_DECL_CLASS = 5,
  C_DECL_FUNCTION = 6
};

int C_MapDeclarations(VTP_TreeP tree, C_DescentF fn, void* client);
int C_MapFunctions(VTP_TreeP tree, C_DescentF fn, void* client);
int C_MapStatements(VTP_TreeP tree, C_DescentF fn, void* client);
int C_MapClassDeclarations(VTP_TreeP tree, C_ReportF fn, void* client);
// Type definitions with 0, then each declarator with 1.
void C_MapDeclarators(VTP_TreeP declaration, C_ReportF fn, void* client);
void C_MapDeclaratorsWithDeclarationType(VTP_TreeP declaration, C_ReportF fn, void* client);
// Every struct, union, enum or class specifier with 0, then each declarator with 1.
void C_MapSpecifiersAndDeclarators(VTP_TreeP declaration, C_ReportF fn, void* client);
