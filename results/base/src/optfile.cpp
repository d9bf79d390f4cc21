#include "nubbase/optfile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <set>
#include <string>

#include "nubbase/format.h"
#include "nubbase/optmgr.h"
#include "platform/file.h"

RvType COptRgValue::GetType() const {
  switch (m_pOption->m_nType) {
    case OptInteger: return RvInteger;
    case OptBoolean: return RvBoolean;
    default: return RvText;
  }
}

// ---- keys

CRgKey* COptRgKey::CreateKey(const char16_t* name, CRgAttributeList* attributes) {
  CMgrCategory* category = m_pCategory->FindCategory(name, 0);
  if (!category) return nullptr;
  CRgKey* key = FindKey(name);
  if (!key) {
    key = new COptRgKey(category);
    AddKey(key);
  }
  if (attributes && !attributes->IsEmpty()) key->SetAttributes(attributes);
  return key;
}

COptRgValue* COptRgKey::MakeValue(const CMgrCategory* category, const char16_t* name,
                                  const char16_t* text, CRgAttributeList* attributes) {
  const COption* option = category ? category->FindOption(name) : nullptr;
  if (!option) return nullptr;
  auto value = new COptRgValue(option, text);
  value->TakeAttributes(attributes);
  return value;
}

CRgValue* COptRgKey::CreateValue(const char16_t* name, RvType, const char16_t* text,
                                 CRgAttributeList* attributes) {
  COptRgValue* value = MakeValue(m_pCategory, name, text, attributes);
  if (value) AddValue(value);
  return value;
}

void COptRgKey::DumpHeader(FILE* file, const SString& path) const {
  if (m_listAttributes.IsEmpty()) {
    CRgKey::DumpHeader(file, path);
    return;
  }
  std::fputs("\n[", file);
  nub::WriteRgPath(file, path);
  std::fputs("] (", file);
  bool first = true;
  for (void* pos = m_listAttributes.GetHeadPosition(); pos;) {
    const CRgAttribute* attribute = m_listAttributes.GetNext(pos);
    if (!first) std::fputs(", ", file);
    first = false;
    nub::WriteRgAttributeText(file, attribute->GetName());
    std::fputc('=', file);
    nub::WriteRgAttributeText(file, attribute->GetValue());
  }
  std::fputs(")\n\n", file);
}

// ---- the rewrite

namespace {

// Drives the rewrite of an existing option file: the old file is parsed into these keys,
// which write its sections in their order with the values memory holds now, keep what they
// do not understand, and append what is new in memory. The tree in memory is only read.
class CRewriter {
 public:
  CRewriter(COptRgKey* memoryRoot, FILE* out) : m_pMemory(memoryRoot), m_pOut(out) {}

  // A section begins (first path element).
  void StartSection() {
    FinishSection();
    m_strPath.clear();
    m_pKey = m_pMemory;
    m_pCategory = m_pMemory->GetCategory();
    m_headerAttributes.Empty();
    m_bHeaderWritten = false;
  }
  void AddElement(const char16_t* name) {
    if (!m_strPath.empty()) m_strPath += u'/';
    m_strPath += nub::RgPathElement(name);
    m_pCategory = m_pCategory ? m_pCategory->FindCategory(name, 0) : nullptr;
    m_pKey = m_pKey ? static_cast<COptRgKey*>(m_pKey->FindKey(name)) : nullptr;
  }
  void SetAttributes(CRgAttributeList* list) {
    // An unknown section keeps the attributes it came with; a known one writes its own.
    if (!m_pKey) m_headerAttributes.SetAttributes(list);
  }
  void Entry(const char16_t* name, RvType type, const char16_t* text,
             const CRgAttributeList* attributes) {
    const COption* option = m_pCategory ? m_pCategory->FindOption(name) : nullptr;
    if (!option) {
      WriteHeader();
      CRgValue::Dump(m_pOut, name, type, text, attributes);
      return;
    }
    // A described option that memory no longer holds was reset: its line goes.
    const CRgValue* value = m_pKey ? m_pKey->FindValue(name) : nullptr;
    if (!value || m_written.count(value)) return;
    WriteHeader();
    value->Dump(m_pOut);
    m_written.insert(value);
  }
  void Finish() {
    FinishSection();
    m_pKey = nullptr;
    for (void* pos = m_pMemory->GetFirstKeyPosition(); pos;) {
      const auto* key = static_cast<const COptRgKey*>(m_pMemory->GetNextKey(pos));
      AppendNew(key, nub::RgPathElement(key->GetName()));
    }
  }

 private:
  void WriteHeader() {
    if (m_bHeaderWritten) return;
    m_bHeaderWritten = true;
    if (m_pKey)
      m_pKey->WriteHeader(m_pOut, m_strPath);
    else
      m_headerAttributes.WriteHeader(m_pOut, m_strPath);
  }
  // Values of the current section that the old file did not have go at its end.
  void FinishSection() {
    if (!m_pKey || m_pKey == m_pMemory) return;
    WriteUnwritten(m_pKey);
    m_sectionsDone.insert(m_pKey);
  }
  void WriteUnwritten(const COptRgKey* key) {
    for (void* pos = key->GetFirstValuePosition(); pos;) {
      const CRgValue* value = key->GetNextValue(pos);
      if (m_written.count(value)) continue;
      WriteHeader();
      value->Dump(m_pOut);
      m_written.insert(value);
    }
  }
  void AppendNew(const COptRgKey* key, const SString& path) {
    if (!m_sectionsDone.count(key)) {
      m_pKey = key;
      m_strPath = path;
      m_bHeaderWritten = false;
      WriteUnwritten(key);
    }
    for (void* pos = key->GetFirstKeyPosition(); pos;) {
      const auto* child = static_cast<const COptRgKey*>(key->GetNextKey(pos));
      AppendNew(child, path + u"/" + nub::RgPathElement(child->GetName()));
    }
  }

  COptRgKey* m_pMemory;
  FILE* m_pOut;
  SString m_strPath;
  const COptRgKey* m_pKey = nullptr;
  CMgrCategory* m_pCategory = nullptr;
  // Holds the header attributes of a section memory does not have.
  COptRgKey m_headerAttributes{nullptr};
  bool m_bHeaderWritten = false;
  std::set<const CRgValue*> m_written;
  std::set<const CRgKey*> m_sectionsDone;
};

// The keys the old file is parsed into: the root starts a section, the section key takes
// the rest of the path, the attributes and the entries.
class CRewriteSection : public CRgKey {
 public:
  explicit CRewriteSection(CRewriter& rewriter) : m_rewriter(rewriter) {}
  const char16_t* GetName() const override { return u""; }
  CRgKey* CreateKey(const char16_t* name, CRgAttributeList*) override {
    m_rewriter.AddElement(name);
    return this;
  }
  CRgValue* CreateValue(const char16_t* name, RvType type, const char16_t* text,
                        CRgAttributeList* attributes) override {
    m_rewriter.Entry(name, type, text, attributes);
    return nullptr;
  }
  void SetAttributes(CRgAttributeList* list) override { m_rewriter.SetAttributes(list); }

 private:
  CRewriter& m_rewriter;
};

class CRewriteRoot : public CRgKey {
 public:
  CRewriteRoot(CRewriter& rewriter) : m_rewriter(rewriter), m_section(rewriter) {}
  const char16_t* GetName() const override { return u""; }
  CRgKey* CreateKey(const char16_t* name, CRgAttributeList* attributes) override {
    m_rewriter.StartSection();
    return m_section.CreateKey(name, attributes);
  }
  CRgValue* CreateValue(const char16_t*, RvType, const char16_t*, CRgAttributeList*) override {
    return nullptr;
  }

 private:
  CRewriter& m_rewriter;
  CRewriteSection m_section;
};

}  // namespace

// ---- the file

COptionFile::COptionFile(COptionManager* manager)
    : CRgFile(new COptRgKey(manager)), m_pManager(manager) {}

int COptionFile::Load(const char16_t* path) {
  const int result = CRgFile::Load(path);
  if (result != 0) m_bModified = 0;
  return result;
}

int COptionFile::Save(const char16_t* path) {
  const SString target = path ? SString(path) : SString(GetFileName());
  if (target.empty()) return 1;
  const std::string bytes = nub::ToUtf8(target);
  int result = 0;
  if (::access(bytes.c_str(), F_OK) != 0) {
    result = CRgFile::Save(target);
  } else if (::access(bytes.c_str(), W_OK) != 0) {
    return errno ? errno : 1;
  } else {
    plat::FileReplacer out(bytes, {.keepMode = true, .sync = true});
    if (!out.IsOpen()) return out.Error();
    CRewriter rewriter(static_cast<COptRgKey*>(m_pRoot), out.Stream());
    CRewriteRoot root(rewriter);
    result = nub::ReadRgFile(&root, target);
    if (result == 0) rewriter.Finish();
    if (result == 0 && !out.Commit()) result = out.Error();
  }
  if (result == 0) m_bModified = 0;
  return result;
}

int COptionFile::IsUnredefinable(const char16_t* key, const char16_t* name) const {
  const char16_t* fixed = GetAttributeValue(key, name, u"fixed");
  return fixed && std::u16string_view(fixed) == u"true" ? 1 : 0;
}

void COptionFile::SetRedefineFlag(const char16_t* key, const char16_t* name, const char16_t* value,
                                  int fixed) {
  SetAttributeValue(key, name, value, u"fixed", fixed ? u"true" : u"false");
}
