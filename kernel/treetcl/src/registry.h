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

  // Addresses that may be in live_ or own dependents: one bit per hashed address, set when an
  // address is recorded and cleared only when the filter is made again from the tables. A clear
  // bit proves that the kit's destruction of the object concerns no record, which is the answer
  // for nearly every node a run destroys.
  class AddressFilter {
   public:
    AddressFilter() { Reset(std::size_t{1} << kMinBitsLog2); }
    void Reset(std::size_t bits);
    void Add(const void* object) {
      std::size_t slot = Slot(object);
      words_[slot >> 6] |= std::uint64_t{1} << (slot & 63);
    }
    bool MayHold(const void* object) const {
      std::size_t slot = Slot(object);
      return (words_[slot >> 6] >> (slot & 63) & 1) != 0;
    }
    std::size_t bits() const { return words_.size() * 64; }

   private:
    static constexpr unsigned kMinBitsLog2 = 16;
    std::size_t Slot(const void* object) const {
      auto value = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object));
      return static_cast<std::size_t>((value * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    std::vector<std::uint64_t> words_;
    unsigned shift_ = 64 - kMinBitsLog2;
  };

  static void Destroyed(void* data, const void* object);
  void Drop(const void* object);
  // Sets the filter's bit of an address about to be recorded, making the filter again from the
  // tables once enough addresses were added since the last time that set bits of gone records
  // would let too many destructions through.
  void Note(const void* object);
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
  AddressFilter filter_;
  std::size_t notesLeft_ = 0;  // before the filter is made again
};

}  // namespace morvane
