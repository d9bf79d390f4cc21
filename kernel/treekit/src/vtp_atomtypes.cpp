// Atom types: the six built-ins, placeholders, declaration and the interned name table.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <vmcore/hash.h>
#include <vmcore/membuf.h>

#include "vtp_internal.h"

namespace {

TListS atomTypes;  // every declared or placeholder type, searched by name

// The interned names, asked for every name a parser reads: open addressing with linear
// probing over a power-of-two array, each slot holding its text's hash beside the record so
// that a probe rarely reads a text that does not match.
struct NameSlot {
  std::uint64_t hash;
  VTP_NameP name;  // null: free
};
NameSlot* nameSlots = nullptr;
std::size_t nameMask = 0;
std::size_t nameCount = 0;

std::uint64_t Spread(std::uint64_t h) { return h ^ (h >> 29); }

std::uint64_t NameHash(std::string_view text) { return Spread(Hash_Fnv1a(text)); }

NameSlot* NewNameSlots(std::size_t count) {
  auto* slots = static_cast<NameSlot*>(std::calloc(count, sizeof(NameSlot)));
  if (slots == nullptr) _Exception_Raise(&EX_NOMEM, nullptr);
  return slots;
}

void GrowNames() {
  const std::size_t size = nameSlots == nullptr ? 1024 : 2 * (nameMask + 1);
  NameSlot* slots = NewNameSlots(size);
  for (std::size_t i = 0; nameSlots != nullptr && i <= nameMask; ++i) {
    if (nameSlots[i].name == nullptr) continue;
    std::size_t k = nameSlots[i].hash & (size - 1);
    while (slots[k].name != nullptr) k = (k + 1) & (size - 1);
    slots[k] = nameSlots[i];
  }
  std::free(nameSlots);
  nameSlots = slots;
  nameMask = size - 1;
}

// Takes the record out, moving back the entries after it that their probe reached through it.
void RemoveName(VTP_NameP name) {
  if (nameSlots == nullptr) return;
  std::size_t i = NameHash(name->text) & nameMask;
  while (nameSlots[i].name != name) {
    if (nameSlots[i].name == nullptr) return;
    i = (i + 1) & nameMask;
  }
  for (std::size_t j = i;;) {
    j = (j + 1) & nameMask;
    if (nameSlots[j].name == nullptr) break;
    const std::size_t home = nameSlots[j].hash & nameMask;
    // j stays when its home lies cyclically in (i, j].
    const bool stays = i < j ? (home > i && home <= j) : (home > i || home <= j);
    if (stays) continue;
    nameSlots[i] = nameSlots[j];
    i = j;
  }
  nameSlots[i] = NameSlot{0, nullptr};
  --nameCount;
}

intptr_t AsInt(VTP_AtomP value) { return reinterpret_cast<intptr_t>(value); }
VTP_AtomP FromInt(intptr_t value) { return reinterpret_cast<VTP_AtomP>(value); }

// Writes "<tag> <text as one Tcl list element>\n".
void PrintElement(FILE* file, const char* tag, const char* text) {
  InitTclString();
  std::fprintf(file, "%s %s\n", tag, GetTclString(text != nullptr ? text : ""));
  EndTclString();
}

// ---- void ----
VTP_AtomP VoidCopy(VTP_AtomP value) { return value; }
void VoidFree(VTP_AtomP) {}
int VoidEqual(VTP_AtomP, VTP_AtomP) { return 1; }
VTP_AtomP VoidFromText(const char*) { return FromInt(0x1234); }
const char* VoidToText(VTP_AtomP) { return ""; }
void VoidPrint(FILE* file, VTP_AtomP) { std::fputs("ATV\n", file); }

// ---- integer ----
int IntegerEqual(VTP_AtomP a, VTP_AtomP b) {
  return static_cast<int>(AsInt(a)) == static_cast<int>(AsInt(b));
}
VTP_AtomP IntegerFromText(const char* text) {
  return FromInt(std::atoi(text != nullptr ? text : "0"));
}
const char* IntegerToText(VTP_AtomP value) {
  // The text lasts until the thread's next call: metric walks of one module run on threads.
  thread_local char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(AsInt(value)));
  return buffer;
}
void IntegerPrint(FILE* file, VTP_AtomP value) {
  std::fprintf(file, "ATI %d\n", static_cast<int>(AsInt(value)));
}

// ---- string ----
VTP_AtomP StringCopy(VTP_AtomP value) { return vtp_StrDup(static_cast<const char*>(value)); }
void StringFree(VTP_AtomP value) { vtp_StrFree(static_cast<char*>(value)); }
int StringEqual(VTP_AtomP a, VTP_AtomP b) {
  if (a == nullptr || b == nullptr) return a == b;
  return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b)) == 0;
}
VTP_AtomP StringFromText(const char* text) { return vtp_StrDup(text); }
const char* StringToText(VTP_AtomP value) { return static_cast<const char*>(value); }
void StringPrint(FILE* file, VTP_AtomP value) {
  PrintElement(file, "ATS", static_cast<const char*>(value));
}

// ---- name ----
VTP_AtomP NameCopy(VTP_AtomP value) {
  if (value != nullptr) static_cast<VTP_NameP>(value)->count++;
  return value;
}
void NameFree(VTP_AtomP value) {
  auto* name = static_cast<VTP_NameP>(value);
  if (name == nullptr || --name->count > 0) return;
  RemoveName(name);
  vtp_Free(name, sizeof(VTP_NameS) + std::strlen(name->text) + 1);
}
int NameEqual(VTP_AtomP a, VTP_AtomP b) { return a == b; }
VTP_AtomP NameFromText(const char* text) {
  if (text == nullptr) text = "";
  if (4 * (nameCount + 1) > 3 * (nameMask + 1)) GrowNames();
  std::size_t length = 0;
  const std::uint64_t hash = Spread(Hash_Fnv1aMeasure(text, &length));
  std::size_t i = hash & nameMask;
  for (; nameSlots[i].name != nullptr; i = (i + 1) & nameMask) {
    VTP_NameP name = nameSlots[i].name;
    if (nameSlots[i].hash == hash && std::strcmp(name->text, text) == 0) {
      name->count++;
      return name;
    }
  }
  // The text lives right after its record: a look-up that finds it reads one block.
  const std::size_t size = length + 1;
  auto* name = static_cast<VTP_NameP>(vtp_Alloc(sizeof(VTP_NameS) + size));
  name->text = reinterpret_cast<char*>(name + 1);
  std::memcpy(name->text, text, size);
  name->count = 1;
  nameSlots[i] = NameSlot{hash, name};
  ++nameCount;
  return name;
}
const char* NameToText(VTP_AtomP value) {
  return value != nullptr ? static_cast<VTP_NameP>(value)->text : "";
}
void NamePrint(FILE* file, VTP_AtomP value) { PrintElement(file, "ATN", NameToText(value)); }

// ---- coord ----
VTP_AtomP CoordCopy(VTP_AtomP value) {
  if (value == nullptr) return nullptr;
  auto* copy = static_cast<VTP_CoordP>(vtp_Alloc(sizeof(VTP_CoordS)));
  *copy = *static_cast<VTP_CoordP>(value);
  return copy;
}
void CoordFree(VTP_AtomP value) {
  if (value != nullptr) vtp_Free(value, sizeof(VTP_CoordS));
}
void CoordPrint(FILE* file, VTP_AtomP value) {
  auto* c = static_cast<VTP_CoordP>(value);
  if (c == nullptr) return;
  std::fprintf(file, "%d %d %d %d %d %d", c->startLine, c->endLine, c->startChar, c->endChar,
               c->startColumn, c->endColumn);
}

// ---- tree ----
VTP_AtomP TreeCopy(VTP_AtomP value) { return VTP_TreeCopy(static_cast<VTP_TreeP>(value)); }
void TreeFree(VTP_AtomP value) { VTP_TreeDestroy(static_cast<VTP_TreeP>(value)); }
int TreeEqual(VTP_AtomP a, VTP_AtomP b) {
  return VTP_TreeEqual(static_cast<VTP_TreeP>(a), static_cast<VTP_TreeP>(b));
}
void TreePrint(FILE*, VTP_AtomP) {}

VTP_AtomTypeS voidType = {"void",       VoidCopy,   VoidFree, VoidEqual,
                          VoidFromText, VoidToText, VoidPrint};
VTP_AtomTypeS integerType = {"integer",       VoidCopy,      VoidFree,    IntegerEqual,
                             IntegerFromText, IntegerToText, IntegerPrint};
VTP_AtomTypeS stringType = {"string",       StringCopy,   StringFree, StringEqual,
                            StringFromText, StringToText, StringPrint};
VTP_AtomTypeS nameType = {"name",       NameCopy,   NameFree, NameEqual,
                          NameFromText, NameToText, NamePrint};
VTP_AtomTypeS coordType = {"coord", CoordCopy, CoordFree, nullptr, nullptr, nullptr, CoordPrint};
VTP_AtomTypeS treeType = {"tree", TreeCopy, TreeFree, TreeEqual, nullptr, nullptr, TreePrint};

// ---- placeholders ----
[[noreturn]] void TmpRaise() { _Exception_Raise(&EX_VTP_TMP_ATOM_TYPE, nullptr); }
VTP_AtomP TmpCopy(VTP_AtomP) { TmpRaise(); }
void TmpFree(VTP_AtomP) { TmpRaise(); }
int TmpEqual(VTP_AtomP, VTP_AtomP) { TmpRaise(); }
VTP_AtomP TmpFromText(const char*) { TmpRaise(); }
const char* TmpToText(VTP_AtomP) { TmpRaise(); }

}  // namespace

VTP_AtomTypeP vtp_at_void;
VTP_AtomTypeP vtp_at_integer;
VTP_AtomTypeP vtp_at_string;
VTP_AtomTypeP vtp_at_name;
VTP_AtomTypeP vtp_at_coord;
VTP_AtomTypeP vtp_at_tree;

void _VTP_AtomTypeInit() {
  if (nameSlots != nullptr) return;
  VTP_AtomTypeS* const builtins[] = {&voidType, &integerType, &stringType,
                                     &nameType, &coordType,   &treeType};
  VTP_AtomTypeP* const vars[] = {&vtp_at_void, &vtp_at_integer, &vtp_at_string,
                                 &vtp_at_name, &vtp_at_coord,   &vtp_at_tree};
  for (int i = 0; i < 6; ++i) {
    VTP_AtomTypeDeclare(builtins[i]);
    // A placeholder of that name keeps its identity: export whichever record now serves.
    *vars[i] = VTP_AtomTypeByName(builtins[i]->name);
  }
  GrowNames();
}

void VTP_AtomTypeDeclare(VTP_AtomTypeP type) {
  VTP_AtomTypeP existing = VTP_AtomTypeByName(type->name);
  if (existing != nullptr && existing->copy == TmpCopy) {
    vtp_StrFree(const_cast<char*>(existing->name));
    *existing = *type;
    return;
  }
  TList_Append(&atomTypes, type);
}

VTP_AtomTypeP VTP_AtomTypeByName(const char* name) {
  if (name == nullptr) return nullptr;
  for (int i = 0; i < atomTypes.count; ++i) {
    auto* type = static_cast<VTP_AtomTypeP>(atomTypes.items[i]);
    if (type->name != nullptr && std::strcmp(type->name, name) == 0) return type;
  }
  return nullptr;
}

VTP_AtomTypeP VTP_AtomTypeMakeTmp(const char* name) {
  auto* type = static_cast<VTP_AtomTypeP>(vtp_Alloc(sizeof(VTP_AtomTypeS)));
  type->name = vtp_StrDup(name);
  type->copy = TmpCopy;
  type->free = TmpFree;
  type->equal = TmpEqual;
  type->fromText = TmpFromText;
  type->toText = TmpToText;
  type->print = nullptr;
  TList_Append(&atomTypes, type);
  return type;
}
