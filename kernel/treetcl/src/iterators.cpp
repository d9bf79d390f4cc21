#include "iterators.h"

#include <treekit/vtp.h>
#include <vmcore/mem.h>

namespace morvane {

namespace {

TListS ListOf(PtrType type, const void* container) {
  switch (type) {
    case PtrType::kFormalismPhylumIter: return static_cast<const VTP_FormalismS*>(container)->phyla;
    case PtrType::kFormalismFrameIter: return static_cast<const VTP_FormalismS*>(container)->frames;
    case PtrType::kFormalismOperatorIter:
      return static_cast<const VTP_FormalismS*>(container)->operators;
    case PtrType::kPhylumOperatorIter: return static_cast<const VTP_PhylumS*>(container)->operators;
    default: {
      // A node's annotations as a list to read (the kit keeps them in a form of its own).
      auto* tree = static_cast<VTP_TreeS*>(const_cast<void*>(container));
      const int count = VTP_TreeAnnotCount(tree);
      return TListS{count, count, count > 0 ? VTP_TreeAnnotItems(tree) : nullptr};
    }
  }
}

bool IsChildWalk(PtrType type) {
  return type == PtrType::kTreeChildIter || type == PtrType::kTreeRChildIter;
}

}  // namespace

void* IteratorStart(PtrType type, const void* container) {
  void* record = Mem_AllocSizeSpace(IteratorRecordSize(type), _mem_space);
  if (IsChildWalk(type)) {
    auto* it = static_cast<ChildIteratorS*>(record);
    it->node = container;
    it->first = 1;
  } else {
    auto* it = static_cast<ListIteratorS*>(record);
    it->container = container;
    it->first = 1;
  }
  return record;
}

void* ListIteratorGet(void* record, PtrType type) {
  auto* it = static_cast<ListIteratorS*>(record);
  const TListS list = ListOf(type, it->container);
  if (it->first) {
    it->first = 0;
    it->remaining = list.count;
    it->index = 0;
  } else {
    if (it->remaining <= 0) return nullptr;
    --it->remaining;
    ++it->index;
  }
  if (it->remaining <= 0) return nullptr;
  // A list that shrank since the first step ends where it now ends.
  if (it->index >= list.count) {
    it->remaining = 0;
    return nullptr;
  }
  return list.items[it->index];
}

int ListIteratorEnd(const void* record) {
  auto* it = static_cast<const ListIteratorS*>(record);
  return !it->first && it->remaining <= 0;
}

void* ChildIteratorGet(void* record, bool backwards) {
  auto* it = static_cast<ChildIteratorS*>(record);
  auto* node = static_cast<VTP_TreeP>(const_cast<void*>(it->node));
  if (it->first) {
    it->first = 0;
    it->remaining = VTP_TreeLength(node);
    it->more = it->remaining > 0;
    it->rank = backwards ? it->remaining - 1 : 0;
  } else if (!it->more || --it->remaining <= 0) {
    it->more = 0;
    it->remaining = 0;
  } else {
    it->rank += backwards ? -1 : 1;
  }
  // A node that lost children since the first step has none at the rank any more.
  if (!it->more || it->rank < 0 || it->rank >= VTP_TreeLength(node)) return nullptr;
  return VTP_TreeDown(node, it->rank);
}

int ChildIteratorEnd(const void* record) {
  auto* it = static_cast<const ChildIteratorS*>(record);
  return !it->first && !it->more;
}

std::size_t IteratorRecordSize(PtrType type) {
  if (IsChildWalk(type)) return sizeof(ChildIteratorS);
  return IsIterator(type) ? sizeof(ListIteratorS) : 0;
}

void FreeIteratorRecord(void* record, PtrType type) {
  Mem_FreeSizeSpace(record, IteratorRecordSize(type), _mem_space);
}

}  // namespace morvane
