#include "iterators.h"

#include <treekit/vtp.h>
#include <vmcore/mem.h>

namespace morvane {

namespace {

const TListS& ListOf(PtrType type, const void* container) {
  switch (type) {
    case PtrType::kFormalismPhylumIter: return static_cast<const VTP_FormalismS*>(container)->phyla;
    case PtrType::kFormalismFrameIter: return static_cast<const VTP_FormalismS*>(container)->frames;
    case PtrType::kFormalismOperatorIter:
      return static_cast<const VTP_FormalismS*>(container)->operators;
    case PtrType::kPhylumOperatorIter: return static_cast<const VTP_PhylumS*>(container)->operators;
    default: return static_cast<const VTP_TreeS*>(container)->annots;
  }
}

}  // namespace

void* ListIteratorStart(const void* container) {
  auto* it = static_cast<ListIteratorS*>(Mem_AllocSizeSpace(sizeof(ListIteratorS), _mem_space));
  it->container = container;
  it->first = 1;
  return it;
}

void* ListIteratorGet(void* record, PtrType type) {
  auto* it = static_cast<ListIteratorS*>(record);
  const TListS& list = ListOf(type, it->container);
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

std::size_t IteratorRecordSize(PtrType type) {
  switch (type) {
    case PtrType::kFormalismPhylumIter:
    case PtrType::kFormalismFrameIter:
    case PtrType::kFormalismOperatorIter:
    case PtrType::kPhylumOperatorIter:
    case PtrType::kTreeAnnotIter: return sizeof(ListIteratorS);
    default: return 0;
  }
}

void FreeIteratorRecord(void* record, PtrType type) {
  Mem_FreeSizeSpace(record, IteratorRecordSize(type), _mem_space);
}

}  // namespace morvane
