#include "nubbase/options.h"

#include <memory>
#include <vector>

#include "nubbase/optmgr.h"
#include "nubbase/rgfile.h"

int LeadingInt(const char16_t* text) {
  if (!text) return 0;
  while (*text == u' ' || (*text >= u'\t' && *text <= u'\r')) ++text;
  bool negative = false;
  if (*text == u'+' || *text == u'-') negative = *text++ == u'-';
  long long value = 0;
  for (; *text >= u'0' && *text <= u'9'; ++text) {
    value = value * 10 + (*text - u'0');
    if (value > 0x80000000LL) value = 0x80000000LL;  // saturate instead of overflowing
  }
  if (negative) value = -value;
  if (value > 0x7fffffffLL) value = 0x7fffffffLL;
  return static_cast<int>(value);
}

int COption::GetBoolValue() const { return m_pszDefault && m_pszDefault[0] == u't' ? 1 : 0; }

int COption::GetIntValue() const { return LeadingInt(m_pszDefault); }

int COption::IsDefaultValue(const char16_t* text) const {
  return std::u16string_view(m_pszDefault ? m_pszDefault : u"") ==
                 std::u16string_view(text ? text : u"")
             ? 1
             : 0;
}

// ---- option sets

CMgrOptionSet::CMgrOptionSet() : m_pszName(u"") {}

CMgrOptionSet::CMgrOptionSet(const COptionSet* description, COptionManager* manager)
    : m_pszName(description && description->m_pszName ? description->m_pszName : u"") {
  if (description && manager) m_pNext = manager->GetComponent(description->m_pBase);
  IndexOptions(description);
}

CMgrOptionSet::CMgrOptionSet(const CMgrOptionSet* source, COptionManager* manager)
    : m_pszName(source ? source->m_pszName : u"") {
  if (source && manager) m_pNext = manager->GetComponent(source->m_pNext);
  IndexOptions(source);
}

const COption* CMgrOptionSet::GetNextOption(void*& position) const {
  SString name;
  const COption* option = nullptr;
  m_mapOptions.GetNextAssoc(position, name, option);
  return option;
}

void CMgrOptionSet::IndexOptions(const COptionSet* description) {
  if (!description) return;
  IndexOptions(description->m_pBase);
  MergeOptions(description);
}

void CMgrOptionSet::IndexOptions(const CMgrOptionSet* source) {
  if (!source) return;
  IndexOptions(source->m_pNext);
  MergeOptions(source);
}

void CMgrOptionSet::MergeOptions(const COptionSet* description) {
  if (!description) return;
  for (int i = 0; i < description->m_nOptions; ++i) {
    const COption* option = &description->m_pOptions[i];
    m_mapOptions.SetAt(SString(option->m_pszName), option);
  }
}

void CMgrOptionSet::MergeOptions(const CMgrOptionSet* other) {
  if (!other) return;
  for (void* pos = other->GetFirstOptionPosition(); pos;) {
    const COption* option = other->GetNextOption(pos);
    m_mapOptions.SetAt(SString(option->m_pszName), option);
  }
}

void CMgrOptionSet::UnMergeOptions(const CMgrOptionSet* other) {
  if (!other) return;
  for (void* pos = other->GetFirstOptionPosition(); pos;)
    m_mapOptions.RemoveKey(SString(other->GetNextOption(pos)->m_pszName));
}

const COption* CMgrOptionSet::FindOption(const char16_t* name) const {
  for (const CMgrOptionSet* set = this; set; set = set->m_pNext) {
    const COption* option = nullptr;
    if (!set->m_mapOptions.IsEmpty() && set->m_mapOptions.Lookup(SString(name), option))
      return option;
  }
  return nullptr;
}

// ---- categories

CMgrCategory::CMgrCategory() = default;

CMgrCategory::CMgrCategory(const CCategory* description, CMgrCategory* owner)
    : m_strName(description->m_pszName), m_pOwner(owner) {
  for (int i = 0; i < description->m_nCategories; ++i) {
    const CCategory* sub = description->m_ppCategories[i];
    auto child = new CMgrCategory(sub, this);
    AddChild(child);
  }
  m_pOptionSet = std::make_unique<CMgrOptionSet>(description->m_pOptionSet, GetManager());
}

CMgrCategory::CMgrCategory(const CMgrCategory* source, CMgrCategory* owner, int merged)
    : m_nMerged(merged ? 1 : 0),
      m_bMergedCopy(merged != 0),
      m_strName(source->m_strName),
      m_strPath(source->m_strPath),
      m_pOwner(owner) {
  for (void* pos = source->GetFirstCategoryPosition(); pos;)
    AddChild(new CMgrCategory(source->GetNextCategory(pos), this, merged));
  m_pOptionSet = std::make_unique<CMgrOptionSet>(source->m_pOptionSet.get(), GetManager());
}

CMgrCategory::~CMgrCategory() {
  if (m_pOwner) {
    CMgrCategory* mapped = nullptr;
    if (m_pOwner->m_mapChildren.Lookup(m_strName, mapped) && mapped == this)
      m_pOwner->m_mapChildren.RemoveKey(m_strName);
  }
  std::vector<CMgrCategory*> children;
  for (void* pos = GetFirstCategoryPosition(); pos;) children.push_back(GetNextCategory(pos));
  for (CMgrCategory* child : children) delete child;
}

void CMgrCategory::AddChild(CMgrCategory* child) {
  // A second description of the same name replaces the first, which goes with it.
  CMgrCategory* earlier = nullptr;
  if (m_mapChildren.Lookup(child->m_strName, earlier)) delete earlier;
  m_mapChildren.SetAt(child->m_strName, child);
}

CMgrCategory* CMgrCategory::GetNextCategory(void*& position) const {
  SString name;
  CMgrCategory* child = nullptr;
  m_mapChildren.GetNextAssoc(position, name, child);
  return child;
}

COptionManager* CMgrCategory::GetManager() const {
  const CMgrCategory* root = this;
  while (root->m_pOwner) root = root->m_pOwner;
  return dynamic_cast<COptionManager*>(const_cast<CMgrCategory*>(root));
}

const char16_t* CMgrCategory::GetPath() const {
  if (!m_strPath.empty()) return m_strPath;
  if (!m_pOwner) return nullptr;
  const char16_t* ownerPath = m_pOwner->GetPath();
  if (!ownerPath)
    m_strPath = nub::KeyPathElement(m_strName);
  else
    m_strPath = SString(ownerPath) + u"/" + nub::KeyPathElement(m_strName);
  return m_strPath;
}

CMgrCategory* CMgrCategory::FindCategory(const char16_t* name, unsigned length) const {
  if (!name || m_mapChildren.IsEmpty()) return nullptr;
  std::u16string_view text(name);
  if (length) text = text.substr(0, std::min(length, 255u));
  CMgrCategory* child = nullptr;
  m_mapChildren.Lookup(SString(text), child);
  return child;
}

CMgrCategory* CMgrCategory::FindCategory(const char16_t* path, const char16_t*& rest) const {
  if (!path) return nullptr;
  const std::u16string_view text(path);
  const size_t slash = nub::KeyPathElementLength(text);
  if (slash == text.size()) return nullptr;
  rest = path + slash + 1;
  CMgrCategory* child = nullptr;
  m_mapChildren.Lookup(nub::KeyPathName(text.substr(0, slash)), child);
  return child;
}

const COption* CMgrCategory::FindOption(const char16_t* path) const {
  const char16_t* rest = nullptr;
  if (const CMgrCategory* child = FindCategory(path, rest)) return child->FindOption(rest);
  return m_pOptionSet ? m_pOptionSet->FindOption(path) : nullptr;
}

void CMgrCategory::MergeCategory(const CCategory* description) {
  if (!description) return;
  CMgrCategory* child = FindCategory(description->m_pszName, 0);
  if (!child) {
    AddChild(new CMgrCategory(description, this));
    return;
  }
  for (int i = 0; i < description->m_nCategories; ++i)
    child->MergeCategory(description->m_ppCategories[i]);
  if (child->m_pOptionSet) child->m_pOptionSet->MergeOptions(description->m_pOptionSet);
}

void CMgrCategory::MergeManager(const CMgrCategory* other) {
  if (!other) return;
  ++m_nMerged;
  for (void* pos = other->GetFirstCategoryPosition(); pos;) {
    const CMgrCategory* theirs = other->GetNextCategory(pos);
    CMgrCategory* mine = FindCategory(theirs->GetName(), 0);
    if (mine) {
      if (mine->m_pOptionSet) mine->m_pOptionSet->MergeOptions(theirs->m_pOptionSet.get());
      mine->MergeManager(theirs);
    } else {
      AddChild(new CMgrCategory(theirs, this, 1));
    }
  }
}

void CMgrCategory::RemoveManager(const CMgrCategory* other) {
  if (!other || m_nMerged == 0) return;
  --m_nMerged;
  if (m_mapChildren.IsEmpty()) return;
  for (void* pos = other->GetFirstCategoryPosition(); pos;) {
    const CMgrCategory* theirs = other->GetNextCategory(pos);
    CMgrCategory* mine = FindCategory(theirs->GetName(), 0);
    if (!mine) break;
    if (mine->m_pOptionSet) mine->m_pOptionSet->UnMergeOptions(theirs->m_pOptionSet.get());
    mine->RemoveManager(theirs);
    if (mine->m_nMerged == 0 && mine->m_bMergedCopy) delete mine;
  }
}

// ---- description lists

void COptionDescriptionList::Empty() { DeleteAll(); }

int COptionDescriptionList::FindOption(const char16_t* fullName) const {
  const std::u16string_view wanted = fullName ? fullName : u"";
  for (void* pos = GetHeadPosition(); pos;)
    if (GetNext(pos)->FullName() == wanted) return 1;
  return 0;
}

int COptionDescriptionList::IsCompatibleWith(const COptionManager* manager) const {
  if (IsEmpty()) return 1;
  if (!manager) return 0;
  for (void* pos = GetHeadPosition(); pos;)
    if (manager->FindOption(GetNext(pos)->FullName())) return 1;
  return 0;
}
