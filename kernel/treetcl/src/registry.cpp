#include "registry.h"

#include <algorithm>
#include <new>

#include <vmcore/exception.h>

#include "iterators.h"

namespace morvane {

namespace {

constexpr char kAssocKey[] = "morvane";

// The size the address filter grows to in an interpreter that keeps recording objects (128 KB).
constexpr std::size_t kBusyFilterBits = std::size_t{1} << 20;

constexpr std::uint32_t Bit(PtrType type) { return 1u << static_cast<unsigned>(type); }

void DeleteRegistry(ClientData data, Tcl_Interp*) { delete static_cast<Registry*>(data); }

}  // namespace

Registry& Registry::Install(Tcl_Interp* interp) {
  if (Registry* existing = Of(interp)) return *existing;
  auto* registry = new Registry;
  Tcl_SetAssocData(interp, kAssocKey, DeleteRegistry, registry);
  return *registry;
}

Registry* Registry::Of(Tcl_Interp* interp) {
  return static_cast<Registry*>(Tcl_GetAssocData(interp, kAssocKey, nullptr));
}

Registry::~Registry() {
  if (watching_) VTP_UnwatchDestroy(Destroyed, this);
  // Iterators a script never gave to _Done go with the interpreter.
  for (auto& [object, entry] : live_) {
    for (std::size_t i = 0; i < kPtrTypeCount; ++i) {
      auto type = static_cast<PtrType>(i);
      if (IsIterator(type) && (entry.types & Bit(type)) != 0)
        FreeIteratorRecord(const_cast<void*>(object), type);
    }
  }
}

// In both recorders, whatever can fail (the kit watch, the owner's list) comes before the record
// that makes a handle acceptable: a failure leaves no handle that would outlive its object.
void Registry::Record(const void* object, PtrType type, const void* owner) {
  if (object == nullptr) return;
  if (owner != nullptr || type == PtrType::kTree || type == PtrType::kAnnot) EnsureWatching();
  Note(object);
  Entry& entry = live_[object];
  if (owner != nullptr && (entry.types & Bit(type)) == 0) {
    AddDependent(owner, {object, type, nullptr});
    entry.owner = owner;
  }
  entry.types |= Bit(type);
  Settle(object, entry);
}

void Registry::RecordAtom(VTP_AtomP value, VTP_AtomTypeP atomType, const void* owner) {
  if (value == nullptr || atomType == nullptr) return;
  if (owner != nullptr || atomType == vtp_at_tree) EnsureWatching();
  Note(value);
  Entry& entry = live_[value];
  auto same = [&](const AtomUse& u) { return u.atomType == atomType && u.owner == owner; };
  if (std::none_of(entry.atoms.begin(), entry.atoms.end(), same)) {
    if (owner != nullptr) AddDependent(owner, {value, PtrType::kAtom, atomType});
    entry.atoms.push_back({atomType, owner});
  }
  entry.types |= Bit(PtrType::kAtom);
  Settle(value, entry);
}

void Registry::Forget(const void* object, PtrType type) {
  auto found = live_.find(object);
  if (found == live_.end()) return;
  Entry& entry = found->second;
  if (type == PtrType::kAtom) {
    std::erase_if(entry.atoms, [](const AtomUse& u) { return u.owner == nullptr; });
    if (entry.atoms.empty()) entry.types &= ~Bit(PtrType::kAtom);
  } else if ((entry.types & Bit(type)) != 0) {
    entry.types &= ~Bit(type);
    if (entry.owner != nullptr) {
      RemoveDependent(entry.owner, object, type);
      entry.owner = nullptr;
    }
  }
  Settle(object, entry);
}

bool Registry::IsLive(const void* object, PtrType type) const {
  auto found = live_.find(object);
  return found != live_.end() && (found->second.types & Bit(type)) != 0;
}

bool Registry::AtomHasType(VTP_AtomP value, VTP_AtomTypeP atomType) const {
  auto found = live_.find(value);
  if (found == live_.end()) return false;
  const auto& atoms = found->second.atoms;
  return std::any_of(atoms.begin(), atoms.end(),
                     [&](const AtomUse& u) { return u.atomType == atomType; });
}

void Registry::DoneIterator(void* record, PtrType type) {
  Forget(record, type);
  FreeIteratorRecord(record, type);
}

void Registry::Destroyed(void* data, const void* object) {
  auto* registry = static_cast<Registry*>(data);
  if (registry->filter_.MayHold(object)) registry->Drop(object);
}

void Registry::AddressFilter::Reset(std::size_t bits) {
  unsigned log2 = kMinBitsLog2;
  while ((std::size_t{1} << log2) < bits) ++log2;
  words_.assign((std::size_t{1} << log2) / 64, 0);
  shift_ = 64 - log2;
}

void Registry::Note(const void* object) {
  if (notesLeft_ == 0) {
    // Every destruction of an unrecorded object whose bit is set costs two table searches, and a
    // run destroys millions of nodes: the filter is kept sparse, thirty-two bits per address held
    // and a hundred and twenty-eight per addition before the next making (at most one bit in
    // twenty-five set). It doubles from one making to the next up to kBusyFilterBits, so an
    // interpreter that records little keeps a small one.
    const std::size_t held = live_.size() + dependents_.size();
    filter_.Reset(std::max(32 * held, std::min(2 * filter_.bits(), kBusyFilterBits)));
    for (const auto& entry : live_) filter_.Add(entry.first);
    for (const auto& entry : dependents_) filter_.Add(entry.first);
    notesLeft_ = filter_.bits() / 128;
  }
  --notesLeft_;
  filter_.Add(object);
}

void Registry::Drop(const void* object) {
  // Whatever was recorded at the address goes: the node or annotation, and an atom holding it.
  Erase(object);
  auto found = dependents_.find(object);
  if (found != dependents_.end()) {
    std::vector<Dependent> dependents = std::move(found->second);
    dependents_.erase(found);
    for (const Dependent& d : dependents) DropDependent(d, object);
  }
  UpdateWatch();
}

void Registry::DropDependent(const Dependent& d, const void* owner) {
  auto found = live_.find(d.object);
  if (found == live_.end()) return;
  Entry& entry = found->second;
  if (d.type == PtrType::kAtom) {
    std::erase_if(entry.atoms,
                  [&](const AtomUse& u) { return u.atomType == d.atomType && u.owner == owner; });
    if (entry.atoms.empty()) entry.types &= ~Bit(PtrType::kAtom);
  } else if ((entry.types & Bit(d.type)) != 0 && entry.owner == owner) {
    entry.types &= ~Bit(d.type);
    entry.owner = nullptr;
    if (IsIterator(d.type)) FreeIteratorRecord(const_cast<void*>(d.object), d.type);
  }
  Settle(d.object, entry);
}

void Registry::AddDependent(const void* owner, const Dependent& d) {
  Note(owner);
  dependents_[owner].push_back(d);
}

void Registry::RemoveDependent(const void* owner, const void* object, PtrType type) {
  auto found = dependents_.find(owner);
  if (found == dependents_.end()) return;
  std::erase_if(found->second,
                [&](const Dependent& d) { return d.object == object && d.type == type; });
  if (found->second.empty()) dependents_.erase(found);
  UpdateWatch();
}

void Registry::Settle(const void* object, Entry& entry) {
  bool watched = (entry.types & (Bit(PtrType::kTree) | Bit(PtrType::kAnnot))) != 0 ||
                 std::any_of(entry.atoms.begin(), entry.atoms.end(),
                             [](const AtomUse& u) { return u.atomType == vtp_at_tree; });
  if (watched != entry.watched) {
    entry.watched = watched;
    watched ? ++watchedEntries_ : --watchedEntries_;
  }
  if (entry.types == 0) Erase(object);
  UpdateWatch();
}

void Registry::Erase(const void* object) {
  auto found = live_.find(object);
  if (found == live_.end()) return;
  if (found->second.watched) --watchedEntries_;
  live_.erase(found);
}

void Registry::EnsureWatching() {
  if (watching_) return;
  // The kit allocates the watch from its memory space, which raises when memory runs out.
  if (!Exception_Protect([&] { VTP_WatchDestroy(Destroyed, this); }, [] {})) throw std::bad_alloc();
  watching_ = true;
}

void Registry::UpdateWatch() {
  if (!watching_ || watchedEntries_ != 0 || !dependents_.empty()) return;
  VTP_UnwatchDestroy(Destroyed, this);
  watching_ = false;
}

}  // namespace morvane
