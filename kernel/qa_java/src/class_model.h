// The application's class model: a tree of packages and classes in which every class of the
// sources holds its use and inheritance links, recorded by name while modules are read and
// resolved to nodes when the graph contexts end. The class-use and inheritance metrics read it.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace qa_java {

// Flags of a node.
enum : unsigned {
  kNodeUndetermined = 0,
  kNodeImported = 1,
  kNodePackage = 8,
  kNodeNotPublic = 32,
  kNodeGraphClass = 64,
  kNodeUsed = 65,  // used by the sources, not defined in them
  kNodeClass = 82,
  kNodeInterface = 84,
};

// Kinds of a link (bit sets).
enum : unsigned {
  kLinkExtends = 0x3100,
  kLinkImplements = 0x3200,
  kLinkInterfaceExtends = 0x3400,
  kLinkField = 0x2000,
  kLinkSignature = 0x4000,  // result or parameter type, catch parameter
  kLinkThrows = 0x8010,
  kLinkLocal = 0x8001,
  kLinkNew = 0x8002,
  kLinkCast = 0x8004,
  kLinkQualifier = 0x8008,
  kLinkClassLiteral = 0x8020,
  kLinkLocalSuper = 0x8040,
  kLinkInherit = 0x1000,
  kLinkResolved = 0x10000,
};

struct ClassNode;

struct ClassModule {
  std::string name;
  std::vector<ClassNode*> imports;  // on-demand imports give package nodes
};

// A link names its target by a path until the resolution points it to a node; in a users list
// the node is the class that holds the link.
struct ClassLink {
  unsigned kind = 0;
  std::vector<std::string> path;
  ClassNode* target = nullptr;
};

struct ClassNode {
  unsigned flags = kNodeUndetermined;
  int id = 0;
  std::string name;  // empty for the root
  const ClassModule* module = nullptr;
  unsigned short useMarks = 0, usedByMarks = 0;
  int start = 0, end = 0;
  std::vector<ClassLink> uses;
  std::vector<ClassLink> users;
  std::vector<ClassNode*> children;
  ClassNode* parent = nullptr;
  unsigned short mark = 0;  // scratch of the class metrics, 0 between their computations
};

// Among the graph classes of the module whose span holds first..last, the innermost; null when
// none (or when no resolved model is held).
ClassNode* AuditJava_FindClass(const char* module, int first, int last);
// 0 for no list; the number of links when mask is 0; else those whose kind shares a bit with it.
int AuditJava_CountLinks(const std::vector<ClassLink>* list, unsigned mask);
// Frees the model; the application's end calls it.
void AuditJava_FreeClassModel();

void DeclareClassGraphs();
void DeclareClassUseMetrics();
void DeclareBrowser();

}  // namespace qa_java
