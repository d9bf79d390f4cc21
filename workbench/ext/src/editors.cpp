/*
 * Looks up editor libraries in the machine settings and opens each only when its editor is first
 * wanted. LoadEditors fills a table keyed by class name without loading anything; GetEditor picks
 * an entry, loads the library and initialises the editor it creates. The manager is a single
 * shared instance, made on demand and ended by DeleteInstance.
 */
#include "mvplugin/editors.h"

#include <dlfcn.h>

#include <utility>

#include "hostcommon/ateler.h"
#include "hostcommon/models.h"
#include "platform/path.h"
#include "platform/settings.h"

namespace {

std::unique_ptr<TsoEdManager>& Instance() {
  static std::unique_ptr<TsoEdManager> manager;
  return manager;
}

}  // namespace

// ---- CEditorDllRef

CEditorDllRef::CEditorDllRef(std::string entry, std::string path, std::string className)
    : m_path(std::move(path)), m_class(std::move(className)), m_entry(std::move(entry)) {}

// Replaces the extension with "u.so": "bin/ed.dll" becomes "bin/edu.so". A dot before the last
// separator belongs to a folder, so "v1.2/ed" becomes "v1.2/edu.so".
std::string CEditorDllRef::LibraryName(const std::string& path) {
  const size_t slash = plat::path::LastSeparator(path);
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < start) return path + "u.so";
  return path.substr(0, dot) + "u.so";
}

int CEditorDllRef::Load() {
  // A library that opened but gave no editor is not tried again and keeps answering 0. After a
  // failed dlopen the handle is null, so the next call tries again.
  if (m_pHandle) return m_pEditor ? 1 : 0;
  std::string file = LibraryName(m_path);
  if (!plat::path::IsAbsolute(file)) file = plat::path::Join(plat::path::InstallDir(), file);
  // Clears any earlier error, so that the text read below belongs to this dlopen.
  dlerror();
  m_pHandle = dlopen(file.c_str(), RTLD_NOW);
  if (!m_pHandle) {
    const char* error = dlerror();
    m_error = error ? error : "cannot load " + file;
    return 0;
  }
  auto create = reinterpret_cast<CreateEditorProc>(dlsym(m_pHandle, "CreateEditor"));
  if (create) m_pEditor = create();
  return m_pEditor ? 1 : 0;
}

void CEditorDllRef::Unload() {
  // Dropped before the library is closed, since the editor's code lives in it.
  m_pEditor = nullptr;
  if (m_pHandle) dlclose(m_pHandle);
  m_pHandle = nullptr;
}

// ---- TsoEdManager

TsoEdManager* TsoEdManager::GetInstance() {
  if (!Instance()) Instance() = std::make_unique<TsoEdManager>();
  return Instance().get();
}

void TsoEdManager::DeleteInstance() { Instance().reset(); }

void TsoEdManager::LoadEditors(const char* productPath) {
  LoadEditorsFrom(productPath, plat::SettingsStore::Instance().MachineFile());
}

void TsoEdManager::LoadEditorsFrom(const char* productPath, const std::string& machineFile) {
  // A table that already has entries is not read again.
  if (!m_editors.empty()) return;
  const plat::SettingsStore machine(machineFile, std::string());
  const std::string key =
      std::string("SOFTWARE\\Harlund\\") + (productPath ? productPath : "") + "\\Editors";
  ++m_nReads;
  for (const std::string& entry : machine.SubKeys(key)) {
    const std::string section = key + "\\" + entry;
    m_nReads += 2;
    std::optional<std::string> path = machine.Get(section, "Pathname");
    std::optional<std::string> className = machine.Get(section, "Class");
    if (!path && !className) continue;  // a section with neither value is no editor
    auto ref = std::make_unique<CEditorDllRef>(entry, path.value_or(""), className.value_or(""));
    // The class name is the key, so a later section with the same class replaces the earlier one.
    m_editors[ref->GetClassName()] = std::move(ref);
  }
}

const CEditorDllRef* TsoEdManager::Find(const std::string& className) const {
  auto it = m_editors.find(className);
  return it == m_editors.end() ? nullptr : it->second.get();
}

ITsoEditor* TsoEdManager::GetEditor(IStdModel* model, IStdExtension* extension,
                                    const char* className) {
  std::string name;
  if (className) {
    name = className;
  } else if (model) {
    const TsoUmlInfo* info = model->GetUmlInfo();
    if (info && info->className) name = info->className;
  }
  auto it = m_editors.find(name);
  if (it == m_editors.end()) return nullptr;
  CEditorDllRef& ref = *it->second;
  // Initialize runs only after a load that succeeds here, hence once per loaded editor. If loading
  // fails, the null editor is returned.
  if (!ref.IsLoaded() && ref.Load())
    ref.GetEditor()->Initialize(WkxGetAtelerInterface(), extension);
  return ref.GetEditor();
}
