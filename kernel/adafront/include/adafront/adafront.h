// adafront: the Ada parser under the Ada audit library. The formalism ADA version 4 (its
// operators ADA_4_op_*, phyla ADA_4_ph_* and frames ADA_4_fr_* come from the generated
// formalism header), the Ada 95 parser and the walkers over its trees. The tree shapes are those
// of the table in kernel/adafront/README.md.
#pragma once

// The generated header declares with the kit's names: they come first.
#include <stdvm.h>
#include <vtp.h>

#include "Ada_f.h"

#include <treekit/parser.h>
#include <treekit/pp.h>
#include <treekit/vtp.h>
#include <vmcore/cio.h>

// The printing rules, indexed by operator index (generated header): ADA_4_PP_Dispatch and its
// contexts ADA_4_PP_ContextData. Context 0 prints everything, context 1 leaves the comments out;
// the depth is the number of levels printed before a node is shown as "...". A rule takes
// (stream, table, tree, context, depth): PP_CallRule(ADA_4_PP_Dispatch, stream, tree, 0, 999).
#include "Ada_pp.h"

// Makes the formalism ADA 4 once and binds the handles; later calls only bind them.
// void ADA_4_Init();  (declared by the formalism header)

// Parses the whole input into a `compilation` list of `comp_unit` nodes. Nodes carry
// coordinates when parser_buildCoord is set, and comments hang in `comment_s` lists under the
// frames prefix and postfix. The first syntax error raises EX_PARSER, whose Parser_ErrorS value
// holds its line and column; the parse then leaves no tree and no pending comment behind. The
// caller owns the tree and closes the input.
VTP_TreeP ADA_Parse(CIO_InputP input);

// Walkers: call callback(node, data) depth-first in source order.
typedef int (*ADA_WalkF)(VTP_TreeP node, void* data);
// For each program unit: subprogram_declaration, subprogram_body, package_declaration,
// package_body, task_declaration, task_body, protected_body, generic_declaration, subunit. The
// declaration a generic_declaration holds and the proper body of a subunit are not reported
// apart from them; the units nested in a unit are reported after it. The callback's result is
// ignored.
void ADA_MapFunctions(VTP_TreeP tree, ADA_WalkF callback, void* data);
// For each statement: an element of a statements_list, or a node of a statement's operator
// elsewhere (the statement of a label or a name, the entry call or delay of a select); the block
// of a unit's body is not one. A result of 0 keeps the walk out of that statement's children.
void ADA_MapStatements(VTP_TreeP tree, ADA_WalkF callback, void* data);
// For each declaration: an element of a declarative_part, basic_declarative_part,
// task_items_list, protected_element_declarations_list, protected_operation_items_list or
// generic_formal_part, and each compilation unit's unit. The callback's result is ignored.
void ADA_MapDeclarations(VTP_TreeP tree, ADA_WalkF callback, void* data);
