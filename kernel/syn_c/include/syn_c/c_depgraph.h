// Include-dependency graph of an application's files: every file is scanned for its #include
// directives (without preprocessing), each included name is mapped onto an application file,
// and the nodes are linked both ways so that headers can be ordered before their includers.
#pragma once

#include <vmcore/exception.h>
#include <vmcore/list.h>

// One file. Callers may read the fields directly.
struct C_DependencyNodeS {
  char* name;       // as given in the file list; for an unscanned node, the included name
  int size;         // length read when scanned; 0 otherwise
  int id;           // 1, 2, ... from the start or from the last C_Free_DependencyGraph
  TListS includes;  // of texts: the included names, mapped onto application files where one matched
  TListS included;  // of C_DependencyNodeS: the nodes this file includes, in include order
  TListS includers;  // of C_DependencyNodeS: the nodes that include this file
  int scanned;       // 1 for a scanned application file, 0 for a name only met in an #include
  int mark;          // traversal mark: 0 not visited, 1 visited, 3 emitted
};
typedef C_DependencyNodeS* C_DependencyNodeP;

// The graph: scanned files in file-list order, then the unscanned names in the order met.
typedef TListS* C_DependencyGraphP;

// Asked before each file is scanned; 0 stops the building.
typedef int (*C_DependencyCallbackF)(const char* fileName);

// Its text is the message it was raised with.
EXCEPTION_DECLARE(EX_C_DEPENDENCY);

// Scans the files (names relative to the application directory) and links them. Raises
// EX_C_DEPENDENCY when a file cannot be read; no graph is returned then.
C_DependencyGraphP C_Get_DependencyGraph(TListS* files, C_DependencyCallbackF callback);
// Frees the graph (null allowed) and restarts the node numbering.
void C_Free_DependencyGraph(C_DependencyGraphP graph);
// Appends new copies of the scanned files' names to list, headers before their includers;
// returns list (null for a null graph).
TListS* C_DependencyOrder(C_DependencyGraphP graph, TListS* list);
// New list: the file's scanned includes, transitively, in dependency order, then the file.
TListS* C_IncludedFiles(const char* fileName, C_DependencyGraphP graph);
// New list: the scanned files that the file's includers include before it.
TListS* C_DependencyContexts(const char* fileName, C_DependencyGraphP graph);
