// Names in Java trees and walkers over their classes, methods, declarations and statements, as
// the Java audit library uses them. They keep no state and may start at any node; a comp_unit
// is the usual start.
#pragma once

#include <treekit/vtp.h>

// A walker's visitor: the node, its nesting depth as the walker counts it (0 at the start) and
// the caller's data. The walkers that ask for a node do not descend into it when the visitor
// answers 0; those that report a node ignore the answer.
typedef int (*JAVA_VisitF)(VTP_TreeP node, int depth, void* data);

// The node that names a declaration (a class, interface, method or declarator: its identifier;
// a name or a literal: itself), or null (an enum or annotation type has none here).
VTP_TreeP JAVA_TreeId(VTP_TreeP node);
// The text of the name a node declares or holds (a qualified_id: its last identifier; a literal:
// its text), or null. The text belongs to the tree.
const char* JAVA_TreeName(VTP_TreeP node);
// 1 for a constructor declaration (a method_decl without result type), else 0.
int JAVA_IsConstructor(VTP_TreeP node);

// Asks for classes and interfaces (member, local and inner), methods with a body, field and
// local variable declarations and parameter lists, and reports the parameters of each list at
// the list's depth. Members are one level below their class, the declarator and statements of
// a method one level below the method whatever their block nesting; enums and annotation types
// are not entered.
void JAVA_MapDeclarations(VTP_TreeP tree, JAVA_VisitF fn, void* data);
// Reports the methods and constructors of top-level and member classes and interfaces, one
// level below their class.
void JAVA_MapMethods(VTP_TreeP tree, JAVA_VisitF fn, void* data);
// Reports top-level and member classes and interfaces, outer before inner, top level at 0.
void JAVA_MapClassDeclarations(VTP_TreeP tree, JAVA_VisitF fn, void* data);
// Asks for type lists, classes, statement lists, blocks and the compound statements (if, loops,
// switch, try), each part one level below its statement, and reports every other statement or
// local declaration without entering it (a synchronized block is not walked).
void JAVA_MapStatements(VTP_TreeP tree, JAVA_VisitF fn, void* data);
