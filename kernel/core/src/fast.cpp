// Settings lookup: installation directory, options and the settings-store layer.
#include "vmcore/fast.h"

#include <platform/path.h>
#include <platform/settings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "families.h"
#include "settings_internal.h"
#include "vmcore/exception.h"
#include "vmcore/path.h"

char* _fast_instal_dir = nullptr;

namespace {

struct Option {
  std::string value;
  bool definite;
};

struct State {
  std::string appName;
  bool hasAppName = false;
  std::string keyPath = "Software\\Tavi\\Velmora 2\\";
  std::unordered_map<std::string, Option> options;
  int fileStage = 0;
  std::string configDir;
  bool hasConfigDir = false;
  std::string subDir;
  plat::SettingsStore* store = nullptr;
};

State& S() {
  static State state;
  return state;
}

plat::SettingsStore& Store() { return S().store ? *S().store : plat::SettingsStore::Instance(); }

std::string SubKey(const char* name) { return S().keyPath + name; }

std::optional<std::string> Env(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

void SetInstalDir(const std::string& dir) {
  std::free(_fast_instal_dir);
  _fast_instal_dir = ::strdup(dir.c_str());
  if (!_fast_instal_dir) _Exception_Raise(&EX_NOMEM, nullptr);
}

// Stores a value unless a definite one exists; a provisional one gives way.
void StoreOption(const std::string& name, const std::string& value, bool definite) {
  auto it = S().options.find(name);
  if (it != S().options.end()) {
    if (it->second.definite) return;
    S().options.erase(it);
  }
  S().options.emplace(name, Option{value, definite});
}

std::optional<std::string> ConfigFile() {
  if (auto v = Env("FAST_CONFIG")) return v;
  return Fast_ReadSettingText("FAST_CONFIG");
}

struct InstalSearch {
  const char* var;
  std::optional<std::string> dir;
  bool wantsDir;
};

int TakeInstalAndConfigDir(const char* name, const char* value, void* datum) {
  auto* search = static_cast<InstalSearch*>(datum);
  if (search->wantsDir && std::strcmp(name, search->var) == 0) search->dir = value;
  if (std::strcmp(name, "FAST_CONFIG_DIR") == 0) {
    S().configDir = value;
    S().hasConfigDir = true;
  }
  bool haveDir = !search->wantsDir || search->dir.has_value();
  return haveDir && S().hasConfigDir ? 0 : 1;
}

int TakeProvisional(const char* name, const char* value, void*) {
  StoreOption(name, value, false);
  return 1;
}

std::string HomeDirectory() {
  if (auto h = Env("HOME")) return *h;
  if (auto h = Fast_ReadSettingText("HOME")) return *h;
  auto drive = Env("HOMEDRIVE"), path = Env("HOMEPATH");
  if (drive && path) return *drive + *path;
  return "";
}

const char* Definite(const std::string& name) {
  auto it = S().options.find(name);
  if (it == S().options.end()) return nullptr;
  it->second.definite = true;
  return it->second.value.c_str();
}

}  // namespace

void Fast_UseSettingsStore(plat::SettingsStore* store) { S().store = store; }

void Fast_ResetState() {
  plat::SettingsStore* store = S().store;
  S() = State();
  S().store = store;
  std::free(_fast_instal_dir);
  _fast_instal_dir = nullptr;
}

std::optional<std::string> Fast_ReadSettingText(const char* name) {
  try {
    std::string key = SubKey(name);
    std::vector<std::string> names = Store().ValueNames(key);
    if (names.empty()) return std::nullopt;
    return Store().Get(key, names.front());
  } catch (const std::exception&) {
    return std::nullopt;  // store failures read as "not found"
  }
}

int Fast_ReadSetting(const char* name, char* buffer, int* size) {
  auto text = Fast_ReadSettingText(name);
  if (!text) return 0;
  auto needed = static_cast<int>(text->size() + 1);
  if (needed > *size) {
    *size = needed;
    return 0;
  }
  std::memcpy(buffer, text->c_str(), text->size() + 1);
  *size = needed;
  return 1;
}

int Fast_WriteFastSubkey(const char* name, const char* text) {
  try {
    return Store().Set(SubKey(name), "", text) ? 1 : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

void Fast_OpenRegistryKey(const char* keyPath) { S().keyPath = keyPath ? keyPath : ""; }

void Fast_ParseConfigFile(const char* path, Fast_ConfigCallbackF callback, void* datum) {
  FILE* file = utffopen(path, "r");
  if (!file) return;
  std::string line;
  bool more = true;
  while (more) {
    line.clear();
    int c;
    while ((c = std::fgetc(file)) != EOF) {
      line += static_cast<char>(c);
      if (c == '\n') break;
    }
    if (line.empty()) break;
    std::size_t p = 0;
    while (p < line.size() && std::isspace(static_cast<unsigned char>(line[p]))) ++p;
    if (p == line.size() || line[p] == ';') continue;
    std::size_t nameStart = p;
    while (p < line.size() && line[p] != '=' && !std::isspace(static_cast<unsigned char>(line[p])))
      ++p;
    std::string name = line.substr(nameStart, p - nameStart);
    while (p < line.size() && line[p] != '\n' && std::isspace(static_cast<unsigned char>(line[p])))
      ++p;
    if (name.empty() || p == line.size() || line[p] != '=') {
      std::fprintf(stderr, "%s : invalid definition\n\t%s\n", path, line.c_str());
      continue;
    }
    ++p;
    while (p < line.size() && line[p] != '\n' && std::isspace(static_cast<unsigned char>(line[p])))
      ++p;
    std::string value = line.substr(p);
    // One line end goes; a CR before it is part of the line end as text mode reads it.
    if (!value.empty() && value.back() == '\n') value.pop_back();
    if (!value.empty() && value.back() == '\r') value.pop_back();
    if (!callback(name.c_str(), value.c_str(), datum)) more = false;
  }
  std::fclose(file);
}

const char* Fast_InstalDirVar(const char* var) {
  std::optional<std::string> dir = Env(var);
  if (!dir) {
    if (auto config = ConfigFile()) {
      InstalSearch search{var, std::nullopt, true};
      Fast_ParseConfigFile(config->c_str(), TakeInstalAndConfigDir, &search);
      dir = search.dir;
    } else {
      dir = Fast_ReadSettingText(var);
    }
  }
  if (!dir) {
    std::string program = plat::path::ExecutablePath();
    if (const char* bin = Path_Parent(program.c_str())) {
      std::string binDir = bin;
      if (const char* top = Path_Parent(binDir.c_str())) dir = std::string(top);
    }
  }
  if (!dir) _Exception_Raise(&EX_FAST_INSTAL_VAR, var);
  SetInstalDir(*dir);
  return _fast_instal_dir;
}

const char* Fast_GetInstalDir() {
  if (!_fast_instal_dir) _Exception_Raise(&EX_VAR_NOT_INITED, nullptr);
  return _fast_instal_dir;
}

const char* Fast_GetInstalSubDir(const char* name) {
  S().subDir = std::string(Fast_GetInstalDir()) + "/" + name;
  return S().subDir.c_str();
}

void Fast_SetAppName(const char* name) {
  S().hasAppName = name != nullptr;
  S().appName = name ? name : "";
}

const char* Fast_GetAppName() { return S().hasAppName ? S().appName.c_str() : nullptr; }

void Fast_SetStringOption(const char* name, const char* value) {
  StoreOption(name, value ? value : "", true);
}
void Fast_SetUserStringOption(const char* name, const char* value) {
  Fast_SetStringOption(name, value);
}

const char* Fast_GetStringOption(const char* name, const char* defaultValue) {
  auto it = S().options.find(name);
  if (it != S().options.end() && it->second.definite) return it->second.value.c_str();
  if (auto v = Env(name)) {
    StoreOption(name, *v, true);
    return Definite(name);
  }
  if (auto v = Fast_ReadSettingText(name)) {
    StoreOption(name, *v, true);
    return Definite(name);
  }
  std::string app = S().hasAppName ? S().appName : "";
  if (S().fileStage == 0) {
    std::string file = HomeDirectory() + "/." + app;
    Fast_ParseConfigFile(file.c_str(), TakeProvisional, nullptr);
    S().fileStage = 1;
  }
  if (const char* v = Definite(name)) return v;
  if (S().fileStage < 2) {
    if (auto config = ConfigFile(); config && !S().hasConfigDir) {
      InstalSearch search{"", std::nullopt, false};
      Fast_ParseConfigFile(config->c_str(), TakeInstalAndConfigDir, &search);
    }
    if (S().hasConfigDir) {
      std::string file = S().configDir + "/" + app;
      Fast_ParseConfigFile(file.c_str(), TakeProvisional, nullptr);
    }
    S().fileStage = 2;
    if (const char* v = Definite(name)) return v;
  }
  return defaultValue;
}

int Fast_GetIntOption(const char* name, int defaultValue) {
  const char* v = Fast_GetStringOption(name, nullptr);
  if (!v) return defaultValue;
  for (const char* p = v; *p; ++p)
    if (*p < '0' || *p > '9') return defaultValue;
  long n = std::strtol(v, nullptr, 10);  // digits only: no sign to care about
  return n > 2147483647L ? 2147483647 : static_cast<int>(n);
}
