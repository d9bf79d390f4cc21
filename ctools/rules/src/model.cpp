// Records of the source model: pools, construction, destruction, file numbers, shared values
// and the linking setters.
#include "ccrules/model.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "ccrules/helpers.h"
#include "ctutil/msg.h"
#include "platform/asan.h"

namespace {

struct ClassInfo {
  norms_family family;
  int kind;
  bool refined;
};

constexpr ClassInfo kClassInfo[] = {
    {norms_family::Application, 0, false},  // 0: no class
#define NORMS_CLASS(Name, Family, Kind, Refined, Attrs, R1, R2, R3) \
  {norms_family::Family, Kind, Refined != 0},
#include "ccrules/classes.def"
#undef NORMS_CLASS
};
static_assert(std::size(kClassInfo) == NC_Count);

constexpr size_t kFamilies = static_cast<size_t>(norms_family::Variable) + 1;
constexpr int kMaxKind = 52;

// kind -> concrete class, per family, derived from classes.def.
struct RefineTables {
  std::array<std::array<int, kMaxKind + 1>, kFamilies> byKind{};
  RefineTables() {
    for (int c = 1; c < NC_Count; ++c) {
      const ClassInfo& ci = kClassInfo[c];
      if (ci.kind > 0) byKind[static_cast<size_t>(ci.family)][ci.kind] = c;
    }
  }
};
const RefineTables& refine_tables() {
  static const RefineTables t;
  return t;
}

// Chunks of the pools of every family, cut one after the other from regions mapped for them on
// large pages. An aligned block a family took from the allocator cost twice its size and left a
// hole beside it; other allocations falling into those holes made a large page resident for each,
// and a reuse run's peak half as large again. Cutting the chunks of all families from one stream
// leaves no family a block it only began. Regions are address space until written. They are never
// unmapped: the pools hold their chunks until the process ends, and a pool's destructor may run
// after any other static object's.
class ChunkSource {
 public:
  static constexpr size_t kRegion = size_t{64} << 20;
  static constexpr size_t kAlign = 64;
  void* cut(size_t bytes) {
    bytes = (bytes + kAlign - 1) / kAlign * kAlign;
    std::lock_guard<std::mutex> hold(mutex_);
    // Memory given back by the load first, its pages being resident already; the rest of a
    // room too small for a chunk stays unused.
    while (!recycled_.empty()) {
      auto& [next, end] = recycled_.back();
      if (static_cast<size_t>(end - next) >= bytes) {
        void* c = next;
        next += bytes;
        return c;
      }
      recycled_.pop_back();
    }
    if (static_cast<size_t>(end_ - next_) < bytes) {
      next_ = static_cast<char*>(norms_mapping(kRegion).keep());
      end_ = next_ + kRegion;
    }
    void* c = next_;
    next_ += bytes;
    return c;
  }
  // See norms_records_recycle.
  void recycle(norms_mapping&& room) {
    constexpr size_t kLeast = size_t{2} << 20;
    if (room.size() < kLeast) {
      norms_mapping gone(std::move(room));
      return;
    }
    const size_t size = room.size();
    auto* b = static_cast<char*>(room.keep());
    std::lock_guard<std::mutex> hold(mutex_);
    recycled_.emplace_back(b, b + size);
  }

 private:
  std::mutex mutex_;
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::vector<std::pair<char*, char*>> recycled_;  // rooms given back, the last given first
};
ChunkSource& chunk_source() {
  static ChunkSource* const source = new ChunkSource;  // see ChunkSource: never goes
  return *source;
}

// Records of one family, made in chunks of slots: a model of millions of records costs one
// allocation per chunk, not one per record, and goes at once. A slot is marked live while it
// holds a record, so that the whole model can go, including records that no owner reaches (a
// file-level string constant, an abandoned relay copy), and so that an address can be checked
// for a live record. Free slots are poisoned for the address sanitizer.
template <typename T>
class Pool {
 public:
  Pool() = default;
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;
  ~Pool() {
    for (Chunk& c : chunks_) {
      for (size_t i = 0; i < kChunk; ++i)
        if (c.live[i]) c.base[i].~T();
      unpoison(c.base, kChunk);
    }
  }

  T* take() {
    size_t chunk, index;
    if (!free_.empty()) {
      chunk = free_.back() / kChunk;
      index = free_.back() % kChunk;
      free_.pop_back();
    } else {
      if (fresh_ == kChunk) grow();
      chunk = chunks_.size() - 1;
      index = fresh_++;
    }
    T* slot = chunks_[chunk].base + index;
    unpoison(slot, 1);
    // Default-initialised: every member has its initialiser, and the record is stored member by
    // member. T{} zeroed it whole first with a string store, whose start-up cost a load of half a
    // million small records paid each time.
    T* r = new (slot) T;
    chunks_[chunk].live[index] = true;
    ++count_;
    return r;
  }
  void give(T* r) {
    const auto [chunk, index] = locate(r);
    if (chunk == kNone || !chunks_[chunk].live[index]) return;
    r->~T();
    chunks_[chunk].live[index] = false;
    --count_;
    poison(r, 1);
    free_.push_back(static_cast<Free>(chunk * kChunk + index));
  }
  size_t size() const { return count_; }
  // The live record at an address, or null.
  T* live_at(uintptr_t address) const {
    const auto [chunk, index] = locate(reinterpret_cast<const T*>(address));
    return chunk != kNone && chunks_[chunk].live[index] ? chunks_[chunk].base + index : nullptr;
  }
  // Calls f on every live record; f may give the record back.
  template <typename F>
  void each_live(F f) {
    for (size_t c = 0; c < chunks_.size(); ++c)
      for (size_t i = 0; i < kChunk; ++i)
        if (chunks_[c].live[i]) f(chunks_[c].base + i);
  }

 private:
  static constexpr size_t kChunk = 1024;
  static constexpr size_t kNone = static_cast<size_t>(-1);
  struct Chunk {
    T* base;
    // Bytes, not bits: a flag is set and cleared with every record, a byte a slot is little
    // beside the slot.
    std::vector<char> live;
  };
  // Chunks are cut from the chunk source's large pages: a reuse run makes half a million records
  // at once, and a fault per small page of them was most of its page faults.
  static constexpr size_t kChunkBytes = kChunk * sizeof(T);
  static_assert(kChunkBytes <= ChunkSource::kRegion && ChunkSource::kAlign % alignof(T) == 0);
  // A free slot: its chunk times kChunk plus its index. Four bytes, not sixteen: when a whole
  // model goes, every slot passes through the free list, and its size made the peak of a run.
  using Free = uint32_t;
  static constexpr size_t kMaxChunks = (size_t{UINT32_MAX} + 1) / kChunk;

  void grow() {
    if (chunks_.size() >= kMaxChunks) throw std::bad_alloc();
    T* base = static_cast<T*>(chunk_source().cut(kChunkBytes));
    chunks_.push_back({base, std::vector<char>(kChunk, false)});
    const size_t c = chunks_.size() - 1;
    byAddress_.emplace(reinterpret_cast<uintptr_t>(base), c);
    poison(base, kChunk);
    // Taken from the front first, so that records of one model lie in address order.
    fresh_ = 0;
  }
  // The chunk and slot of an address, or kNone when it is no slot's start.
  std::pair<size_t, size_t> locate(const T* p) const {
    const auto a = reinterpret_cast<uintptr_t>(p);
    // Records are mostly given back chunk by chunk (a whole model going): the chunk found last
    // is tried before the search.
    if (lastChunk_ < chunks_.size()) {
      const uintptr_t offset = a - reinterpret_cast<uintptr_t>(chunks_[lastChunk_].base);
      if (offset < kChunk * sizeof(T) && offset % sizeof(T) == 0)
        return {lastChunk_, offset / sizeof(T)};
    }
    auto it = byAddress_.upper_bound(a);
    if (it == byAddress_.begin()) return {kNone, 0};
    --it;
    const uintptr_t offset = a - it->first;
    if (offset >= kChunk * sizeof(T) || offset % sizeof(T) != 0) return {kNone, 0};
    lastChunk_ = it->second;
    return {it->second, offset / sizeof(T)};
  }
  static void poison(const T* p, size_t n) { plat::AsanPoison(p, n * sizeof(T)); }
  static void unpoison(const T* p, size_t n) { plat::AsanUnpoison(p, n * sizeof(T)); }

  std::vector<Chunk> chunks_;
  std::map<uintptr_t, size_t> byAddress_;
  mutable size_t lastChunk_ = kNone;  // see locate
  std::vector<Free> free_;            // slots given back, taken again before the fresh ones
  size_t fresh_ = kChunk;             // the last chunk's first slot never taken
  size_t count_ = 0;
};

Pool<MApplication> pApplication;
Pool<MComment> pComment;
Pool<MEnumValue> pEnumValue;
Pool<MExpression> pExpression;
Pool<MFile> pFile;
Pool<MFileInclusion> pFileInclusion;
Pool<MFunction> pFunction;
Pool<MInstruction> pInstruction;
Pool<MLabel> pLabel;
Pool<MOrigin> pOrigin;
Pool<MQualifier> pQualifier;
Pool<MScope> pScope;
uint64_t scopeGeneration = 0;   // see norms_scope_generation
uint64_t recordGeneration = 0;  // see norms_record_generation
Pool<MSymbol> pSymbol;
Pool<MType> pType;
Pool<MTypeField> pTypeField;
Pool<MVariable> pVariable;

// ---- file table ----------------------------------------------------------------------------
// Slot 0 is never used. Free slots are chained through freeNext; 0 ends the chain.
constexpr size_t kFileTableStep = 256;
constexpr size_t kFileTableMax = 65536;  // numbers are 16-bit
std::vector<MFile*> fileSlots;
std::vector<uint16_t> freeNext;
uint16_t freeHead = 0;

uint16_t file_number_take(MFile* f) {
  if (freeHead == 0) {
    size_t old = fileSlots.size();
    if (old >= kFileTableMax) msg_fatal("too many files in the source model");
    size_t first = old == 0 ? 1 : old;
    fileSlots.resize(old + kFileTableStep, nullptr);
    freeNext.resize(old + kFileTableStep, 0);
    for (size_t i = first; i + 1 < fileSlots.size(); ++i)
      freeNext[i] = static_cast<uint16_t>(i + 1);
    freeNext[fileSlots.size() - 1] = 0;
    freeHead = static_cast<uint16_t>(first);
  }
  uint16_t n = freeHead;
  freeHead = freeNext[n];
  freeNext[n] = 0;
  fileSlots[n] = f;
  return n;
}

void file_number_give(uint16_t n) {
  if (n == 0 || n >= fileSlots.size() || fileSlots[n] == nullptr) return;
  fileSlots[n] = nullptr;
  freeNext[n] = freeHead;
  freeHead = n;
}

// ---- shared values -------------------------------------------------------------------------
constexpr long kIntCacheLimit = 1 << 16;  // larger values get fresh objects

struct Values {
  bool ready = false;
  Tcl_Obj* one = nullptr;
  Tcl_Obj* zero = nullptr;
  Tcl_Obj* empty = nullptr;
  Tcl_Obj* null = nullptr;
  std::array<Tcl_Obj*, 7> storage{};
  std::vector<Tcl_Obj*> ints;
  std::unordered_map<std::string, Tcl_Obj*> interned;
};
Values values;

Tcl_Obj* held(Tcl_Obj* o) {
  Tcl_IncrRefCount(o);
  return o;
}

}  // namespace

// ---- values --------------------------------------------------------------------------------

void norms_values_init() {
  if (values.ready) return;
  Tcl_FindExecutable(nullptr);
  values.one = held(Tcl_NewIntObj(1));
  values.zero = held(Tcl_NewIntObj(0));
  values.empty = held(Tcl_NewStringObj("", 0));
  values.null = held(Tcl_NewObj());
  static const char* const kStorage[7] = {"",       "static",        "extern",       "register",
                                          "inline", "static inline", "extern inline"};
  values.storage[0] = values.empty;
  Tcl_IncrRefCount(values.empty);
  for (int i = 1; i < 7; ++i) values.storage[i] = held(Tcl_NewStringObj(kStorage[i], -1));
  values.ready = true;
}

void norms_values_free() {
  if (!values.ready) return;
  for (Tcl_Obj* o : values.ints) Tcl_DecrRefCount(o);
  for (auto& [k, o] : values.interned) Tcl_DecrRefCount(o);
  for (Tcl_Obj* o : values.storage) Tcl_DecrRefCount(o);
  Tcl_DecrRefCount(values.one);
  Tcl_DecrRefCount(values.zero);
  Tcl_DecrRefCount(values.empty);
  Tcl_DecrRefCount(values.null);
  values = Values{};
}

Tcl_Obj* norms_value_true() {
  norms_values_init();
  return values.one;
}
Tcl_Obj* norms_value_false() {
  norms_values_init();
  return values.zero;
}
Tcl_Obj* norms_value_empty() {
  norms_values_init();
  return values.empty;
}
Tcl_Obj* norms_value_null() {
  norms_values_init();
  return values.null;
}

Tcl_Obj* norms_storage_text(int code) {
  norms_values_init();
  if (code < 0 || code > 6) code = 0;
  return values.storage[code];
}

Tcl_Obj* norms_value_int(long value) {
  norms_values_init();
  if (value < 0 || value >= kIntCacheLimit) return Tcl_NewLongObj(value);
  while (static_cast<long>(values.ints.size()) <= value)
    values.ints.push_back(held(Tcl_NewLongObj(static_cast<long>(values.ints.size()))));
  return values.ints[value];
}

Tcl_Obj* norms_value_interned(std::string_view text) {
  norms_values_init();
  auto [it, fresh] = values.interned.try_emplace(std::string(text), nullptr);
  if (fresh) it->second = held(Tcl_NewStringObj(text.data(), static_cast<int>(text.size())));
  return it->second;
}

void norms_value_store(Tcl_Obj** slot, Tcl_Obj* v) {
  if (v) Tcl_IncrRefCount(v);
  if (*slot) Tcl_DecrRefCount(*slot);
  *slot = v;
}

void norms_value_release(Tcl_Obj** slot) {
  if (*slot) Tcl_DecrRefCount(*slot);
  *slot = nullptr;
}

void norms_set_name(Tcl_Obj** slot, std::string_view text) {
  norms_value_store(slot, norms_value_interned(text));
}

void norms_set_text(Tcl_Obj** slot, std::string_view text) {
  norms_value_store(slot, Tcl_NewStringObj(text.data(), static_cast<int>(text.size())));
}

std::string norms_text(const Tcl_Obj* v) {
  if (!v) return {};
  int len = 0;
  const char* s = Tcl_GetStringFromObj(const_cast<Tcl_Obj*>(v), &len);
  return std::string(s, static_cast<size_t>(len));
}

long norms_int(const Tcl_Obj* v, long dflt) {
  long out = 0;
  if (!v || Tcl_GetLongFromObj(nullptr, const_cast<Tcl_Obj*>(v), &out) != TCL_OK) return dflt;
  return out;
}

// ---- classes -------------------------------------------------------------------------------

norms_family norms_class_family(int classId) {
  return classId > 0 && classId < NC_Count ? kClassInfo[classId].family : norms_family::Application;
}

int norms_class_kind(int classId) {
  return classId > 0 && classId < NC_Count ? kClassInfo[classId].kind : 0;
}

bool norms_class_refined(int classId) {
  return classId > 0 && classId < NC_Count && kClassInfo[classId].refined;
}

int norms_class_of_kind(norms_family family, int kind) {
  if (kind < 1 || kind > kMaxKind) return 0;
  return refine_tables().byKind[static_cast<size_t>(family)][kind];
}

int norms_record_class(norms_family family, const MRecord* record) {
  if (!record) return 0;
  const int kind = norms_record_kind(family, record);
  if (kind == 0) {
    // Families of one class: that class.
    for (int c = 1; c < NC_Count; ++c)
      if (kClassInfo[c].family == family) return c;
    return 0;
  }
  return norms_class_of_kind(family, kind);
}

int norms_refine_class(int declaredClass, const MRecord* record) {
  if (!norms_class_refined(declaredClass)) return declaredClass;
  if (!record) return 0;
  norms_family f = norms_class_family(declaredClass);
  return norms_class_of_kind(f, norms_record_kind(f, record));
}

// ---- construction --------------------------------------------------------------------------

void norms_records_recycle(norms_mapping&& room) { chunk_source().recycle(std::move(room)); }

// A fresh record of the class from its family's pool.
// Reads: the class tables. Changes: the record generation, the pools, the file-number table
// (a File takes a number). Returns: the record, null for a class outside the table. On error:
// a full file-number table is fatal (msg_fatal, status 2).
MRecord* norms_new(int classId) {
  if (classId <= 0 || classId >= NC_Count) return nullptr;
  ++recordGeneration;
  if (!values.ready) norms_values_init();
  const int kind = kClassInfo[classId].kind;
  switch (kClassInfo[classId].family) {
    case norms_family::Application: return pApplication.take();
    case norms_family::Comment: return pComment.take();
    case norms_family::EnumValue: return pEnumValue.take();
    case norms_family::Expression: {
      auto* r = pExpression.take();
      r->kind = kind;
      return r;
    }
    case norms_family::File: {
      auto* f = pFile.take();
      f->fileNumber = file_number_take(f);
      norms_value_store(&f->pathname, norms_value_empty());
      return f;
    }
    case norms_family::FileInclusion: return pFileInclusion.take();
    case norms_family::Function: {
      auto* r = pFunction.take();
      r->kind = kind;
      return r;
    }
    case norms_family::Instruction: {
      auto* r = pInstruction.take();
      r->kind = kind;
      return r;
    }
    case norms_family::Label: {
      auto* r = pLabel.take();
      r->kind = kind;
      return r;
    }
    case norms_family::Origin: return pOrigin.take();
    case norms_family::Qualifier: {
      auto* r = pQualifier.take();
      r->kind = kind;
      return r;
    }
    case norms_family::Scope: {
      auto* s = pScope.take();
      ++scopeGeneration;
      s->kind = kind;
      if (classId == NC_ScopeGlobal) s->names = std::make_unique<MNameTable>(8191);
      if (classId == NC_ScopeTranslationUnit) s->names = std::make_unique<MNameTable>(1021);
      return s;
    }
    case norms_family::Symbol: {
      auto* r = pSymbol.take();
      r->kind = kind;
      return r;
    }
    case norms_family::Type: {
      auto* r = pType.take();
      r->kind = kind;
      return r;
    }
    case norms_family::TypeField: {
      auto* r = pTypeField.take();
      r->kind = kind;
      return r;
    }
    case norms_family::Variable: return pVariable.take();
  }
  return nullptr;
}

// Gives a record back to its family's pool.
// Reads: the record's shared values. Changes: releases them, the record generation, the pool,
// the file-number table (a File's number is freed). Returns: nothing. On error: none (null is
// ignored).
void norms_destroy(norms_family family, MRecord* record) {
  if (!record) return;
  ++recordGeneration;
  switch (family) {
    case norms_family::Application: pApplication.give(static_cast<MApplication*>(record)); break;
    case norms_family::Comment: {
      auto* c = static_cast<MComment*>(record);
      norms_value_release(&c->lineCount);
      pComment.give(c);
      break;
    }
    case norms_family::EnumValue: pEnumValue.give(static_cast<MEnumValue*>(record)); break;
    case norms_family::Expression: {
      auto* e = static_cast<MExpression*>(record);
      norms_value_release(&e->parenCount);
      norms_value_release(&e->value);
      pExpression.give(e);
      break;
    }
    case norms_family::File: {
      auto* f = static_cast<MFile*>(record);
      norms_value_release(&f->pathname);
      file_number_give(f->fileNumber);
      pFile.give(f);
      break;
    }
    case norms_family::FileInclusion:
      pFileInclusion.give(static_cast<MFileInclusion*>(record));
      break;
    case norms_family::Function: pFunction.give(static_cast<MFunction*>(record)); break;
    case norms_family::Instruction: pInstruction.give(static_cast<MInstruction*>(record)); break;
    case norms_family::Label: pLabel.give(static_cast<MLabel*>(record)); break;
    case norms_family::Origin: pOrigin.give(static_cast<MOrigin*>(record)); break;
    case norms_family::Qualifier: pQualifier.give(static_cast<MQualifier*>(record)); break;
    case norms_family::Scope:
      ++scopeGeneration;
      pScope.give(static_cast<MScope*>(record));
      break;
    case norms_family::Symbol: {
      auto* s = static_cast<MSymbol*>(record);
      norms_value_release(&s->name);
      pSymbol.give(s);
      break;
    }
    case norms_family::Type: {
      auto* t = static_cast<MType*>(record);
      norms_value_release(&t->implicit);
      norms_value_release(&t->arity);
      for (MTypeCell* c = t->parameter; c;) {
        MTypeCell* next = c->next;
        delete c;
        c = next;
      }
      t->parameter = nullptr;
      pType.give(t);
      break;
    }
    case norms_family::TypeField: pTypeField.give(static_cast<MTypeField*>(record)); break;
    case norms_family::Variable: {
      auto* v = static_cast<MVariable*>(record);
      norms_value_release(&v->persistent);
      pVariable.give(v);
      break;
    }
  }
}

template <typename T>
static void destroy_pool(Pool<T>& pool, norms_family f) {
  pool.each_live([f](T* r) { norms_destroy(f, r); });
}

size_t norms_live_count(norms_family family) {
  switch (family) {
    case norms_family::Application: return pApplication.size();
    case norms_family::Comment: return pComment.size();
    case norms_family::EnumValue: return pEnumValue.size();
    case norms_family::Expression: return pExpression.size();
    case norms_family::File: return pFile.size();
    case norms_family::FileInclusion: return pFileInclusion.size();
    case norms_family::Function: return pFunction.size();
    case norms_family::Instruction: return pInstruction.size();
    case norms_family::Label: return pLabel.size();
    case norms_family::Origin: return pOrigin.size();
    case norms_family::Qualifier: return pQualifier.size();
    case norms_family::Scope: return pScope.size();
    case norms_family::Symbol: return pSymbol.size();
    case norms_family::Type: return pType.size();
    case norms_family::TypeField: return pTypeField.size();
    case norms_family::Variable: return pVariable.size();
  }
  return 0;
}

template <typename T>
static bool live_in(const Pool<T>& pool, uintptr_t address) {
  // Records are found by their address; the record base sits at the start of every record.
  const T* r = pool.live_at(address);
  return r && reinterpret_cast<uintptr_t>(static_cast<const MRecord*>(r)) == address;
}

MRecord* norms_live_record(norms_family family, uintptr_t address) {
  bool live = false;
  switch (family) {
    case norms_family::Application: live = live_in(pApplication, address); break;
    case norms_family::Comment: live = live_in(pComment, address); break;
    case norms_family::EnumValue: live = live_in(pEnumValue, address); break;
    case norms_family::Expression: live = live_in(pExpression, address); break;
    case norms_family::File: live = live_in(pFile, address); break;
    case norms_family::FileInclusion: live = live_in(pFileInclusion, address); break;
    case norms_family::Function: live = live_in(pFunction, address); break;
    case norms_family::Instruction: live = live_in(pInstruction, address); break;
    case norms_family::Label: live = live_in(pLabel, address); break;
    case norms_family::Origin: live = live_in(pOrigin, address); break;
    case norms_family::Qualifier: live = live_in(pQualifier, address); break;
    case norms_family::Scope: live = live_in(pScope, address); break;
    case norms_family::Symbol: live = live_in(pSymbol, address); break;
    case norms_family::Type: live = live_in(pType, address); break;
    case norms_family::TypeField: live = live_in(pTypeField, address); break;
    case norms_family::Variable: live = live_in(pVariable, address); break;
  }
  return live ? reinterpret_cast<MRecord*>(address) : nullptr;
}

void norms_destroy_all() {
  ++recordGeneration;
  destroy_pool(pApplication, norms_family::Application);
  destroy_pool(pComment, norms_family::Comment);
  destroy_pool(pEnumValue, norms_family::EnumValue);
  destroy_pool(pExpression, norms_family::Expression);
  destroy_pool(pFile, norms_family::File);
  destroy_pool(pFileInclusion, norms_family::FileInclusion);
  destroy_pool(pFunction, norms_family::Function);
  destroy_pool(pInstruction, norms_family::Instruction);
  destroy_pool(pLabel, norms_family::Label);
  destroy_pool(pOrigin, norms_family::Origin);
  destroy_pool(pQualifier, norms_family::Qualifier);
  destroy_pool(pScope, norms_family::Scope);
  ++scopeGeneration;
  destroy_pool(pSymbol, norms_family::Symbol);
  destroy_pool(pType, norms_family::Type);
  destroy_pool(pTypeField, norms_family::TypeField);
  destroy_pool(pVariable, norms_family::Variable);
  // A new model numbers its files from 1 again.
  fileSlots.clear();
  freeNext.clear();
  freeHead = 0;
}

// ---- file table ----------------------------------------------------------------------------

MFile* norms_file_by_number(unsigned number) {
  return number < fileSlots.size() ? fileSlots[number] : nullptr;
}

size_t norms_file_table_size() { return fileSlots.size(); }

// ---- headers -------------------------------------------------------------------------------

MHeader* norms_header(int classId, MRecord* record) {
  return record ? norms_family_header(norms_class_family(classId), record) : nullptr;
}

const MHeader* norms_header(int classId, const MRecord* record) {
  return norms_header(classId, const_cast<MRecord*>(record));
}

// ---- linking -------------------------------------------------------------------------------

template <typename Elem>
static void push_front(Elem*& head, Elem* e, Elem* Elem::*next) {
  e->*next = head;
  head = e;
}

void norms_app_add_file(MApplication* app, MFile* f) { push_front(app->file, f, &MFile::next); }
void norms_app_add_inclusion(MApplication* app, MFileInclusion* fi) {
  push_front(app->fileInclusion, fi, &MFileInclusion::next);
}
void norms_app_add_instruction(MApplication* app, MInstruction* i) {
  push_front(app->instruction, i, &MInstruction::nextApp);
}
void norms_app_add_label(MApplication* app, MLabel* l) {
  push_front(app->label, l, &MLabel::nextApp);
}
void norms_app_add_expression(MApplication* app, MExpression* e) {
  push_front(app->expression, e, &MExpression::nextApp);
}
void norms_app_add_type(MApplication* app, MType* t) { push_front(app->type, t, &MType::nextApp); }
void norms_app_add_relay_type(MApplication* app, MType* t) {
  push_front(app->relayType, t, &MType::nextApp);
}
void norms_link_app_global(MApplication* app, MScope* global) {
  app->scopeGlobal = global;
  global->application = app;
}

void norms_scope_add_symbol(MScope* scope, MSymbol* sym) {
  sym->definedIn = scope;
  push_front(scope->symbolDef, sym, &MSymbol::next);
  if ((scope->kind == K_ScopeGlobal || scope->kind == K_ScopeTranslationUnit) && scope->names)
    scope->names->symbols.emplace(norms_text(sym->name), sym);
  if (scope->localNames) scope->localNames->symbols[sym->name].push_back(sym);
}
void norms_scope_add_function(MScope* scope, MFunction* fn) {
  fn->definedIn = scope;
  push_front(scope->functionDef, fn, &MFunction::next);
}
void norms_scope_add_variable(MScope* scope, MVariable* var) {
  var->definedIn = scope;
  push_front(scope->variableDef, var, &MVariable::next);
}
void norms_scope_add_instruction(MScope* scope, MInstruction* i) {
  i->definedIn = scope;
  push_front(scope->instructionDef, i, &MInstruction::nextScope);
}
uint64_t norms_scope_generation() { return scopeGeneration; }
uint64_t norms_record_generation() { return recordGeneration; }

void norms_scope_add_subscope(MScope* scope, MScope* sub) {
  ++scopeGeneration;
  sub->superScope = scope;
  push_front(scope->subScope, sub, &MScope::nextSibling);
}
bool norms_scope_remove_subscope(MScope* scope, MScope* sub) {
  for (MScope** p = &scope->subScope; *p; p = &(*p)->nextSibling) {
    if (*p == sub) {
      ++scopeGeneration;
      *p = sub->nextSibling;
      sub->nextSibling = nullptr;
      return true;
    }
  }
  return false;
}
void norms_function_add_symbol(MFunction* fn, MSymbol* sym) {
  sym->function = fn;
  push_front(fn->symbol, sym, &MSymbol::nextOwner);
}
void norms_variable_add_symbol(MVariable* var, MSymbol* sym) {
  sym->variable = var;
  push_front(var->symbol, sym, &MSymbol::nextOwner);
}
void norms_symbol_add_instruction(MSymbol* sym, MInstruction* i) {
  i->symbol = sym;
  push_front(sym->instruction, i, &MInstruction::nextSymbol);
}
void norms_type_add_qualifier(MType* t, MQualifier* q) {
  push_front(t->qualifier, q, &MQualifier::next);
}
void norms_type_add_field(MType* t, MTypeField* f) {
  f->typeStructured = t;
  push_front(t->typeField, f, &MTypeField::next);
}
void norms_type_add_enum_value(MType* t, MEnumValue* v) {
  v->typeEnum = t;
  push_front(t->enumValue, v, &MEnumValue::next);
}
void norms_type_add_parameter(MType* fnType, MType* param) {
  auto* c = new MTypeCell{fnType->parameter, param};
  fnType->parameter = c;
}
void norms_instruction_add_tag(MInstruction* i, MLabel* l) {
  l->instruction = i;
  push_front(i->tag, l, &MLabel::nextTag);
}
void norms_block_add(MInstruction* block, MInstruction* i) {
  push_front(block->sequence, i, &MInstruction::nextBlock);
}
void norms_expression_add_operand(MExpression* parent, MExpression* operand) {
  push_front(parent->operand, operand, &MExpression::nextOperand);
}

int norms_scope_find(const MScope* scope, std::string_view name, int (*routine)(MSymbol*, void*),
                     void* data) {
  if (!scope || !scope->names) return 0;
  auto [b, e] = scope->names->symbols.equal_range(std::string(name));
  for (auto it = b; it != e; ++it) {
    if (int r = routine(it->second, data)) return r;
  }
  return 0;
}

MExpression* norms_chain_append(MExpression* chain, MExpression* element) {
  if (!element) return chain;
  if (!chain) return element;
  element->nextOperand = chain;
  return element;
}

MInstruction* norms_chain_append(MInstruction* chain, MInstruction* element) {
  if (!element) return chain;
  if (!chain) return element;
  element->nextBlock = chain;
  return element;
}
