// What the library's source files share and do not export.
#pragma once

#include <initializer_list>
#include <string>
#include <unordered_set>

#include <syn_c/c_walk.h>
#include <treekit/vtp.h>
#include <vmcore/list.h>

// A file of the run that cannot be read or used (a list file, a saved tree, a source the parser
// gives no tree for); its value is the file's path. One of the kernel's input exceptions.
EXCEPTION_DECLARE(EX_AUDITC_FILE);

struct AuditMetricS;

namespace qa_c {

// Adds a catalogue key with its arguments to the engine's history of messages.
void History(const char* key, std::initializer_list<const char*> arguments);
// Frees the texts of a list of kernel-space texts and empties it.
void FreeTexts(TListS* list);
// Replaces a kept copy of a text (null gives null).
void Keep(char** field, const char* text);
// The data subdirectory of the installation for the language ("audit_c" or "audit_c++").
const char*& DataSubdirectory();
// Whether the node's neighbour in its parent's list is an error tree: a function there may
// have lost its end or its head to it.
bool NextToErrorTree(VTP_TreeP node);
// The nodes of the tree that are an error tree, hold one or lie next to one in their parent's
// list: those whose span and name the parser may have cut or taken from a wrong place.
std::unordered_set<VTP_TreeP> NearErrorTrees(VTP_TreeP tree);
// The text of an atom ("" for a node with sons or an atom without text).
std::string AtomText(VTP_TreeP node);
const char* AtomChars(VTP_TreeP node);  // the same text, borrowed from the atom
// The text of an expression naming something: parts of member accesses and qualified names
// joined by ".", "->" and "::", `this` as "this"; "" for anything else.
std::string ExprText(VTP_TreeP node);
// Declares the language's contexts, metric families and rules, in their order.
void DeclareAll(int language);
// Gives a metric the widest bounds of its value type, as default and current bounds: until a
// selection gives it bounds, none of its values lies outside them.
void LeaveUnbounded(AuditMetricS* record);
// The contexts declared so far are the library's own: they neither change a module's tree nor
// keep its nodes, so a tree parsed for them may serve the module pass.
void NoteOwnContexts();
// The node lies strictly below the ancestor.
bool Below(VTP_TreeP node, VTP_TreeP ancestor);
// C_MapClassDeclarations over a tree; over the current module's tree it visits the classes its
// parse mapped, in the same order and at the same depths, without walking the tree again.
void MapModuleClasses(VTP_TreeP tree, C_ReportF fn, void* client);
// C_MapFunctions likewise, from the functions the module's parse mapped.
int MapModuleFunctions(VTP_TreeP tree, C_DescentF fn, void* client);
// Where the plain-structure kind of a node of the current module's tree is kept, -1 until
// known; null for a node of any other tree. The answers go with the module.
int* ModulePlainStructKind(VTP_TreeP node);

// In a large module, starts the worker threads of the concurrent rules (see
// DeclareConcurrentRule in rule_family.h) before the module's metrics are computed, so that they
// overlap them too: a metric only reads the tree, as these rules do, and the names both make on
// first use are made first. The first check of a rule joins them. Nothing starts when the first
// selected rule is of another kind (its check could not join them) or a selected metric is a user's
// (its script is not bound to read only).
void StartChecksAhead(VTP_TreeP tree);
// Joins the threads StartChecksAhead started when no check did: before the module's tree and
// rules are freed.
void JoinChecksAhead();
// VTP_TreeGetCoord read inline (the rules ask it of most nodes): the node's two ends, or false,
// the positions untouched, for a node without coordinates.
inline bool TreeCoords(VTP_TreeP node, CIO_PositionS* start, CIO_PositionS* end) {
  const VTP_CoordS* c = VTP_TreeCoord(node);
  if (c == nullptr) return false;
  *start = CIO_PositionS{c->startLine, c->startColumn, c->startChar};
  *end = CIO_PositionS{c->endLine, c->endColumn, c->endChar};
  return true;
}

}  // namespace qa_c
