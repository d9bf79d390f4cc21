// The contexts of the library: passes over the whole application that run before any metric
// or rule and leave what they collect for them (the class table, the class-relation graph and
// the fact tables), and that write the browser and graph view tables into the data directory.
#pragma once

#include <treekit/vtp.h>
#include <vmcore/hash.h>
#include <vmcore/list.h>

// ---- Browser context and class table -------------------------------------------------------

// A method defined in the body of its class or outside it.
struct AuditCDefinedMethodS {
  char* shortName;
  Hash_TableP usedVariables;  // variable name -> 1
  TListS calledMethods;       // owned texts
};

// One class of the application, keyed in the class table by its scope-qualified name. Texts
// and tables belong to the record; AuditC_FreeClass frees them with it.
struct AuditCClassS {
  char* name;
  char* module;  // "" until the class's own row is met
  int start;
  int end;
  TListS baseNames;  // owned texts, filled from the class-relation graph
  Hash_TableP privateMethods, publicMethods, protectedMethods;  // row name -> short name
  Hash_TableP definedMethods;                                   // row name -> AuditCDefinedMethodS*
  Hash_TableP privateAttributes, publicAttributes, protectedAttributes;  // 1 instance, 2 static
  // Counts stored by the class, call, inheritance and class-use metrics.
  int funcPrivate, funcPublic, funcProtected, funcPure;
  int dataPrivate, dataPublic, dataProtected;
  int callpe, callpi, varpe, varpi;
  int dataClass;
  int descendants, inheritedMethods, inheritedAttributes, overriddenMethods;
  int usedClasses;
  float lackOfCohesion;
};

extern Hash_TableP auditC_classes;  // name -> AuditCClassS*

// The record of a class name; null for a missing or empty name.
AuditCClassS* AuditC_GetClass(const char* name);
void AuditC_FreeClass(AuditCClassS* record);

void AuditCBrowser_Declare();

// ---- Call and dependency graphs ------------------------------------------------------------

void AuditCCallGraph_Declare();  // C only
void AuditCDependency_Declare();

// ---- Fact tables for the rules (C++) -------------------------------------------------------

extern TListS auditC_absclass;        // qualified names of the abstract classes, owned texts
extern Hash_TableP auditC_absclassH;  // qualified name -> TListS* of pure signatures
extern Hash_TableP auditC_classdata;  // class name -> TListS* of data member names
extern TListS* auditC_arrays;         // names of pointers given an array by new, owned texts

void AuditCAbsClass_Declare();
void AuditCClassData_Declare();
void AuditCNewArray_Declare();

// ---- Class-relation graph (C++) ------------------------------------------------------------

// Kind bits of a relation.
enum {
  AUDITC_REL_INHERIT = 1,
  AUDITC_REL_MEMBER = 2,
  AUDITC_REL_PARAMETER = 4,
  AUDITC_REL_BODY = 8,
  AUDITC_REL_QUALIFIED = 16
};

// Kinds of a node.
enum {
  AUDITC_NODE_STRUCT = 1,
  AUDITC_NODE_UNION = 2,
  AUDITC_NODE_CLASS = 4,
  AUDITC_NODE_NAMESPACE = 0,
  AUDITC_NODE_TEMPLATE = -2,
  AUDITC_NODE_REFERENCED = -3,
  AUDITC_NODE_PLACEHOLDER = -4
};

struct AuditCClassNode;

// A relation held by a class, or (in a users list) one that another class holds to it; a class
// entry is a relation whose target is the class's node. While modules are collected the target
// of a held relation is the library's own name path; once the run ends it is a node.
struct AuditCRelation {
  int kind;
  void* target;
};

struct AuditCClassNode {
  int kind;
  int id;
  char* name;          // null when the name had no text
  char* displayName;   // the specifier's qualified name, or null
  const char* module;  // shared with the graph's module-name list; "" for name components
  int start;
  int end;
  TListS relations;  // AuditCRelation*
  TListS users;      // AuditCRelation*
  TListS children;   // AuditCClassNode*
  TListS parents;    // last item: the enclosing node (null for the root)
  unsigned short mark;
};

// The class entries, one per class node of kind 1, 2, 4, -2 or -3, in the order the views list
// them; the entry's target is the node.
TListS* AuditC_ClassEntries();
// The innermost class entry of the module that encloses the range, the later one on a tie.
AuditCRelation* AuditC_FindClassNode(const char* module, int start, int end);
int AuditC_RelationKind(AuditCRelation* relation);
AuditCClassNode* AuditC_RelationTarget(AuditCRelation* relation);
void AuditC_SetRelationKind(AuditCRelation* relation, int bits);
void AuditC_SetRelationTarget(AuditCRelation* relation, void* target);
// Relations of the list sharing a bit with the mask; mask 0 counts all.
int AuditC_CountRelations(TListS* list, int mask);

void AuditCContext_Declare_inheritance_graph();
void AuditCContext_Declare_use_graph();
