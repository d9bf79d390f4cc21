#include "nubbase/resource.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "mvrestab/string_table.h"
#include "nubbase/pathname.h"
#include "platform/path.h"
#include "resource_internal.h"

struct NubModule {
  std::unique_ptr<plat::StringTable> table;
};

namespace {

// The resource module and the program's own table, for the life of the process.
struct ResourceState {
  NubModule* current = nullptr;
  bool ownLoaded = false;
  NubModule own;
};

ResourceState& State() {
  static ResourceState state;
  return state;
}

// The program's own texts: the English table named after the executable.
const plat::StringTable* OwnTable() {
  ResourceState& state = State();
  if (!state.ownLoaded) {
    state.ownLoaded = true;
    const std::string exe = plat::path::ExecutablePath();
    if (!exe.empty()) {
      const std::string path = plat::path::DirName(plat::path::DirName(exe)) + "/Locale/en/" +
                               plat::path::BaseName(exe) + ".str";
      state.own.table = plat::StringTable::Load(path);
    }
  }
  return state.own.table.get();
}

const std::string* FindText(NubModule* module, unsigned id) {
  const plat::StringTable* table = module ? module->table.get() : OwnTable();
  return table ? table->Find(id) : nullptr;
}

int CopyText(const std::string* text, char16_t* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const std::u16string wide = text ? nub::FromUtf8(*text) : std::u16string();
  const int n = static_cast<int>(std::min(wide.size(), static_cast<size_t>(size - 1)));
  std::copy_n(wide.data(), n, buffer);
  buffer[n] = 0;
  return n;
}

}  // namespace

bool nub::LoadResourceText(unsigned id, std::u16string& text) {
  const std::string* found = FindText(State().current, id);
  if (!found || found->empty()) return false;
  text = FromUtf8(*found);
  return true;
}

NubModule* NubLoadLibrary(const char16_t* fileName) {
  if (!fileName || !*fileName) return nullptr;
  auto table = plat::StringTable::Load(nub::ToUtf8(fileName));
  if (!table) return nullptr;
  return new NubModule{std::move(table)};
}

void NubFreeLibrary(NubModule* module) {
  if (!module) return;
  if (State().current == module) State().current = nullptr;
  delete module;
}

void NubSetResourceHandle(NubModule* module) { State().current = module; }

NubModule* NubGetResourceHandle() { return State().current; }

int NubLoadString(unsigned id, char16_t* buffer, int size) {
  return NubLoadString(State().current, id, buffer, size);
}

int NubLoadString(NubModule* module, unsigned id, char16_t* buffer, int size) {
  return CopyText(FindText(module, id), buffer, size);
}

const char16_t* NubGetLocale() {
  static SString locale;
  const char* value = std::getenv("HARLUND_ATELER_LANGUAGE");
  locale = value && *value ? SString(value) : SString(u"en");
  return locale.c_str();
}

NubModule* NubLoadLocaleTable(const char16_t* tableName) {
  if (!tableName || !*tableName) return nullptr;
  SPathName path(NubGetLocaleDir());
  path.AddPathElement(tableName);
  if (NubModule* module = NubLoadLibrary(path.c_str())) return module;
  SPathName english(u"../Locale/en");
  english.MakeAbsolutePath(SPathName(NubGetModuleFileName()));
  english.AddPathElement(tableName);
  return NubLoadLibrary(english.c_str());
}

const char16_t* NubGetLocaleDir() {
  static const SPathName dir = [] {
    SPathName path(u"../Locale");
    path.MakeAbsolutePath(SPathName(NubGetModuleFileName()));
    path.AddPathElement(NubGetLocale());
    path.AddPathElement(u"");
    return path;
  }();
  return dir.c_str();
}

const char16_t* NubGetModuleFileName() {
  static SString name;
  name = SString(plat::path::ExecutablePath().c_str());
  return name.c_str();
}
