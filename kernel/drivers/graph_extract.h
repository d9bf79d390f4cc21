// qa_cpp_graph's reading of C++ syntax trees: declaration contexts, declarators, base classes
// and function declarators, recorded into the record tables.
#pragma once

#include <cstdio>
#include <string>

#include <treekit/vtp.h>

#include "graph_tables.h"

struct GraphExtraction {
  std::FILE* errors = nullptr;  // the diagnostics file; none: diagnostics are dropped
};

// Records the base classes and the function declarators of one module's tree.
void GraphDeclarationPass(GraphExtraction& x, GraphTables& tables, VTP_TreeP tree,
                          const std::string& module);

// ---- pieces, for the tests ----
const char* GraphNodeKind(VTP_TreeP node);
std::string GraphOperatorSymbol(const std::string& name);
// Appends the declarator's marks and name; -1 for a shape it does not read.
int GraphDeclaratorText(VTP_TreeP node, std::string& text);
// Moves the leading marks of the context's name onto its type_compl.
void GraphMoveDeclaratorMarks(VariableRecord& context);
int GraphSignature(GraphExtraction& x, VTP_TreeP list, std::string& signature);
void GraphInsertInheritance(GraphTables& tables, const InheritanceRecord& record);
void GraphInsertFunction(GraphTables& tables, const FunctionRecord& record);
