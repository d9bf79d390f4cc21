// The table of live objects of one interpreter: every object the package handed out (or host code
// recorded), with the pointer types it was handed out as. A handle is accepted only while its
// object is in the table. Nodes and annotations leave it when the kit destroys them, together with
// what dies with them (atom values they hold, a node's annotations, iterators over a node);
// iterators leave it at their _Done.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <tcl.h>

#include <treekit/vtp.h>

#include "pointer_types.h"

namespace morvane {

class Registry {
 public:
  Registry() = default;
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // The table of interp, made on first use; null from Of when the package was never set up there.
  static Registry& Install(Tcl_Interp* interp);
  static Registry* Of(Tcl_Interp* interp);

  // Records object as type. With an owner (a node or an annotation) the record dies with it;
  // nodes and annotations die when the kit destroys them; anything else stays until Forget.
  void Record(const void* object, PtrType type, const void* owner = nullptr);
  // Records an atom value as being of atomType, alive while owner lives (or until forgotten).
  void RecordAtom(VTP_AtomP value, VTP_AtomTypeP atomType, const void* owner);
  // Removes the record of object as type (for an atom, every atom type it has without owner).
  void Forget(const void* object, PtrType type);

  bool IsLive(const void* object, PtrType type) const;
  bool AtomHasType(VTP_AtomP value, VTP_AtomTypeP atomType) const;

  // Frees an iterator record and forgets it.
  void DoneIterator(void* record, PtrType type);

 private:
  struct AtomUse {
    VTP_AtomTypeP atomType;
    const void* owner;  // null: until forgotten
  };
  struct Entry {
    std::uint32_t types = 0;  // bit per PtrType; kAtom while atoms is not empty
    std::vector<AtomUse> atoms;
    const void* owner = nullptr;  // of the types other than kAtom: what they die with
    bool watched = false;         // the object is a node or annotation whose destruction matters
  };
  struct Dependent {
    const void* object;
    PtrType type;
    VTP_AtomTypeP atomType;  // for kAtom
  };

  static void Destroyed(void* data, const void* object);
  void Drop(const void* object);
  void DropDependent(const Dependent& d, const void* owner);
  void AddDependent(const void* owner, const Dependent& d);
  void RemoveDependent(const void* owner, const void* object, PtrType type);
  // Keeps the entry's watched flag and the count of watched entries in step, and drops the kit
  // watch once nothing needs it.
  void Settle(const void* object, Entry& entry);
  void Erase(const void* object);
  // Registers with the kit before anything that depends on a destruction is recorded; throws
  // std::bad_alloc when it cannot.
  void EnsureWatching();
  void UpdateWatch();

  std::unordered_map<const void*, Entry> live_;
  std::unordered_map<const void*, std::vector<Dependent>> dependents_;  // by owner
  std::size_t watchedEntries_ = 0;
  bool watching_ = false;
};

}  // namespace morvane
