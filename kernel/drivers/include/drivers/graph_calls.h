// qa_cpp_graph's call extraction: each call of a module's tree is resolved against the
// function, variable and inheritance tables to a callee, library or virtual-call node, and the
// call table is written as the rows of the call view.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <treekit/vtp.h>

#include "drivers/graph_extract.h"
#include "drivers/graph_tables.h"

// Records the calls of one module's tree, in pre-order.
void GraphCallPass(GraphExtraction& x, GraphTables& tables, VTP_TreeP tree,
                   const std::string& module);

// The call view's header lines; configuration null: no CONFIG line.
void GraphWriteCallView(std::FILE* out, const char* date, const char* applicationDir,
                        const char* configuration);
// Adds a row for each defined function that calls nothing, writes every row (out may be null:
// nothing is written) and empties the call table.
void GraphWriteCallRows(GraphTables& tables, std::FILE* out, const char* applicationDir);

// ---- pieces, for the tests ----
// The name alone when the class is empty or already qualifies it, else class "::" name.
std::string GraphCallQualifiedName(const std::string& cls, const std::string& name);
// The qualified name, then " (", the signature and ")".
std::string GraphCallFullName(const std::string& cls, const std::string& name,
                              const std::string& signature);
// 100 when the first count parameter types take the argument types, else 0.
int GraphParametersMatch(const std::vector<std::string>& parameters,
                         const std::vector<std::string>& arguments, int count);
// Stores a copy unless the kind says otherwise; a library or virtual-call record seen before
// takes the existing node into record.node1, a new library record the next node number.
void GraphInsertCall(GraphTables& tables, CallRecord& record);
