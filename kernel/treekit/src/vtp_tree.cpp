// Trees: nodes with parent links, annotations and coordinates.
#include <cstring>
#include <vector>

#include <treekit/vtp_make.h>

#include "vtp_internal.h"

namespace {

inline bool IsAtom(VTP_TreeP t) { return VTP_OperatorIsAtom(t->op); }
inline bool IsList(VTP_TreeP t) { return VTP_OperatorIsList(t->op); }

// Capacities below which a list node's storage doubles (2, 4, 8) rather than taking the
// general list step.
constexpr int kSonsFirstSteps = 8;

inline TListS& Sons(VTP_TreeP list) { return reinterpret_cast<VTP_ListTreeS*>(list)->sons; }
inline VTP_AtomP& Value(VTP_TreeP atom) { return reinterpret_cast<VTP_AtomTreeS*>(atom)->value; }

std::size_t AnnotListSize(int count) {
  return offsetof(VTP_AnnotListS, items) + static_cast<std::size_t>(count) * sizeof(void*);
}

// Frees the node's list record, if it has one; the caller then stores what replaces it. Lists
// are allocated to fit, as only a few nodes carry more than one annotation.
void FreeAnnotList(VTP_TreeP tree) {
  if (VTP_TreeAnnotsListed(tree)) {
    VTP_AnnotListS* list = VTP_TreeAnnotList(tree);
    vtp_Free(list, AnnotListSize(list->count));
  }
}

void StoreAnnotList(VTP_TreeP tree, VTP_AnnotListS* list) {
  tree->annots = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(list) | 1u);
}

void AppendAnnot(VTP_TreeP tree, VTP_AnnotP annot) {
  const int count = VTP_TreeAnnotCount(tree);
  if (count == 0) {
    tree->annots = annot;
    return;
  }
  auto* list = static_cast<VTP_AnnotListS*>(vtp_Alloc(AnnotListSize(count + 1)));
  void** items = VTP_TreeAnnotItems(tree);
  for (int i = 0; i < count; ++i) list->items[i] = items[i];
  list->items[count] = annot;
  list->count = count + 1;
  FreeAnnotList(tree);
  StoreAnnotList(tree, list);
}

void RemoveAnnotAt(VTP_TreeP tree, int at) {
  const int count = VTP_TreeAnnotCount(tree);
  void** items = VTP_TreeAnnotItems(tree);
  if (count <= 2) {
    void* kept = count == 2 ? items[1 - at] : nullptr;
    FreeAnnotList(tree);
    tree->annots = kept;
    return;
  }
  auto* list = static_cast<VTP_AnnotListS*>(vtp_Alloc(AnnotListSize(count - 1)));
  for (int i = 0, k = 0; i < count; ++i)
    if (i != at) list->items[k++] = items[i];
  list->count = count - 1;
  FreeAnnotList(tree);
  StoreAnnotList(tree, list);
}

VTP_TreeP* Slots(VTP_TreeP t, int* length) {
  if (IsAtom(t)) {
    *length = 0;
    return nullptr;
  }
  if (IsList(t)) {
    *length = Sons(t).count;
    return reinterpret_cast<VTP_TreeP*>(Sons(t).items);
  }
  *length = t->op->arity;
  return VTP_FixSons(t);
}

int FindChild(VTP_TreeP parent, VTP_TreeP child) {
  int length;
  VTP_TreeP* slots = Slots(parent, &length);
  for (int i = 0; i < length; ++i)
    if (slots[i] == child) return i;
  return -1;
}

// Rank after the negative adjustment, or -1 when out of [0, length).
int AdjustRank(int rank, int length) {
  if (rank < 0) rank += length;
  return rank >= 0 && rank < length ? rank : -1;
}

VTP_AnnotP FindAnnot(VTP_TreeP tree, VTP_FrameP frame) {
  if (tree->annots == nullptr) return nullptr;
  if (!VTP_TreeAnnotsListed(tree)) {
    auto* annot = static_cast<VTP_AnnotP>(tree->annots);
    return annot->frame == frame ? annot : nullptr;
  }
  const VTP_AnnotListS* list = VTP_TreeAnnotList(tree);
  for (int i = 0; i < list->count; ++i) {
    auto* annot = static_cast<VTP_AnnotP>(list->items[i]);
    if (annot->frame == frame) return annot;
  }
  return nullptr;
}

using CoordAnnotS = vtp_CoordAnnotS;

// Whether the annotation is a coordinates block. Its value is then the address just past the
// annotation record, which a record allocated on its own never is: annotations and coordinate
// records come from pools of different sizes, and every pool starts with a header, so no block
// of one begins where a block of the other ends.
static_assert((sizeof(VTP_AnnotS) + sizeof(void*) - 1) / sizeof(void*) !=
                  (sizeof(VTP_CoordS) + sizeof(void*) - 1) / sizeof(void*),
              "annotations and coordinate records must come from different pools");
bool HoldsOwnCoord(VTP_AnnotP annot) {
  return annot->frame == vtp_frame_coord &&
         annot->value == reinterpret_cast<char*>(annot) + sizeof(VTP_AnnotS);
}

void FreeAtomValue(VTP_AtomTypeP type, VTP_AtomP value) {
  if (type != nullptr && type->free != nullptr) type->free(value);
}

struct DestroyWatchS {
  VTP_DestroyWatchF watch;
  void* data;
};
TListS destroyWatches;  // of DestroyWatchS*, in order of registration

[[gnu::noinline]] void TellDestroyWatchList(const void* object) {
  for (int i = 0; i < destroyWatches.count;) {
    auto* w = static_cast<DestroyWatchS*>(destroyWatches.items[i]);
    w->watch(w->data, object);
    // A watcher that unregistered itself left its place to the next one.
    if (i < destroyWatches.count && destroyWatches.items[i] == w) ++i;
  }
}

// One watcher (the script handles' registry) is the usual case: told directly, as many times as
// there are nodes and annotations.
inline void TellDestroyWatches(const void* object) {
  if (destroyWatches.count == 1) {
    auto* w = static_cast<DestroyWatchS*>(destroyWatches.items[0]);
    w->watch(w->data, object);
    return;
  }
  TellDestroyWatchList(object);
}

// The bodies of VTP_AnnotDestroy and VTP_TreeDestroy: calls within the kit stay direct rather
// than going through the library's procedure table, once per node and annotation of a tree.
inline void DestroyAnnot(VTP_AnnotP annot) {
  if (destroyWatches.count != 0) TellDestroyWatches(annot);
  if (HoldsOwnCoord(annot)) {
    vtp_Free(annot, sizeof(CoordAnnotS));
    return;
  }
  if (annot->frame != nullptr) FreeAtomValue(annot->frame->atomType, annot->value);
  vtp_Free(annot, sizeof(VTP_AnnotS));
}

// Annotations past the first are rare: their loop stays out of the walk, which then keeps fewer
// registers.
[[gnu::noinline]] void DestroyAnnotList(VTP_TreeP tree) {
  VTP_AnnotListS* list = VTP_TreeAnnotList(tree);
  for (int i = 0; i < list->count; ++i) DestroyAnnot(static_cast<VTP_AnnotP>(list->items[i]));
  vtp_Free(list, AnnotListSize(list->count));
}

// Beyond this depth a destruction leaves the subtrees to a list of its own instead of recursing,
// so that a tree of any depth is freed on a bounded stack.
constexpr int kDestroyRecursion = 1000;

// Children first, then the annotations, then the node's own storage. The shape is decided once
// from the arity, which also gives the node's size. Children met at kDestroyRecursion go to
// *deferred, freed after the node (their parent link is not read).
void DestroyNode(VTP_TreeP tree, int depth, std::vector<VTP_TreeP>* deferred) {
  if (destroyWatches.count != 0) TellDestroyWatches(tree);
  const VTP_OperatorP op = tree->op;
  const unsigned arity = op->arity;
  if (arity != 0) {
    VTP_TreeP* slots;
    int length;
    if (arity >= VTP_LIST0_ARITY) {
      slots = reinterpret_cast<VTP_TreeP*>(Sons(tree).items);
      length = Sons(tree).count;
    } else {
      slots = VTP_FixSons(tree);
      length = static_cast<int>(arity);
    }
    for (int i = 0; i < length; ++i) {
      VTP_TreeP child = slots[i];
      if (child == nullptr) continue;
      // A leaf with one annotation at most (its coordinates) is freed here rather than in a
      // call of its own, in the same order: about half the nodes of a parse.
      if (VTP_OperatorIsAtom(child->op) && !VTP_TreeAnnotsListed(child)) {
        if (destroyWatches.count != 0) TellDestroyWatches(child);
        if (child->annots != nullptr) DestroyAnnot(static_cast<VTP_AnnotP>(child->annots));
        FreeAtomValue(reinterpret_cast<VTP_AtomOperatorP>(child->op)->atomType, Value(child));
        vtp_Free(child, sizeof(VTP_AtomTreeS));
      } else if (depth < kDestroyRecursion) {
        DestroyNode(child, depth + 1, deferred);
      } else {
        deferred->push_back(child);
      }
    }
  }
  if (void* annots = tree->annots) {
    if (!VTP_TreeAnnotsListed(tree))
      DestroyAnnot(static_cast<VTP_AnnotP>(annots));
    else
      DestroyAnnotList(tree);
    tree->annots = nullptr;
  }
  std::size_t size;
  if (arity == 0) {
    FreeAtomValue(reinterpret_cast<VTP_AtomOperatorP>(op)->atomType, Value(tree));
    size = sizeof(VTP_AtomTreeS);
  } else if (arity >= VTP_LIST0_ARITY) {
    if (Sons(tree).capacity != 0) vtp_Free(Sons(tree).items, Sons(tree).capacity * sizeof(void*));
    size = sizeof(VTP_ListTreeS);
  } else {
    size = offsetof(VTP_FixTreeS, sons) + arity * sizeof(VTP_TreeP);
  }
  vtp_Free(tree, size);
}

// The body of VTP_TreeAdopt, called directly by the kit's own node making.
void Adopt(VTP_TreeP list, VTP_TreeP child, int rank) {
  if (!IsList(list)) _Exception_Raise(&EX_VTP_TREE_NOT_LIST, list);
  if (child != nullptr && child->parent != nullptr) _Exception_Raise(&EX_VTP_TREE_SHARED, child);
  TListS& sons = Sons(list);
  const int length = sons.count;
  if (rank < 0) rank += length + 1;
  if (rank < 0 || rank > length) _Exception_Raise(&EX_VTP_TREE_RANK, list);
  // Most lists of a parse hold one to a few trees: their storage doubles from two up to the
  // general list step, past which the list grows as every list does.
  if (sons.count == sons.capacity && sons.capacity < kSonsFirstSteps) {
    const int capacity = sons.capacity == 0 ? 2 : 2 * sons.capacity;
    auto* items = static_cast<void**>(vtp_Alloc(capacity * sizeof(void*)));
    for (int i = 0; i < sons.count; ++i) items[i] = sons.items[i];
    if (sons.capacity != 0) vtp_Free(sons.items, sons.capacity * sizeof(void*));
    sons.items = items;
    sons.capacity = capacity;
  }
  if (rank == sons.count && sons.count < sons.capacity)
    sons.items[sons.count++] = child;
  else
    TList_Insert(&sons, child, rank);
  if (child != nullptr) child->parent = list;
}

}  // namespace

void VTP_WatchDestroy(VTP_DestroyWatchF watch, void* data) {
  auto* w = static_cast<DestroyWatchS*>(vtp_Alloc(sizeof(DestroyWatchS)));
  w->watch = watch;
  w->data = data;
  TList_Append(&destroyWatches, w);
}

void VTP_UnwatchDestroy(VTP_DestroyWatchF watch, void* data) {
  for (int i = 0; i < destroyWatches.count; ++i) {
    auto* w = static_cast<DestroyWatchS*>(destroyWatches.items[i]);
    if (w->watch != watch || w->data != data) continue;
    TList_Remove(&destroyWatches, i);
    vtp_Free(w, sizeof(DestroyWatchS));
    if (destroyWatches.count == 0) {
      TList_Destroy(&destroyWatches);
      destroyWatches = TListS{};
    }
    return;
  }
}

VTP_TreeP VTP_TreeMake(VTP_OperatorP op) { return vtp_MakeNode(op); }

void VTP_TreeDestroy(VTP_TreeP tree) {
  if (tree == nullptr) return;
  std::vector<VTP_TreeP> deferred;
  DestroyNode(tree, 0, &deferred);
  while (!deferred.empty()) {
    VTP_TreeP next = deferred.back();
    deferred.pop_back();
    DestroyNode(next, 0, &deferred);
  }
}

VTP_TreeP VTP_TreeCopy(VTP_TreeP tree) {
  if (tree == nullptr) return nullptr;
  VTP_TreeP copy = VTP_TreeMake(tree->op);
  if (IsAtom(tree)) {
    VTP_AtomTypeP type = VTP_OperatorAtomType(tree->op);
    Value(copy) = type != nullptr && type->copy != nullptr ? type->copy(Value(tree)) : Value(tree);
  } else if (IsList(tree)) {
    for (int i = 0; i < Sons(tree).count; ++i)
      VTP_TreeAdopt(copy, VTP_TreeCopy(static_cast<VTP_TreeP>(Sons(tree).items[i])), -1);
  } else {
    // An empty slot stays empty in the copy.
    for (int i = 0; i < tree->op->arity; ++i) {
      VTP_TreeP child = VTP_FixSons(tree)[i];
      if (child != nullptr) VTP_TreeSetChild(copy, VTP_TreeCopy(child), i);
    }
  }
  for (int i = 0; i < VTP_TreeAnnotCount(tree); ++i) {
    VTP_AnnotP annot = VTP_TreeAnnotAt(tree, i);
    if ((annot->frame->controls & VTP_CONTROL_COPY) == 0) continue;
    VTP_AtomTypeP type = annot->frame->atomType;
    VTP_AtomP value =
        type != nullptr && type->copy != nullptr ? type->copy(annot->value) : annot->value;
    AppendAnnot(copy, VTP_AnnotMake(annot->frame, value));
  }
  return copy;
}

int VTP_TreeEqual(VTP_TreeP a, VTP_TreeP b) {
  if (a == b) return 1;
  // An empty slot equals only an empty slot.
  if (a == nullptr || b == nullptr) return 0;
  if (a->op != b->op) return 0;
  for (int i = 0; i < VTP_TreeAnnotCount(a); ++i) {
    VTP_AnnotP annot = VTP_TreeAnnotAt(a, i);
    if ((annot->frame->controls & VTP_CONTROL_EQUAL) == 0) continue;
    VTP_AnnotP other = FindAnnot(b, annot->frame);
    if (other == nullptr) return 0;
    VTP_AtomTypeP type = annot->frame->atomType;
    int same = type != nullptr && type->equal != nullptr ? type->equal(annot->value, other->value)
                                                         : annot->value == other->value;
    if (!same) return 0;
  }
  if (IsAtom(a)) {
    VTP_AtomTypeP type = VTP_OperatorAtomType(a->op);
    // A type without an equality compares values by identity.
    return type != nullptr && type->equal != nullptr ? (type->equal(Value(a), Value(b)) != 0)
                                                     : Value(a) == Value(b);
  }
  int lengthA, lengthB;
  VTP_TreeP* slotsA = Slots(a, &lengthA);
  VTP_TreeP* slotsB = Slots(b, &lengthB);
  if (lengthA != lengthB) return 0;
  for (int i = 0; i < lengthA; ++i)
    if (!VTP_TreeEqual(slotsA[i], slotsB[i])) return 0;
  return 1;
}

void VTP_NodePack(VTP_TreeP tree) {
  if (tree != nullptr && IsList(tree)) TList_Pack(&Sons(tree));
}

void VTP_TreePack(VTP_TreeP tree) {
  if (tree == nullptr) return;
  VTP_NodePack(tree);
  int length;
  VTP_TreeP* slots = Slots(tree, &length);
  for (int i = 0; i < length; ++i) VTP_TreePack(slots[i]);
}

VTP_OperatorP VTP_TreeOperator(VTP_TreeP tree) { return tree->op; }
VTP_FormalismP VTP_TreeFormalism(VTP_TreeP tree) { return tree->op->formalism; }

VTP_TreeP VTP_TreeUp(VTP_TreeP tree) { return tree->parent; }

VTP_TreeP VTP_TreeRoot(VTP_TreeP tree) {
  while (tree->parent != nullptr) tree = tree->parent;
  return tree;
}

int VTP_TreeRank(VTP_TreeP tree) {
  if (tree == nullptr || tree->parent == nullptr) return -1;
  return FindChild(tree->parent, tree);
}

VTP_TreeP VTP_TreeRight(VTP_TreeP tree) {
  int rank = VTP_TreeRank(tree);
  if (rank < 0 || rank + 1 >= VTP_TreeLength(tree->parent)) return nullptr;
  return VTP_TreeDown(tree->parent, rank + 1);
}

VTP_TreeP VTP_TreeLeft(VTP_TreeP tree) {
  int rank = VTP_TreeRank(tree);
  if (rank <= 0) return nullptr;
  return VTP_TreeDown(tree->parent, rank - 1);
}

int VTP_TreeIsParent(VTP_TreeP ancestor, VTP_TreeP tree) {
  if (tree == nullptr) return 0;
  for (VTP_TreeP t = tree->parent; t != nullptr; t = t->parent)
    if (t == ancestor) return 1;
  return 0;
}

VTP_PhylumP VTP_TreePhylum(VTP_TreeP tree) {
  if (tree == nullptr || tree->parent == nullptr) return nullptr;
  VTP_TreeP parent = tree->parent;
  if (IsList(parent)) return VTP_OperatorPhylum(parent->op);
  return VTP_OperatorNthPhylum(parent->op, FindChild(parent, tree));
}

VTP_AtomTypeP VTP_TreeAtomType(VTP_TreeP tree) { return VTP_OperatorAtomType(tree->op); }

VTP_AtomP VTP_TreeAtomValue(VTP_TreeP tree) { return IsAtom(tree) ? Value(tree) : nullptr; }

void VTP_TreeSetAtomValue(VTP_TreeP tree, VTP_AtomP value) {
  if (IsAtom(tree)) Value(tree) = value;
}

VTP_TreeP VTP_TreeChild_First(VTP_TreeP tree, VTP_ChildIteratorS* it) {
  int length;
  it->current = Slots(tree, &length);
  it->remaining = length;
  it->more = length > 0;
  return it->more ? *it->current : nullptr;
}

VTP_TreeP VTP_TreeChild_Next(VTP_ChildIteratorS* it) {
  if (!it->more || --it->remaining <= 0) {
    it->more = 0;
    it->remaining = 0;
    return nullptr;
  }
  return *++it->current;
}

VTP_TreeP VTP_TreeRChild_First(VTP_TreeP tree, VTP_ChildIteratorS* it) {
  int length;
  VTP_TreeP* slots = Slots(tree, &length);
  it->remaining = length;
  it->more = length > 0;
  it->current = it->more ? slots + length - 1 : slots;
  return it->more ? *it->current : nullptr;
}

VTP_TreeP VTP_TreeRChild_Next(VTP_ChildIteratorS* it) {
  if (!it->more || --it->remaining <= 0) {
    it->more = 0;
    it->remaining = 0;
    return nullptr;
  }
  return *--it->current;
}

void VTP_TreeSetOperator(VTP_TreeP tree, VTP_OperatorP op) {
  if (op->arity != tree->op->arity) _Exception_Raise(&EX_VTP_OP_MISMATCH, tree);
  tree->op = op;
}

VTP_TreeP VTP_TreeSetChild(VTP_TreeP tree, VTP_TreeP child, int rank) {
  if (IsAtom(tree)) _Exception_Raise(&EX_VTP_TREE_IS_ATOMIC, tree);
  if (child != nullptr && child->parent != nullptr) _Exception_Raise(&EX_VTP_TREE_SHARED, child);
  int length;
  VTP_TreeP* slots = Slots(tree, &length);
  rank = AdjustRank(rank, length);
  if (rank < 0) _Exception_Raise(&EX_VTP_TREE_RANK, tree);
  VTP_TreeP previous = slots[rank];
  slots[rank] = child;
  if (child != nullptr) child->parent = tree;
  if (previous != nullptr) previous->parent = nullptr;
  return previous;
}

void VTP_TreeDestroySetChild(VTP_TreeP tree, VTP_TreeP child, int rank) {
  VTP_TreeDestroy(VTP_TreeSetChild(tree, child, rank));
}

void VTP_TreeAdopt(VTP_TreeP list, VTP_TreeP child, int rank) { Adopt(list, child, rank); }

VTP_TreeP VTP_TreeMakeWith(VTP_OperatorP op, const VTP_TreeP* children, int count) {
  // Every check comes before the node is made, so that a refused call changes nothing.
  if (count > 0 && !VTP_OperatorIsList(op)) {
    if (VTP_OperatorIsAtom(op)) _Exception_Raise(&EX_VTP_TREE_IS_ATOMIC, op);
    if (count > op->arity) _Exception_Raise(&EX_VTP_TREE_RANK, op);
  }
  for (int i = 0; i < count; ++i)
    if (children[i] != nullptr && children[i]->parent != nullptr)
      _Exception_Raise(&EX_VTP_TREE_SHARED, children[i]);
  if (VTP_OperatorIsList(op)) {
    auto* node = static_cast<VTP_TreeP>(Mem_AllocUSmall(sizeof(VTP_ListTreeS), _mem_space));
    node->op = op;
    node->parent = nullptr;
    node->annots = nullptr;
    TListS& sons = Sons(node);
    sons = TListS{};
    if (count > kSonsFirstSteps) {
      for (int i = 0; i < count; ++i) Adopt(node, children[i], -1);
      return node;
    }
    // The storage the appends one by one would reach: 2, 4 or 8 slots.
    if (count > 0) {
      int capacity = 2;
      while (capacity < count) capacity *= 2;
      sons.items = static_cast<void**>(Mem_AllocUSmall(capacity * sizeof(void*), _mem_space));
      sons.capacity = capacity;
      // A child given twice is refused at its second place, as its adoption would be.
      for (int i = 0; i < count; ++i) {
        VTP_TreeP child = children[i];
        if (child != nullptr) {
          if (child->parent != nullptr) _Exception_Raise(&EX_VTP_TREE_SHARED, child);
          child->parent = node;
        }
        sons.items[sons.count++] = child;
      }
    }
    return node;
  }
  if (VTP_OperatorIsAtom(op)) return vtp_MakeNode(op);
  const int arity = op->arity;
  auto* node = static_cast<VTP_TreeP>(
      Mem_AllocUSmall(offsetof(VTP_FixTreeS, sons) + arity * sizeof(VTP_TreeP), _mem_space));
  node->op = op;
  node->parent = nullptr;
  node->annots = nullptr;
  VTP_TreeP* slots = VTP_FixSons(node);
  for (int i = 0; i < count; ++i) {
    slots[i] = children[i];
    if (children[i] != nullptr) children[i]->parent = node;
  }
  for (int i = count; i < arity; ++i) slots[i] = nullptr;
  return node;
}

VTP_TreeP VTP_TreeDisown(VTP_TreeP list, int rank) {
  if (!IsList(list)) _Exception_Raise(&EX_VTP_TREE_NOT_LIST, list);
  rank = AdjustRank(rank, Sons(list).count);
  if (rank < 0) _Exception_Raise(&EX_VTP_TREE_RANK, list);
  auto* child = static_cast<VTP_TreeP>(Sons(list).items[rank]);
  TList_Remove(&Sons(list), rank);
  if (child != nullptr) child->parent = nullptr;
  return child;
}

void VTP_TreeDestroyChild(VTP_TreeP list, int rank) { VTP_TreeDestroy(VTP_TreeDisown(list, rank)); }

void VTP_TreeReplace(VTP_TreeP oldTree, VTP_TreeP newTree) {
  if (newTree != nullptr && newTree->parent != nullptr)
    _Exception_Raise(&EX_VTP_TREE_SHARED, newTree);
  if (oldTree->parent == nullptr) _Exception_Raise(&EX_VTP_TREE_NO_PARENT, oldTree);
  VTP_TreeP parent = oldTree->parent;
  int rank = FindChild(parent, oldTree);
  if (rank < 0) return;
  int length;
  Slots(parent, &length)[rank] = newTree;
  if (newTree != nullptr) newTree->parent = parent;
  oldTree->parent = nullptr;
}

VTP_AnnotP VTP_AnnotMake(VTP_FrameP frame, VTP_AtomP value) {
  auto* annot = static_cast<VTP_AnnotP>(vtp_Alloc(sizeof(VTP_AnnotS)));
  annot->frame = frame;
  annot->value = value;
  return annot;
}

void VTP_AnnotDestroy(VTP_AnnotP annot) {
  if (annot != nullptr) DestroyAnnot(annot);
}

void VTP_TreeAddAnnot(VTP_TreeP tree, VTP_AnnotP annot) {
  for (int i = 0; i < VTP_TreeAnnotCount(tree); ++i) {
    VTP_AnnotP old = VTP_TreeAnnotAt(tree, i);
    if (old->frame == annot->frame) {
      DestroyAnnot(old);
      VTP_TreeAnnotItems(tree)[i] = annot;
      return;
    }
  }
  AppendAnnot(tree, annot);
}

VTP_AnnotP VTP_TreeRemoveAnnot(VTP_TreeP tree, VTP_FrameP frame) {
  for (int i = 0; i < VTP_TreeAnnotCount(tree); ++i) {
    VTP_AnnotP annot = VTP_TreeAnnotAt(tree, i);
    if (annot->frame == frame) {
      RemoveAnnotAt(tree, i);
      return annot;
    }
  }
  return nullptr;
}

VTP_AnnotP VTP_TreeGetAnnot(VTP_TreeP tree, VTP_FrameP frame) { return FindAnnot(tree, frame); }

VTP_AtomP VTP_TreeGetAnnotValue(VTP_TreeP tree, VTP_FrameP frame) {
  VTP_AnnotP annot = FindAnnot(tree, frame);
  return annot != nullptr ? annot->value : nullptr;
}

void VTP_TreeSetCoord(VTP_TreeP tree, const CIO_PositionS* start, const CIO_PositionS* end) {
  // Coordinates need the frame; a kit used before start-up gets it here rather than a null frame.
  if (vtp_frame_coord == nullptr) VTP_Init();
  const bool plain =
      tree->annots == nullptr || (!VTP_TreeAnnotsListed(tree) &&
                                  static_cast<VTP_AnnotP>(tree->annots)->frame == vtp_frame_coord &&
                                  static_cast<VTP_AnnotP>(tree->annots)->value != nullptr);
  if (plain) {
    vtp_SetCoord(tree, *start, *end);
    return;
  }
  // Otherwise the record the node has is rewritten, or a fresh block added.
  VTP_AnnotP annot = FindAnnot(tree, vtp_frame_coord);
  auto* coord = annot != nullptr ? static_cast<VTP_CoordP>(annot->value) : nullptr;
  if (coord != nullptr) {
    vtp_FillCoord(coord, *start, *end);
    return;
  }
  auto* fresh = static_cast<CoordAnnotS*>(vtp_Alloc(sizeof(CoordAnnotS)));
  fresh->annot.frame = vtp_frame_coord;
  fresh->annot.value = &fresh->coord;
  vtp_FillCoord(&fresh->coord, *start, *end);
  // A coordinates annotation without a record gives way to the new one, as any annotation of
  // the same frame does.
  if (annot == nullptr)
    AppendAnnot(tree, &fresh->annot);
  else
    VTP_TreeAddAnnot(tree, &fresh->annot);
}

int VTP_TreeGetCoord(VTP_TreeP tree, CIO_PositionS* start, CIO_PositionS* end) {
  const VTP_CoordS* c = VTP_TreeCoord(tree);
  if (c == nullptr) return -1;
  start->line = c->startLine;
  start->column = c->startColumn;
  start->offset = c->startChar;
  end->line = c->endLine;
  end->column = c->endColumn;
  end->offset = c->endChar;
  return 0;
}
