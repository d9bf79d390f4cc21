// The model of an application's program units, subprograms, tasks and entries with the calls
// between them: built by walking each module's tree, then resolved and numbered. The call graph
// view writes it; the walk and the resolution are kept here once for every user.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <treekit/vtp.h>

namespace qa_ada {

struct CallNode;

struct CallRecord {
  std::string callee;
  // 1 procedure or entry call (or a joining node's link to a procedure body or entry), 2
  // procedure renaming, 3 function call (or a joining node's link to a function body), 4
  // function renaming.
  int kind = 0;
  int line = 0;  // 0 for links
  CallNode* target = nullptr;
  // Where it stands (AuditAda_TreeCoords): a call statement, a renaming declaration, a
  // reference's name; for a joining node's link, the declarative part of the body (so that a
  // later walk finds the link again) or the accept statement of the entry.
  int start = 0, end = 0;
};

struct CallReference {
  std::string name;
  int line = 0;
  int start = 0, end = 0;
};

// Node kinds: 0 holder of library-level subprograms (and of callees found nowhere), 1 package
// declaration, 2 package body, 4 procedure or entry found nowhere, 6 procedure body, 7 procedure
// renaming, 9 joining node of procedure bodies, 10 function found nowhere, 12 function body, 13
// function renaming, 15 joining node of function bodies, 16 task, 17 entry, 18 joining node of
// entries, 19 protected declaration, 20 protected body, 21 parent unit of a subunit not seen.
struct CallNode {
  int id = 0;
  std::string name;
  int kind = 0;
  int mark = 0;     // 0 not called, 1 called, 2 named by a renaming (never lowered to 1)
  int module = -1;  // index into the model's modules, -1 for none
  int start = 0, end = 0;
  std::vector<CallRecord> calls;
  std::vector<CallReference> references;
  std::vector<CallNode*> procedures, functions, tasks, entries;
};

// What the walk and the resolution do that another user of the model may leave out.
struct CallModelFlags {
  // Task declarations, task types and entry declarations make their tasks and entries (else
  // tasks and entries come only from task bodies and accept statements).
  bool taskDeclarations = true;
  // A subprogram's function reference is tried with its unit's name as qualifier.
  bool unitQualifier = true;
  // A reference resolved as a function call goes among the calls by its coordinates (after every
  // call that starts before it, or at the same place and ends no later), else after them all.
  bool callsByCoordinates = false;
};

struct CallModel {
  CallModelFlags flags;
  std::deque<CallNode> nodes;  // every node; the lists point into it
  std::vector<CallNode*> units;
  std::vector<std::string> modules;
  // Callees found nowhere: procedures (kind 4) and functions (kind 10).
  std::vector<CallNode*> nowhereProcedures, nowhereFunctions;
  // Joining nodes of functions by simple name.
  std::unordered_map<std::string, std::vector<CallNode*>> functionNames;
  int nextId = 1;
};

// Adds the module's units, subprograms, tasks, entries, calls and references.
void CallModelWalk(CallModel* model, const char* moduleName, VTP_TreeP tree);
// Resolves every call and reference to its target, making nodes for callees found nowhere.
void CallModelResolve(CallModel* model);
// Each joining node with one link passes its identifier to its one body.
void CallModelNumber(CallModel* model);
// Each unit in list order, then its procedures, its functions, and each of its tasks followed by
// the task's entries; a joining node of one body is left out (its body carries its number).
void CallModelEachNumbered(const CallModel& model,
                           const std::function<void(const CallNode&)>& each);
// Appends the unit that holds the callees found nowhere: nameless, kind 0, no calls.
void CallModelHoldNowhere(CallModel* model);
// Whether a node is a joining node (kinds 9, 15, 18).
bool CallModelIsJoining(const CallNode& node);

}  // namespace qa_ada
