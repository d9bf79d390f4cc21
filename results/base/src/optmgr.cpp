#include "nubbase/optmgr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "nubbase/format.h"
#include "platform/settings.h"

MMap<SString, COptionFile*> COptionManager::m_mapOptionFiles{31};

COptionManager::COptionManager() = default;

COptionManager::~COptionManager() {
  m_listFiles.DeleteAll();
  m_listPredefined.RemoveAll();
  for (void* pos = m_mapComponents.GetStartPosition(); pos;) {
    SString name;
    CMgrOptionSet* set = nullptr;
    m_mapComponents.GetNextAssoc(pos, name, set);
    delete set;
  }
}

CMgrOptionSet* COptionManager::GetComponent(const COptionSet* description) {
  if (!description) return nullptr;
  const SString name(description->m_pszName);
  CMgrOptionSet* set = nullptr;
  if (m_mapComponents.Lookup(name, set)) return set;
  set = new CMgrOptionSet(description, this);
  m_mapComponents.SetAt(name, set);
  return set;
}

CMgrOptionSet* COptionManager::GetComponent(const CMgrOptionSet* source) {
  if (!source) return nullptr;
  const SString name(source->GetName());
  CMgrOptionSet* set = nullptr;
  if (m_mapComponents.Lookup(name, set)) return set;
  set = new CMgrOptionSet(source, this);
  m_mapComponents.SetAt(name, set);
  return set;
}

CMgrOptionSet* COptionManager::GetNextComponent(void*& position) const {
  SString name;
  CMgrOptionSet* set = nullptr;
  m_mapComponents.GetNextAssoc(position, name, set);
  return set;
}

// ---- files

COptionFile* COptionManager::Load(const char16_t* path) {
  auto file = new COptionFile(this);
  if (file->Load(path) != 0) {
    delete file;
    return nullptr;
  }
  m_listFiles.AddTail(file);
  return file;
}

COptionFile* COptionManager::AddOptionFile(SPathName path) {
  if (COptionFile* shared = GetOptionFile(path)) {
    AddFile(shared);
    return shared;
  }
  return Load(path);
}

void COptionManager::RemoveOptionFile(SPathName path) {
  if (COptionFile* file = GetFile(path)) RemoveFile(file);
}

void COptionManager::AddFile(COptionFile* file) {
  if (!file || m_listFiles.IsPresent(file) || GetFile(file->GetPathName())) return;
  m_listFiles.AddTail(file);
}

void COptionManager::RemoveFile(COptionFile* file) {
  m_listFiles.Release(file);
  m_listPredefined.Remove(file);
  if (file && !m_mapOptionFiles.IsEmpty()) m_mapOptionFiles.RemoveKey(SString(file->GetPathName()));
}

COptionFile* COptionManager::GetFile(const char16_t* path) const {
  if (!path) return nullptr;
  const std::u16string_view wanted(path);
  for (void* pos = m_listFiles.GetHeadPosition(); pos;) {
    COptionFile* file = m_listFiles.GetNext(pos);
    if (wanted == file->GetPathName()) return file;
  }
  return nullptr;
}

COptionFile* COptionManager::GetOptionFile(const char16_t* path) {
  COptionFile* file = nullptr;
  if (path) m_mapOptionFiles.Lookup(SString(path), file);
  return file;
}

int COptionManager::Reload(const char16_t* path) {
  COptionFile* file = GetFile(path);
  if (!file) return 0;
  const SString own(file->GetPathName());
  return file->Load(own) == 0 ? 1 : 0;
}

void COptionManager::ReloadAllFiles() {
  for (void* pos = m_listFiles.GetHeadPosition(); pos;) {
    COptionFile* file = m_listFiles.GetNext(pos);
    const SString own(file->GetPathName());
    file->Load(own);
  }
}

void COptionManager::SaveAllFiles() {
  for (void* pos = m_listFiles.GetHeadPosition(); pos;) m_listFiles.GetNext(pos)->Save();
}

void COptionManager::RemoveAllFiles() {
  m_listFiles.ReleaseAll();
  m_listPredefined.RemoveAll();
}

void COptionManager::SetModified() {
  for (void* pos = m_listFiles.GetHeadPosition(); pos;)
    m_listFiles.GetNext(pos)->SetModifiedFlag(1);
}

void COptionManager::Reset() {
  void* pos = m_listFiles.GetHeadPosition();
  if (pos) m_listFiles.GetNext(pos)->Reset();
}

void COptionManager::ResetAll() {
  for (void* pos = m_listFiles.GetHeadPosition(); pos;) m_listFiles.GetNext(pos)->Reset();
}

// ---- values

const COption* COptionManager::Describe(const char16_t* key, const char16_t* name) const {
  const SString path = SString(key) + u"/" + SString(name);
  return FindOption(path);
}

const char16_t* COptionManager::FileValue(const char16_t* key, const char16_t* name) const {
  const char16_t* value = nullptr;
  for (void* pos = m_listFiles.GetHeadPosition(); pos;) {
    const COptionFile* file = m_listFiles.GetNext(pos);
    if (!value || file->IsUnredefinable(key, name)) value = file->GetValue(key, name);
  }
  return value;
}

const char16_t* COptionManager::GetValue(const char16_t* key, const char16_t* name) const {
  if (const char16_t* value = FileValue(key, name)) return value;
  const COption* option = Describe(key, name);
  return option && option->m_pszDefault ? option->m_pszDefault : u"";
}

const char16_t* COptionManager::GetStrValue(const char16_t* key, const char16_t* name,
                                            const char16_t* defaultValue) const {
  const char16_t* value = GetValue(key, name);
  return value ? value : defaultValue;
}

int COptionManager::GetBoolValue(const char16_t* key, const char16_t* name) const {
  const char16_t* value = GetValue(key, name);
  return value && value[0] == u't' ? 1 : 0;
}

int COptionManager::GetBoolValue(const char16_t* key, const char16_t* name,
                                 int defaultValue) const {
  const char16_t* value = GetValue(key, name);
  return value ? (value[0] == u't' ? 1 : 0) : defaultValue;
}

int COptionManager::GetIntValue(const char16_t* key, const char16_t* name) const {
  return LeadingInt(GetValue(key, name));
}

int COptionManager::GetIntValue(const char16_t* key, const char16_t* name, int defaultValue) const {
  const char16_t* value = GetValue(key, name);
  return value ? LeadingInt(value) : defaultValue;
}

void COptionManager::SetIntValue(const char16_t* key, const char16_t* name, int value) {
  SString text;
  text.Format(u"%d", value);
  SetValue(key, name, text);
}

int COptionManager::IsDefaultValue(const char16_t* key, const char16_t* name,
                                   const char16_t* value) const {
  const COption* option = Describe(key, name);
  return option ? option->IsDefaultValue(value) : 0;
}

const char16_t* COptionManager::GetUnderneathValue(const COptionFile* file, const char16_t* key,
                                                   const char16_t* name) const {
  // Skip up to and including file (the first one when file is null).
  void* pos = m_listFiles.GetHeadPosition();
  if (!file && pos) m_listFiles.GetNext(pos);
  while (file && pos)
    if (m_listFiles.GetNext(pos) == file) break;
  while (pos)
    if (const char16_t* value = m_listFiles.GetNext(pos)->GetValue(key, name)) return value;
  const COption* option = Describe(key, name);
  return option ? option->m_pszDefault : nullptr;
}

int COptionManager::IsRedefined(const char16_t* key, const char16_t* name) const {
  for (void* pos = m_listFiles.GetHeadPosition(); pos;)
    if (m_listFiles.GetNext(pos)->GetValue(key, name)) return 1;
  return 0;
}

int COptionManager::IsEditable(const char16_t* key, const char16_t* name) const {
  void* pos = m_listFiles.GetHeadPosition();
  if (!pos) return 1;
  const COptionFile* first = m_listFiles.GetNext(pos);
  const std::u16string_view path(first->GetPathName());
  if (!path.empty() && ::access(nub::ToUtf8(path).c_str(), W_OK) != 0) return 0;
  for (void* at = m_listFiles.GetHeadPosition(); at;) {
    const COptionFile* file = m_listFiles.GetNext(at);
    if (file->IsUnredefinable(key, name)) return file == first ? 1 : 0;
  }
  return 1;
}

void COptionManager::SetValue(const char16_t* key, const char16_t* name, const char16_t* value) {
  void* pos = m_listFiles.GetHeadPosition();
  if (!pos || !IsEditable(key, name)) return;
  COptionFile* first = m_listFiles.GetNext(pos);
  const char16_t* under = GetUnderneathValue(first, key, name);
  const bool same = under && std::u16string_view(under) == std::u16string_view(value ? value : u"");
  CRgKey* section = first->FindKey(key);
  if (section) {
    if (!same) {
      first->SetValue(key, name, value);
    } else if (!first->IsUnredefinable(key, name)) {
      if (CRgValue* entry = section->FindValue(name)) {
        section->RemoveValue(entry);
        delete entry;
        if (section->GetValueCount() == 0) first->DestroyKey(section);
      }
    }
  } else if (!same) {
    first->SetValue(key, name, value);
  }
}

// ---- the predefined files

namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

// $XDG_DATA_HOME, or ~/.local/share.
std::string UserDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return xdg;
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/.local/share";
}

bool IsAbsolutePath(std::u16string_view path) { return !path.empty() && path[0] == u'/'; }

// Creates an empty file when none exists; false when there is none afterwards.
bool EnsureFile(const std::string& path) {
  if (::access(path.c_str(), F_OK) == 0) return true;
  const int fd = ::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

const COption kPredefinedOptions[] = {
    {u"OptionFiles", OptText, u"user.tot;company.tot", nullptr, nullptr}};
const COptionSet kInitialSet = {u"Initial", nullptr, 0, nullptr};
const COptionSet kPredefinedSet = {u"Predefined", kPredefinedOptions, 1, nullptr};
const COptionSet kSettingsSet = {u"Settings", nullptr, 0, nullptr};
const CCategory kPredefinedCategory = {u"Predefined", nullptr, 0, &kPredefinedSet};
const CCategory* const kInitialChildren[] = {&kPredefinedCategory};
const CCategory kInitialCategory = {u"Initial", kInitialChildren, 1, &kInitialSet};
const CCategory kSettingsCategory = {u"Settings", nullptr, 0, &kSettingsSet};

}  // namespace

void COptionManager::LoadPredefinedOptionFiles() {
  const std::string data = UserDataFolder();
  if (data.empty()) return;
  std::error_code ignored;
  const std::string userFolder = data + "/Harlund/Shared";
  std::filesystem::create_directories(userFolder, ignored);
  std::string sharedFolder = userFolder;
  if (auto setting = plat::SettingsStore::Instance().Get("Software\\Harlund\\Shared", "Folder");
      setting && !setting->empty()) {
    sharedFolder = *setting;
    std::filesystem::create_directories(sharedFolder, ignored);
  }
  const std::string init = sharedFolder + "/init.tot";

  SString list(u"user.tot;company.tot");
  if (EnsureFile(init)) {
    COptionManager initial;
    initial.AddCategory(&kInitialCategory);
    initial.AddCategory(&kSettingsCategory);
    if (initial.Load(SString(init.c_str())))
      list = initial.GetStrValue(u"Initial/Predefined", u"OptionFiles", list);
  }

  std::u16string_view rest(list);
  bool firstPiece = true;
  while (!rest.empty()) {
    const size_t semicolon = rest.find(u';');
    const std::u16string_view piece = rest.substr(0, semicolon);
    rest =
        semicolon == std::u16string_view::npos ? std::u16string_view{} : rest.substr(semicolon + 1);
    if (piece.empty()) continue;
    std::string path = nub::ToUtf8(piece);
    if (!IsAbsolutePath(piece)) path = (firstPiece ? userFolder : sharedFolder) + "/" + path;
    firstPiece = false;
    if (!EnsureFile(path)) continue;
    if (COptionFile* file = AddOptionFile(SPathName(path.c_str()))) {
      if (!m_listPredefined.IsPresent(file)) m_listPredefined.AddTail(file);
    }
  }
}
