// The syntax-tree kit's model: formalisms (operators, phyla, frames), atom types, trees with
// annotations and source coordinates, and the transformation run time of generated code.
//
// Records are plain data read directly by generated parsers, printers and queries; every
// record comes zero-filled from the default memory space. Formalisms, operators, phyla, frames
// and atom types live until the process ends; trees belong to whoever holds their root.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <vmcore/cio.h>
#include <vmcore/exception.h>
#include <vmcore/hash.h>
#include <vmcore/list.h>

struct VTP_FormalismS;
struct VTP_OperatorS;
struct VTP_PhylumS;
struct VTP_FrameS;
struct VTP_AtomTypeS;
struct VTP_TreeS;
struct VTP_AnnotS;

typedef VTP_FormalismS* VTP_FormalismP;
typedef VTP_OperatorS* VTP_OperatorP;
typedef VTP_PhylumS* VTP_PhylumP;
typedef VTP_FrameS* VTP_FrameP;
typedef VTP_AtomTypeS* VTP_AtomTypeP;
typedef VTP_TreeS* VTP_TreeP;
typedef VTP_AnnotS* VTP_AnnotP;

// An atom value: one machine word, an integer or a pointer as its atom type says.
typedef void* VTP_AtomP;

// Arity of list operators ("*": zero or more elements, "+": one or more).
constexpr unsigned short VTP_LIST0_ARITY = 0xFFFE;
constexpr unsigned short VTP_LIST1_ARITY = 0xFFFF;

// Frame control bits.
constexpr unsigned int VTP_CONTROL_COPY = 1;   // copied by VTP_TreeCopy
constexpr unsigned int VTP_CONTROL_SAVE = 2;   // belongs in saved trees
constexpr unsigned int VTP_CONTROL_EQUAL = 4;  // compared by VTP_TreeEqual

struct VTP_FormalismS {
  char* name;
  int version;
  TListS operators;  // in creation order (the operator index)
  TListS phyla;      // in creation order (the phylum number)
  TListS frames;
};

struct VTP_OperatorS {
  char* name;
  VTP_FormalismP formalism;
  unsigned short arity;  // 0 atom, 1..65533 fixed, VTP_LIST0_ARITY / VTP_LIST1_ARITY list
  unsigned short index;
};

// The three shapes of an operator; the kind is decided from the arity.
struct VTP_AtomOperatorS {
  VTP_OperatorS op;
  VTP_AtomTypeP atomType;
};
struct VTP_ListOperatorS {
  VTP_OperatorS op;
  VTP_PhylumP phylum;  // of the elements
};
struct VTP_FixArityOperatorS {
  VTP_OperatorS op;
  VTP_PhylumP phyla[1];  // arity entries, in child order (the record is allocated to fit)
};
typedef VTP_AtomOperatorS* VTP_AtomOperatorP;
typedef VTP_ListOperatorS* VTP_ListOperatorP;
typedef VTP_FixArityOperatorS* VTP_FixArityOperatorP;

inline bool VTP_OperatorIsAtom(const VTP_OperatorS* op) { return op->arity == 0; }
inline bool VTP_OperatorIsList(const VTP_OperatorS* op) { return op->arity >= VTP_LIST0_ARITY; }
inline bool VTP_OperatorIsFixed(const VTP_OperatorS* op) {
  return op->arity != 0 && op->arity < VTP_LIST0_ARITY;
}

struct VTP_PhylumS {
  char* name;
  VTP_FormalismP formalism;
  unsigned short number;
  TListS operators;  // in order of addition, each once
  // Membership by operator index, one bit each: tree walks ask it for nearly every node.
  unsigned long long* memberBits;
  int memberWords;
};

struct VTP_FrameS {
  char* name;
  VTP_AtomTypeP atomType;
  VTP_PhylumP phylum;     // the formalism's "EVERY" when the frame was made, or null
  unsigned int controls;  // VTP_CONTROL_* bits
};

// Seven words: a name and six operations; a null slot is an unsupported operation.
struct VTP_AtomTypeS {
  const char* name;
  VTP_AtomP (*copy)(VTP_AtomP value);
  void (*free)(VTP_AtomP value);
  int (*equal)(VTP_AtomP a, VTP_AtomP b);
  VTP_AtomP (*fromText)(const char* text);
  const char* (*toText)(VTP_AtomP value);
  void (*print)(FILE* file, VTP_AtomP value);  // a saved-tree value record
};

// Value of a "name" atom: an interned text shared by every equal name.
struct VTP_NameS {
  char* text;
  int count;
};
typedef VTP_NameS* VTP_NameP;

// Value of a "coord" atom; endChar is one past the last character.
struct VTP_CoordS {
  int startLine;
  int endLine;
  int startChar;
  int endChar;
  short startColumn;
  short endColumn;
};
typedef VTP_CoordS* VTP_CoordP;

// Built-in atom types and the coordinate frame "VTP_COORD".
extern VTP_AtomTypeP vtp_at_void;
extern VTP_AtomTypeP vtp_at_integer;
extern VTP_AtomTypeP vtp_at_string;
extern VTP_AtomTypeP vtp_at_name;
extern VTP_AtomTypeP vtp_at_coord;
extern VTP_AtomTypeP vtp_at_tree;
extern VTP_FrameP vtp_frame_coord;

// The kit's exceptions.
EXCEPTION_DECLARE(EX_VTP);
EXCEPTION_DECLARE(EX_VTP_TREE);
EXCEPTION_DECLARE(EX_VTP_TREE_SHARED);
EXCEPTION_DECLARE(EX_VTP_TREE_NO_PARENT);
EXCEPTION_DECLARE(EX_VTP_TREE_IS_ATOMIC);
EXCEPTION_DECLARE(EX_VTP_TREE_NOT_LIST);
EXCEPTION_DECLARE(EX_VTP_TREE_RANK);
EXCEPTION_DECLARE(EX_VTP_OP_MISMATCH);
EXCEPTION_DECLARE(EX_VTP_FILE);

// ---- start-up ----
void VTP_Init();

// ---- formalisms ----
VTP_FormalismP VTP_FormalismMake(const char* name, int version);
VTP_FormalismP VTP_FormalismFind(const char* name, int version);

// Forgets a formalism: VTP_FormalismFind no longer finds it (its records stay, as every
// formalism's do until the process ends).
void VTP_FormalismDrop(VTP_FormalismP formalism);
// Runs build, which fills a formalism just made; when it raises a kernel exception the
// formalism is forgotten and undo runs (both before the exception passes on), so that no
// half-built formalism is ever found.
void VTP_FormalismComplete(VTP_FormalismP formalism, void (*build)(), void (*undo)());

VTP_PhylumP VTP_PhylumMake(const char* name, VTP_FormalismP formalism);
VTP_PhylumP VTP_PhylumByName(const char* name, VTP_FormalismP formalism);
void VTP_PhylumAddOperator(VTP_PhylumP phylum, VTP_OperatorP op);
inline int VTP_PhylumHasOperator(VTP_PhylumP phylum, VTP_OperatorP op) {
  if (phylum == nullptr || op == nullptr) return 0;
  unsigned word = op->index / 64u;
  return word < static_cast<unsigned>(phylum->memberWords) &&
                 ((phylum->memberBits[word] >> (op->index % 64u)) & 1u) != 0
             ? 1
             : 0;
}

VTP_OperatorP VTP_OperatorMakeAtom(const char* name, VTP_FormalismP formalism);
VTP_OperatorP VTP_OperatorMakeList(const char* name, VTP_FormalismP formalism,
                                   unsigned short arity);
VTP_OperatorP VTP_OperatorMakeFixArity(const char* name, VTP_FormalismP formalism,
                                       unsigned short arity);
VTP_OperatorP VTP_OperatorMake(const char* name, VTP_FormalismP formalism, unsigned short arity);
VTP_OperatorP VTP_OperatorByName(const char* name, VTP_FormalismP formalism);
void VTP_OperatorSetAtomType(VTP_OperatorP atomOperator, VTP_AtomTypeP type);
void VTP_OperatorSetPhylum(VTP_OperatorP listOperator, VTP_PhylumP phylum);
void VTP_OperatorSetNthPhylum(VTP_OperatorP fixedOperator, VTP_PhylumP phylum, int n);
// Typing of an operator's places (null when the operator has no such place).
VTP_AtomTypeP VTP_OperatorAtomType(VTP_OperatorP op);
VTP_PhylumP VTP_OperatorPhylum(VTP_OperatorP listOperator);
VTP_PhylumP VTP_OperatorNthPhylum(VTP_OperatorP fixedOperator, int n);

VTP_FrameP VTP_FrameMake(const char* name, VTP_FormalismP formalism);
VTP_FrameP VTP_FrameByName(const char* name, VTP_FormalismP formalism);
void VTP_FrameSetAtomType(VTP_FrameP frame, VTP_AtomTypeP type);
void VTP_FrameSetControls(VTP_FrameP frame, unsigned int bits);
void VTP_FrameAddControl(VTP_FrameP frame, unsigned int bits);
void VTP_FrameRemoveControl(VTP_FrameP frame, unsigned int bits);

// ---- atom types ----
void _VTP_AtomTypeInit();
void VTP_AtomTypeDeclare(VTP_AtomTypeP type);
VTP_AtomTypeP VTP_AtomTypeByName(const char* name);
VTP_AtomTypeP VTP_AtomTypeMakeTmp(const char* name);

// ---- trees ----
// Node layouts behind the common part; the operator's arity decides which applies.
// The annotations of a node, at most one per frame, in the order they were added.
struct VTP_AnnotListS {
  int count;
  void* items[1];  // count VTP_AnnotP (the record is allocated to fit)
};
struct VTP_TreeS {
  VTP_OperatorP op;
  VTP_TreeP parent;
  // Null while the node has no annotation, as many nodes of a parse; the annotation itself
  // while it has one, as most others (their coordinates), so that the question asked of every
  // node reads no record between; past that a list record, its address marked by the low bit
  // (records are word aligned). Read through the functions below.
  void* annots;
};
struct VTP_AtomTreeS {
  VTP_TreeS node;
  VTP_AtomP value;
};
struct VTP_ListTreeS {
  VTP_TreeS node;
  TListS sons;
};
struct VTP_FixTreeS {
  VTP_TreeS node;
  VTP_TreeP sons[1];  // arity slots (the record is allocated to fit)
};

// Child slots of a fixed node and phylum slots of a fixed operator, past their declared bound.
inline VTP_TreeP* VTP_FixSons(VTP_TreeP tree) {
  return reinterpret_cast<VTP_TreeP*>(reinterpret_cast<char*>(tree) + offsetof(VTP_FixTreeS, sons));
}
inline VTP_PhylumP* VTP_FixPhyla(VTP_OperatorP op) {
  return reinterpret_cast<VTP_PhylumP*>(reinterpret_cast<char*>(op) +
                                        offsetof(VTP_FixArityOperatorS, phyla));
}

struct VTP_AnnotS {
  VTP_FrameP frame;
  VTP_AtomP value;  // owned by the annotation
};

inline bool VTP_TreeAnnotsListed(const VTP_TreeS* tree) {
  return (reinterpret_cast<std::uintptr_t>(tree->annots) & 1u) != 0;
}
inline VTP_AnnotListS* VTP_TreeAnnotList(const VTP_TreeS* tree) {
  return reinterpret_cast<VTP_AnnotListS*>(reinterpret_cast<std::uintptr_t>(tree->annots) &
                                           ~std::uintptr_t{1});
}
inline int VTP_TreeAnnotCount(const VTP_TreeS* tree) {
  if (tree->annots == nullptr) return 0;
  return VTP_TreeAnnotsListed(tree) ? VTP_TreeAnnotList(tree)->count : 1;
}
inline VTP_AnnotP VTP_TreeAnnotAt(const VTP_TreeS* tree, int i) {
  return static_cast<VTP_AnnotP>(VTP_TreeAnnotsListed(tree) ? VTP_TreeAnnotList(tree)->items[i]
                                                            : tree->annots);
}
// The annotations as VTP_TreeAnnotCount addresses in a row, until they next change.
inline void** VTP_TreeAnnotItems(VTP_TreeS* tree) {
  return VTP_TreeAnnotsListed(tree) ? VTP_TreeAnnotList(tree)->items : &tree->annots;
}

// Caller-owned child iterator; "more" stays 1 while a child (possibly null) was returned.
struct VTP_ChildIteratorS {
  VTP_TreeP* current;
  int more;
  int remaining;
};

VTP_TreeP VTP_TreeMake(VTP_OperatorP op);
void VTP_TreeDestroy(VTP_TreeP tree);

// Watchers of destruction: the kit tells each of them of every node VTP_TreeDestroy frees and every
// annotation VTP_AnnotDestroy frees, the object first and then what it holds, before its memory
// goes. Holders of such addresses (script handles) use it to forget them. While no watcher is
// registered a destruction costs one test. A watcher may unregister itself from within its call,
// but no other watcher.
typedef void (*VTP_DestroyWatchF)(void* data, const void* object);
void VTP_WatchDestroy(VTP_DestroyWatchF watch, void* data);
void VTP_UnwatchDestroy(VTP_DestroyWatchF watch, void* data);
VTP_TreeP VTP_TreeCopy(VTP_TreeP tree);
int VTP_TreeEqual(VTP_TreeP a, VTP_TreeP b);
void VTP_NodePack(VTP_TreeP tree);
void VTP_TreePack(VTP_TreeP tree);

VTP_OperatorP VTP_TreeOperator(VTP_TreeP tree);
VTP_FormalismP VTP_TreeFormalism(VTP_TreeP tree);
// Child count and child access are inline: every tree walk calls them once per node.
inline int VTP_TreeLength(VTP_TreeP tree) {
  const VTP_OperatorS* op = tree->op;
  if (VTP_OperatorIsAtom(op)) return 0;
  if (VTP_OperatorIsList(op)) return reinterpret_cast<VTP_ListTreeS*>(tree)->sons.count;
  return op->arity;
}
// A negative rank counts from the end; a rank out of range gives null.
inline VTP_TreeP VTP_TreeDown(VTP_TreeP tree, int rank) {
  const VTP_OperatorS* op = tree->op;
  int length;
  VTP_TreeP* slots;
  if (VTP_OperatorIsAtom(op)) return nullptr;
  if (VTP_OperatorIsList(op)) {
    TListS& sons = reinterpret_cast<VTP_ListTreeS*>(tree)->sons;
    length = sons.count;
    slots = reinterpret_cast<VTP_TreeP*>(sons.items);
  } else {
    length = op->arity;
    slots = VTP_FixSons(tree);
  }
  if (rank < 0) rank += length;
  return rank >= 0 && rank < length ? slots[rank] : nullptr;
}
VTP_TreeP VTP_TreeUp(VTP_TreeP tree);
VTP_TreeP VTP_TreeRoot(VTP_TreeP tree);
int VTP_TreeRank(VTP_TreeP tree);
VTP_TreeP VTP_TreeRight(VTP_TreeP tree);
VTP_TreeP VTP_TreeLeft(VTP_TreeP tree);
int VTP_TreeIsParent(VTP_TreeP ancestor, VTP_TreeP tree);
VTP_PhylumP VTP_TreePhylum(VTP_TreeP tree);
VTP_AtomTypeP VTP_TreeAtomType(VTP_TreeP tree);
VTP_AtomP VTP_TreeAtomValue(VTP_TreeP tree);
void VTP_TreeSetAtomValue(VTP_TreeP tree, VTP_AtomP value);

VTP_TreeP VTP_TreeChild_First(VTP_TreeP tree, VTP_ChildIteratorS* iterator);
VTP_TreeP VTP_TreeChild_Next(VTP_ChildIteratorS* iterator);
VTP_TreeP VTP_TreeRChild_First(VTP_TreeP tree, VTP_ChildIteratorS* iterator);
VTP_TreeP VTP_TreeRChild_Next(VTP_ChildIteratorS* iterator);

void VTP_TreeSetOperator(VTP_TreeP tree, VTP_OperatorP op);
VTP_TreeP VTP_TreeSetChild(VTP_TreeP tree, VTP_TreeP child, int rank);
void VTP_TreeDestroySetChild(VTP_TreeP tree, VTP_TreeP child, int rank);
void VTP_TreeAdopt(VTP_TreeP list, VTP_TreeP child, int rank);
VTP_TreeP VTP_TreeDisown(VTP_TreeP list, int rank);
void VTP_TreeDestroyChild(VTP_TreeP list, int rank);
void VTP_TreeReplace(VTP_TreeP oldTree, VTP_TreeP newTree);

VTP_AnnotP VTP_AnnotMake(VTP_FrameP frame, VTP_AtomP value);
void VTP_AnnotDestroy(VTP_AnnotP annot);
void VTP_TreeAddAnnot(VTP_TreeP tree, VTP_AnnotP annot);
VTP_AnnotP VTP_TreeRemoveAnnot(VTP_TreeP tree, VTP_FrameP frame);
VTP_AnnotP VTP_TreeGetAnnot(VTP_TreeP tree, VTP_FrameP frame);
VTP_AtomP VTP_TreeGetAnnotValue(VTP_TreeP tree, VTP_FrameP frame);

void VTP_TreeSetCoord(VTP_TreeP tree, const CIO_PositionS* start, const CIO_PositionS* end);

// The coordinates record of a node (its VTP_COORD annotation's value), or null. Parsers and rules
// ask it of nearly every node: it and the questions below are read inline.
inline VTP_CoordP VTP_TreeCoord(const VTP_TreeS* tree) {
  if (tree == nullptr || tree->annots == nullptr) return nullptr;
  const VTP_FrameS* frame = vtp_frame_coord;
  if (frame == nullptr) return nullptr;
  if (!VTP_TreeAnnotsListed(tree)) {
    const auto* annot = static_cast<const VTP_AnnotS*>(tree->annots);
    return annot->frame == frame ? static_cast<VTP_CoordP>(annot->value) : nullptr;
  }
  const VTP_AnnotListS* list = VTP_TreeAnnotList(tree);
  for (int i = 0; i < list->count; ++i) {
    const auto* annot = static_cast<const VTP_AnnotS*>(list->items[i]);
    if (annot->frame == frame) return static_cast<VTP_CoordP>(annot->value);
  }
  return nullptr;
}
// 0 with both ends, -1 (the positions untouched) for a node without coordinates.
int VTP_TreeGetCoord(VTP_TreeP tree, CIO_PositionS* start, CIO_PositionS* end);
// Each -1 for a node without coordinates; the end character is the last one, not one past it.
inline int VTP_TreeGetStartLine(VTP_TreeP tree) {
  const VTP_CoordS* c = VTP_TreeCoord(tree);
  return c != nullptr ? c->startLine : -1;
}
inline int VTP_TreeGetEndLine(VTP_TreeP tree) {
  const VTP_CoordS* c = VTP_TreeCoord(tree);
  return c != nullptr ? c->endLine : -1;
}
inline int VTP_TreeGetStartChar(VTP_TreeP tree) {
  const VTP_CoordS* c = VTP_TreeCoord(tree);
  return c != nullptr ? c->startChar : -1;
}
inline int VTP_TreeGetEndChar(VTP_TreeP tree) {
  const VTP_CoordS* c = VTP_TreeCoord(tree);
  return c != nullptr ? c->endChar - 1 : -1;
}

// ---- saved trees and dumps ----
void VTP_ResetHead();
int VTP_SaveTree(FILE* file, VTP_TreeP tree);
void VTP_BuildTree(VTP_TreeP node, TListS* parts);
void VTP_TreeWrite(VTP_TreeP tree, FILE* file);
void VTP_TreeWriteWithAnnot(VTP_TreeP tree, FILE* file);
