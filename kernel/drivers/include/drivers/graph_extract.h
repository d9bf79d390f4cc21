// qa_cpp_graph's reading of C++ syntax trees: declaration contexts, declarators, base classes
// and function declarators, recorded into the record tables.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include <treekit/vtp.h>

#include "drivers/graph_tables.h"

struct GraphExtraction {
  std::FILE* errors = nullptr;  // the diagnostics file; none: diagnostics are dropped
};

// Records the variables, base classes and function declarators of one module's tree.
void GraphDeclarationPass(GraphExtraction& x, GraphTables& tables, VTP_TreeP tree,
                          const std::string& module);

// Variables: a copy of the record heads the chain of its name.
void GraphStoreVariable(GraphTables& tables, const VariableRecord& record);
// Lookups of a query (name, use, complex, class, function, scope kind, signature and lines
// set; lookupBound 0). Found: 1, and the query holds the variable's type. A block variable is
// found from lines inside its block, the innermost block winning.
int GraphFindVariable(GraphTables& tables, VariableRecord& query);
// Plain types first, then named ones.
int GraphFindVariableAny(GraphTables& tables, VariableRecord& query);
// Also through the base classes, depth first; the query's class is left at the last class
// tried. Each class is tried once per query.
int GraphFindVariableInBases(GraphTables& tables, VariableRecord& query);

// ---- pieces, for the tests ----
const char* GraphNodeKind(VTP_TreeP node);
std::string GraphOperatorSymbol(const std::string& name);
// Appends the declarator's marks and name; -1 for a shape it does not read.
int GraphDeclaratorText(VTP_TreeP node, std::string& text);
// Moves the leading marks of the context's name onto its type_compl.
void GraphMoveDeclaratorMarks(VariableRecord& context);
int GraphSignature(VTP_TreeP list, std::string& signature);
void GraphInsertInheritance(GraphTables& tables, const InheritanceRecord& record);
void GraphInsertFunction(GraphTables& tables, const FunctionRecord& record);

// Lookups of a query (name, class, signature and param_number set).
// The first non-zero visit(record) over the records that denote the queried function, in chain
// order; 0 when none.
int GraphFindFunction(GraphTables& tables, const FunctionRecord& query,
                      const std::function<int(FunctionRecord&)>& visit);
int GraphFunctionExists(GraphTables& tables, const FunctionRecord& query);
// Also through the base classes, depth first; the query's class is left at the last class
// tried. Each class is tried once per query.
// With a namespace path (such as "N::M") given, a class tried that does not hold the function
// is also tried inside those namespaces, innermost first; no class: the namespaces themselves.
int GraphFindFunctionInBases(GraphTables& tables, FunctionRecord& query,
                             const std::string& space = "");
