#include "nubbase/rgfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "nubbase/format.h"
#include "platform/file.h"

namespace {

// Deletes every entry of a list of owned pointers and empties it.
template <class T>
void DestroyAll(MList<T*>& list) {
  void* pos = list.GetHeadPosition();
  while (pos) delete list.GetNext(pos);
  list.RemoveAll();
}

// Splits a key path at the '/' that ends its first element.
SString NextElement(std::u16string_view& rest) {
  const size_t length = nub::KeyPathElementLength(rest);
  SString element = nub::KeyPathName(rest.substr(0, length));
  rest = length < rest.size() ? rest.substr(length + 1) : std::u16string_view{};
  return element;
}

// A quoted text is written with each double quote doubled.
void WriteQuoted(FILE* file, std::u16string_view text) {
  std::string bytes = nub::ToUtf8(text);
  std::string out;
  out.reserve(bytes.size() + 2);
  for (char c : bytes) {
    out += c;
    if (c == '"') out += '"';
  }
  std::fwrite(out.data(), 1, out.size(), file);
}

void WriteItem(FILE* file, const char16_t* name, bool quoted, const char16_t* text) {
  std::fputc('"', file);
  WriteQuoted(file, name ? name : u"");
  std::fputs("\"=", file);
  if (quoted) {
    std::fputc('"', file);
    WriteQuoted(file, text ? text : u"");
    std::fputc('"', file);
  } else {
    const std::string bytes = nub::ToUtf8(text ? text : u"");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
  }
  std::fputc(' ', file);
}

}  // namespace

void DestroyAttributes(CRgAttributeList* list) {
  if (list) DestroyAll(*list);
}

namespace nub {

void WriteRgPath(FILE* file, std::u16string_view text) {
  const std::string bytes = ToUtf8(text);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
}

namespace {

// Whether a name must be quoted to be read back as it stands: it is empty, holds a quote, a
// character the plain scanner stops at, a character above 127 (read back as UTF-8 only when
// quoted), a control character, or begins or ends with white space (skipped or kept unevenly).
bool NeedsQuotes(std::u16string_view text, std::u16string_view stops) {
  if (text.empty()) return true;
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
  if (blank(text.front()) || blank(text.back())) return true;
  for (char16_t c : text)
    if (c == u'"' || c < 0x20 || c > 0x7e || stops.find(c) != std::u16string_view::npos)
      return true;
  return false;
}

SString Quoted(std::u16string_view text) {
  SString out(u"\"");
  for (char16_t c : text) {
    out += c;
    if (c == u'"') out += u'"';
  }
  out += u'"';
  return out;
}

}  // namespace

SString RgPathElement(std::u16string_view name) {
  return NeedsQuotes(name, u"/[]") ? Quoted(name) : SString(name);
}

SString KeyPathElement(std::u16string_view name) {
  const bool quoted =
      name.find(u'/') != std::u16string_view::npos || (!name.empty() && name.front() == u'"');
  return quoted ? Quoted(name) : SString(name);
}

std::size_t KeyPathElementLength(std::u16string_view path) {
  std::size_t from = 0;
  if (!path.empty() && path.front() == u'"') {
    // Past the closing quote; a doubled quote is a quote inside.
    for (from = 1; from < path.size(); ++from) {
      if (path[from] != u'"') continue;
      if (from + 1 < path.size() && path[from + 1] == u'"') {
        ++from;
        continue;
      }
      ++from;
      break;
    }
  }
  return std::min(path.find(u'/', from), path.size());
}

SString KeyPathName(std::u16string_view written) {
  if (written.size() < 2 || written.front() != u'"' || written.back() != u'"') {
    return SString(written);
  }
  SString name;
  for (std::size_t i = 1; i + 1 < written.size(); ++i) {
    name += written[i];
    if (written[i] == u'"' && written[i + 1] == u'"') ++i;
  }
  return name;
}

void WriteRgAttributeText(FILE* file, std::u16string_view text) {
  const std::string bytes = ToUtf8(NeedsQuotes(text, u"(),=") ? Quoted(text) : SString(text));
  std::fwrite(bytes.data(), 1, bytes.size(), file);
}

}  // namespace nub

// ---- values

CRgValue::~CRgValue() { DestroyAll(m_listAttributes); }

int CRgValue::Dump(FILE* file) const {
  return Dump(file, GetName(), GetType(), GetValue(), &m_listAttributes);
}

int CRgValue::Dump(FILE* file, const char16_t* name, RvType type, const char16_t* text,
                   const CRgAttributeList* attributes) {
  const bool quoted = type == RvText;
  WriteItem(file, name, quoted, text);
  if (attributes && !attributes->IsEmpty()) {
    std::fputc('(', file);
    bool first = true;
    for (void* pos = attributes->GetHeadPosition(); pos;) {
      const CRgAttribute* attribute = attributes->GetNext(pos);
      if (!first) std::fputs(", ", file);
      first = false;
      WriteItem(file, attribute->GetName(), quoted, attribute->GetValue());
    }
    std::fputc(')', file);
  }
  std::fputc('\n', file);
  return 1;
}

const char16_t* CRgValue::GetAttributeValue(const char16_t* name) const {
  const CRgAttribute* attribute = nub::FindNamed(m_listAttributes, name);
  return attribute ? attribute->GetValue() : nullptr;
}

void CRgValue::SetAttributeValue(const char16_t* name, const char16_t* value) {
  if (CRgAttribute* attribute = nub::FindNamed(m_listAttributes, name))
    attribute->SetValue(value);
  else
    AddAttribute(new CRgAttribute(name, value));
}

void CRgValue::TakeAttributes(CRgAttributeList* list) {
  if (!list) return;
  for (void* pos = list->GetHeadPosition(); pos;) m_listAttributes.AddTail(list->GetNext(pos));
  list->RemoveAll();
}

// ---- keys

CRgKey::~CRgKey() { CRgKey::Empty(); }

CRgKey* CRgKey::FindKey(const char16_t* name) const { return nub::FindNamed(m_listKeys, name); }

int CRgKey::AddKey(CRgKey* key) {
  m_listKeys.AddTail(key);
  return 1;
}

int CRgKey::RemoveKey(CRgKey* key) { return m_listKeys.Remove(key) ? 1 : 0; }

CRgValue* CRgKey::FindValue(const char16_t* name) const {
  return nub::FindNamed(m_listValues, name);
}

int CRgKey::AddValue(CRgValue* value) {
  m_listValues.AddTail(value);
  return 1;
}

int CRgKey::RemoveValue(CRgValue* value) { return m_listValues.Remove(value) ? 1 : 0; }

void CRgKey::SetAttributes(CRgAttributeList* list) {
  DestroyAll(m_listAttributes);
  if (!list) return;
  for (void* pos = list->GetHeadPosition(); pos;) m_listAttributes.AddTail(list->GetNext(pos));
  list->RemoveAll();
}

CRgKey* CRgKey::UseAttributes(CRgAttributeList*, const char16_t*) { return nullptr; }

void CRgKey::Empty() {
  DestroyAll(m_listKeys);
  DestroyAll(m_listValues);
  DestroyAll(m_listAttributes);
}

SString CRgKey::ChildPath(const char16_t* parentPath) const {
  if (!parentPath) return SString();
  const SString element = nub::RgPathElement(GetName());
  if (!*parentPath) return element;
  SString path(parentPath);
  path += u'/';
  path += element;
  return path;
}

void CRgKey::DumpHeader(FILE* file, const SString& path) const {
  std::fputs("\n[", file);
  nub::WriteRgPath(file, path);
  std::fputs("]\n\n", file);
}

int CRgKey::Dump(FILE* file, const char16_t* parentPath) const {
  const SString path = ChildPath(parentPath);
  if (parentPath && !m_listValues.IsEmpty()) DumpHeader(file, path);
  for (void* pos = m_listValues.GetHeadPosition(); pos;) m_listValues.GetNext(pos)->Dump(file);
  for (void* pos = m_listKeys.GetHeadPosition(); pos;) m_listKeys.GetNext(pos)->Dump(file, path);
  return 0;
}

CIndexedRgKey::~CIndexedRgKey() { CIndexedRgKey::Empty(); }

CRgKey* CIndexedRgKey::FindKey(const char16_t* name) const {
  CRgKey* key = nullptr;
  m_mapKeys.Lookup(SString(name), key);
  return key;
}

int CIndexedRgKey::AddKey(CRgKey* key) {
  CRgKey::AddKey(key);
  m_mapKeys.SetAt(SString(key->GetName()), key);
  SetParentOf(key, this);
  return 1;
}

int CIndexedRgKey::RemoveKey(CRgKey* key) {
  CRgKey* mapped = nullptr;
  if (m_mapKeys.Lookup(SString(key->GetName()), mapped) && mapped == key)
    m_mapKeys.RemoveKey(SString(key->GetName()));
  return CRgKey::RemoveKey(key);
}

CRgValue* CIndexedRgKey::FindValue(const char16_t* name) const {
  CRgValue* value = nullptr;
  m_mapValues.Lookup(SString(name), value);
  return value;
}

int CIndexedRgKey::AddValue(CRgValue* value) {
  CRgKey::AddValue(value);
  m_mapValues.SetAt(SString(value->GetName()), value);
  return 1;
}

int CIndexedRgKey::RemoveValue(CRgValue* value) {
  CRgValue* mapped = nullptr;
  if (m_mapValues.Lookup(SString(value->GetName()), mapped) && mapped == value)
    m_mapValues.RemoveKey(SString(value->GetName()));
  return CRgKey::RemoveValue(value);
}

void CIndexedRgKey::Empty() {
  m_mapKeys.RemoveAll();
  m_mapValues.RemoveAll();
  CRgKey::Empty();
}

CRgKey* CMapRgKey::CreateKey(const char16_t* name, CRgAttributeList*) {
  if (CRgKey* key = FindKey(name)) return key;
  CRgKey* key = new CMapRgKey(name);
  AddKey(key);
  return key;
}

CRgValue* CMapRgKey::CreateValue(const char16_t* name, RvType type, const char16_t* text,
                                 CRgAttributeList*) {
  CRgValue* value = new CStrRgValue(name, type, text);
  AddValue(value);
  return value;
}

// ---- the file

CRgFile::CRgFile(CRgKey* root) : m_pRoot(root ? root : new CMapRgKey()) {}

CRgFile::~CRgFile() { delete m_pRoot; }

int CRgFile::Load(const char16_t* fileName) {
  m_pRoot->Empty();
  if (m_strFileName.empty()) m_strFileName = fileName;
  return Merge(fileName);
}

int CRgFile::Merge(const char16_t* fileName) {
  if (nub::ReadRgFile(m_pRoot, fileName) == 0) return 0;
  m_pRoot->Empty();
  return 1;
}

int CRgFile::Save(const char16_t* fileName) {
  const SString target = fileName ? SString(fileName) : m_strFileName;
  if (target.empty()) return 1;
  plat::FileReplacer out(nub::ToUtf8(target), {.keepMode = true, .sync = true});
  if (!out.IsOpen()) return out.Error();
  m_pRoot->Dump(out.Stream(), nullptr);
  return out.Commit() ? 0 : out.Error();
}

CRgKey* CRgFile::FindKey(const char16_t* path) const {
  std::u16string_view rest = path ? path : u"";
  CRgKey* key = m_pRoot;
  while (key && !rest.empty()) key = key->FindKey(SString(NextElement(rest)));
  return key;
}

CRgKey* CRgFile::MakePath(const char16_t* path) {
  std::u16string_view rest = path ? path : u"";
  CRgKey* key = m_pRoot;
  while (key && !rest.empty()) {
    CRgAttributeList none;
    key = key->CreateKey(SString(NextElement(rest)), &none);
  }
  return key;
}

CRgKey* CRgFile::CreateKey(const char16_t* path, const char16_t* attrName,
                           const char16_t* attrValue) {
  std::u16string_view rest = path ? path : u"";
  CRgKey* key = m_pRoot;
  while (key && !rest.empty()) {
    const SString element(NextElement(rest));
    CRgAttributeList attributes;
    if (rest.empty() && attrName && attrValue)
      attributes.AddTail(new CRgAttribute(attrName, attrValue));
    key = key->CreateKey(element, &attributes);
    DestroyAttributes(&attributes);
  }
  return key;
}

const char16_t* CRgFile::GetValue(const char16_t* path, const char16_t* name) const {
  const CRgKey* key = FindKey(path);
  const CRgValue* value = key ? key->FindValue(name) : nullptr;
  return value ? value->GetValue() : nullptr;
}

void CRgFile::SetValue(const char16_t* path, const char16_t* name, const char16_t* text) {
  CRgKey* key = MakePath(path);
  if (!key) return;
  if (CRgValue* value = key->FindValue(name))
    value->SetValue(text);
  else
    key->CreateValue(name, RvText, text, nullptr);
}

const char16_t* CRgFile::GetAttributeValue(const char16_t* path, const char16_t* name,
                                           const char16_t* attr) const {
  const CRgKey* key = FindKey(path);
  const CRgValue* value = key ? key->FindValue(name) : nullptr;
  return value ? value->GetAttributeValue(attr) : nullptr;
}

void CRgFile::SetAttributeValue(const char16_t* path, const char16_t* name, const char16_t* text,
                                const char16_t* attr, const char16_t* attrValue) {
  CRgKey* key = MakePath(path);
  if (!key) return;
  CRgValue* value = key->FindValue(name);
  if (!value) value = key->CreateValue(name, RvText, text, nullptr);
  if (value) value->SetAttributeValue(attr, attrValue);
}

void CRgFile::RemoveKey(CRgKey* key) {
  while (key && key->GetKeyCount() == 0 && key->GetValueCount() == 0 && key->GetParent()) {
    CRgKey* parent = key->GetParent();
    parent->RemoveKey(key);
    delete key;
    key = parent;
  }
}

void CRgFile::DestroyKey(CRgKey* key) {
  while (key && key->GetKeyCount() == 0 && key->GetParent()) {
    CRgKey* parent = key->GetParent();
    parent->RemoveKey(key);
    delete key;
    key = parent;
  }
}
