// The tree queries and declaration contexts that the declaration and call extraction share;
// private to qa_cpp_graph's parts.
#pragma once

#include <functional>
#include <string>

#include <treekit/vtp.h>

#include "drivers/graph_extract.h"
#include "drivers/graph_tables.h"

namespace graph {

bool Is(VTP_TreeP node, const char* name);
// A diagnostic on the extraction's error stream.
void Diagnose(GraphExtraction& x, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool IsAtom(VTP_TreeP node);
int Children(VTP_TreeP node);
VTP_TreeP Child(VTP_TreeP node, int rank);
VTP_TreeP FindChild(VTP_TreeP node, const char* name);
// The nearest proper ancestor with that operator name.
VTP_TreeP FindAncestor(VTP_TreeP node, const char* name);
VTP_TreeP Right(VTP_TreeP node);
// The atom's text; "" for no node, and for a node that is not an atom (after a message).
std::string AtomOf(VTP_TreeP node);
std::string TemplateText(VTP_TreeP node);
// Start line, end line, start offset, end offset; zeros for a node without coordinates.
void Coordinates(VTP_TreeP node, int& start, int& stop, int& startChar, int& stopChar);
// Pre-order; matching nodes are descended into as well.
void WalkOperator(VTP_TreeP tree, const char* name, const std::function<void(VTP_TreeP)>& visit);
bool InNestedBlock(VTP_TreeP node);
// namespace "::" class, or either alone.
std::string QualifiedClass(const VariableRecord& c);
// A variable scope inside a function: a nested block's or the function body's.
void SetLocalScope(VariableRecord& c, bool inBlock);
// The declaration context of an extdecl, decl, member_decl, fndef or func_dcltr: 0 or 1, or
// -1 for a shape it does not read.
int GetContext(GraphExtraction& x, VTP_TreeP node, VariableRecord& c);

}  // namespace graph
