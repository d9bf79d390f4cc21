/*
 * Keeps named styles as option managers that can inherit values from a parent style, and rebuilds
 * them from style files. Build gives a style one chain of four categories, whose last path is the
 * key for its values; GetValue asks the parent for what the style does not redefine. Changes run
 * down through NotifyAllChildren and OnUpdate. While a file is read, CStyRgKey makes styles from
 * key attributes, and CStyleFile::Load gathers them into the caller's list. Styles, kinds and keys
 * hold plain pointers to one another, so destructors clear the other side.
 */
#include "nubbase/style.h"

#include <vector>

const char16_t* const CStyle::InheritString = u"BasedOn";
// Holds one entry per living style with a kind, duplicates included: Build adds one and ~CStyle
// takes one away, so with two styles of a kind, destroying one still leaves the kind to be found
// by name.
MList<CStyleKind*> CStyle::m_listStyleKind;

namespace {

const COption kInheritOption[] = {{CStyle::InheritString, OptText, u"none", nullptr, nullptr}};
const COptionSet kAllSet = {u"All", kInheritOption, 1, nullptr};

bool Same(const char16_t* a, const char16_t* b) {
  return std::u16string_view(a ? a : u"") == std::u16string_view(b ? b : u"");
}

}  // namespace

CStyle* CStyleList::FindStyle(const char16_t* name) const { return nub::FindNamed(m_list, name); }

// Unlists the kind once per entry, then clears m_pKind in its styles, so that a ~CStyle running
// later does not reach for the dead kind.
CStyleKind::~CStyleKind() {
  while (CStyle::m_listStyleKind.Remove(this)) {}
  for (void* pos = m_styles.m_list.GetHeadPosition(); pos;)
    m_styles.m_list.GetNext(pos)->m_pKind = nullptr;
}

// ---- styles

// The four levels of a style's categories: root name, "Styles", style name, kind name.
struct CStyle::Tree {
  // The sets and categories below point at these strings and at each other, so the tree lives in
  // one heap object that stays put once Build has filled it.
  SString root, styles, style, kind;
  COptionSet rootSet{}, stylesSet{}, styleSet{}, kindSet{};
  CCategory rootCat{}, stylesCat{}, styleCat{}, kindCat{};
  const CCategory* rootChildren[1]{};
  const CCategory* stylesChildren[1]{};
  const CCategory* styleChildren[1]{};
};

CStyle::CStyle(const char16_t* name, CStyleKind* kind, const char16_t* rootName, unsigned long mode,
               CStyle* parent)
    : m_nMode(mode), m_strRootName(rootName), m_strName(name) {
  // Build comes first because SetParent stores BasedOn under the kind path, which exists only once
  // the categories do.
  Build(kind);
  if (parent) SetParent(parent);
  if (m_pKind) m_pKind->AddStyle(this);
}

CStyle::CStyle(const char16_t* name, const char16_t* kindName, const char16_t* rootName,
               CStyRgKey* key)
    : m_strRootName(rootName), m_strName(name) {
  CStyleKind* kind = nullptr;
  const std::u16string_view wanted = kindName ? kindName : u"";
  for (void* pos = m_listStyleKind.GetHeadPosition(); pos && !kind;) {
    CStyleKind* known = m_listStyleKind.GetNext(pos);
    if (wanted == known->GetName()) kind = known;
  }
  Build(kind);
  if (key) {
    CMgrCategory* root = FindCategory(m_strRootName, 0);
    // Both keys existed before this style had categories; binding them to the new ones lets
    // CreateKey find the style and kind names below them.
    if (auto parentKey = dynamic_cast<CStyRgKey*>(key->GetParent())) parentKey->Bind(root);
    key->Bind(root ? root->FindCategory(key->GetName(), 0) : nullptr);
  }
  if (m_pKind) m_pKind->AddStyle(this);
}

void CStyle::Build(CStyleKind* kind) {
  m_pKind = kind;
  SString managerName = m_strName;
  if (kind) managerName += kind->GetName();
  COptionManager::SetName(managerName);
  if (!kind) return;  // an unknown kind gives no categories
  m_listStyleKind.AddTail(kind);
  m_pChildren = std::make_unique<CStyleList>(kind);

  m_pTree = std::make_unique<Tree>();
  Tree& t = *m_pTree;
  t.root = m_strRootName;
  t.styles = u"Styles";
  t.style = m_strName;
  t.kind = kind->GetName();
  t.rootSet = {t.root, nullptr, 0, nullptr};
  t.stylesSet = {t.styles, nullptr, 0, nullptr};
  t.styleSet = {t.style, nullptr, 0, nullptr};
  t.kindSet = {t.kind, kind->GetOptions(), kind->GetOptionsCount(), &kAllSet};
  t.kindCat = {t.kind, nullptr, 0, &t.kindSet};
  t.styleChildren[0] = &t.kindCat;
  t.styleCat = {t.style, t.styleChildren, 1, &t.styleSet};
  t.stylesChildren[0] = &t.styleCat;
  t.stylesCat = {t.styles, t.stylesChildren, 1, &t.stylesSet};
  t.rootChildren[0] = &t.stylesCat;
  t.rootCat = {t.root, t.rootChildren, 1, &t.rootSet};
  AddCategory(&t.rootCat);
  SetMgrCategory();
}

CStyle::~CStyle() {
  if (m_pKind) m_pKind->RemoveStyle(this);
  if (m_pChildren) {
    for (void* pos = m_pChildren->GetList().GetHeadPosition(); pos;) {
      CStyle* child = m_pChildren->GetList().GetNext(pos);
      if (child->m_pParent == this) child->m_pParent = nullptr;
    }
  }
  if (m_pKind) m_listStyleKind.Remove(m_pKind);
  if (m_pParent) m_pParent->RemoveChild(this);
  if (m_pKey) m_pKey->SetStyle(nullptr);
}

// Follows the first subcategory down to the leaf, the kind name. Build gives each level one child,
// so the first is the right one; a style without categories ends where it began and gets null.
void CStyle::SetMgrCategory() {
  CMgrCategory* category = this;
  while (category->GetCategoryCount() > 0) {
    void* pos = category->GetFirstCategoryPosition();
    category = category->GetNextCategory(pos);
  }
  m_pKindCategory = category == this ? nullptr : category;
}

SString CStyle::GetKindPath() const {
  return m_pKindCategory ? SString(m_pKindCategory->GetPath()) : SString();
}

// Under another key than its own path this goes straight to the default. If Heading has parent
// Base and does not redefine Size, the call passes to Base under Base's path, and so on up. A
// redefined option, or one of a style without a parent, is read from the files first, then from
// the default.
const char16_t* CStyle::GetValue(const char16_t* key, const char16_t* name) const {
  if (m_pKindCategory && Same(key, m_pKindCategory->GetPath())) {
    if (!IsRedefined(key, name) && m_pParent) return GetHeritedValue(key, name);
    if (const char16_t* value = FileValue(key, name)) return value;
  }
  const COption* option = Describe(key, name);
  return option ? option->m_pszDefault : nullptr;
}

// Reads under the parent's own path, since the two paths differ. Without a parent it calls
// GetValue, which comes back here only when a parent is set. The chain of parents must end
// somewhere for the lookup to finish.
const char16_t* CStyle::GetHeritedValue(const char16_t* key, const char16_t* name) const {
  if (!m_pParent) return GetValue(key, name);
  return m_pParent->GetValue(m_pParent->GetKindPath(), name);
}

// With a parent, a section keeps only differences: if the parent's Size is 12, setting Size to 12
// deletes the style's own entry, so a later 14 in the parent shows through. Without a parent, an
// existing section takes the value even when it equals the default. A missing section is created
// only for a value that differs from both the one underneath and the inherited one.
void CStyle::SetValue(const char16_t* key, const char16_t* name, const char16_t* value) {
  if (GetFileCount() == 0) AddFile(new COptionFile(this));
  void* pos = GetFirstFilePosition();
  COptionFile* file = GetNextFile(pos);
  if (!IsEditable(key, name)) return;

  CRgKey* section = file->FindKey(key);
  if (!section) {
    if (!Same(value, GetUnderneathValue(file, key, name)) &&
        !Same(value, GetHeritedValue(key, name))) {
      file->CreateKey(key, m_pKind ? m_pKind->GetName() : u"", m_strName);
      file->SetValue(key, name, value);
    }
  } else if (!m_pParent) {
    file->SetValue(key, name, value);
  } else if (Same(name, InheritString) || Same(value, GetHeritedValue(key, name))) {
    if (CRgValue* entry = section->FindValue(name)) {
      section->RemoveValue(entry);
      delete entry;
    }
  } else {
    file->SetValue(key, name, value);
  }
  // Writes BasedOn again after the change, which also restores it when the branch above has just
  // removed it; the parent's name wins over a BasedOn value passed in.
  if (m_pParent && file->FindKey(key)) file->SetValue(key, InheritString, m_pParent->GetName());
  NotifyAllChildren(this, 2);
}

void CStyle::AddChild(CStyle* child) {
  if (m_pChildren) m_pChildren->GetList().AddTail(child);
}

void CStyle::RemoveChild(CStyle* child) {
  if (m_pChildren) m_pChildren->GetList().Remove(child);
}

// A null parent or the style itself means detach. If a parent was set, this also frees the style's
// own children: type 1 makes them drop their parent, and it must be sent before RemoveAll empties
// the list it walks.
void CStyle::SetParent(CStyle* parent) {
  if (!parent || parent == this) {
    if (m_pParent) {
      m_pParent->RemoveChild(this);
      NotifyAllChildren(this, 1);
      if (m_pChildren) m_pChildren->GetList().RemoveAll();
    }
    m_pParent = nullptr;
    return;
  }
  if (m_pParent) m_pParent->RemoveChild(this);
  m_pParent = parent;
  SetValue(GetKindPath(), InheritString, parent->GetName());
  parent->AddChild(this);
}

// Type 2 says that values changed, type 1 that the parent lets go. A change is passed on with this
// style as the source, because children ignore news from a style that is not their parent.
void CStyle::OnUpdate(CStyle* style, int type) {
  if (style != m_pParent) return;
  if (type == 2)
    NotifyAllChildren(this, 2);
  else if (type == 1)
    m_pParent = nullptr;
}

void CStyle::NotifyAllChildren(CStyle* style, int type) {
  if (!m_pChildren) return;
  // A child may leave the list while it is told.
  std::vector<CStyle*> children;
  for (void* pos = m_pChildren->GetList().GetHeadPosition(); pos;)
    children.push_back(m_pChildren->GetList().GetNext(pos));
  for (CStyle* child : children) child->OnUpdate(style, type);
}

// Compares resolved values, so what the other style inherits or takes by default is copied as
// well. Options equal on both sides are left alone, which avoids needless entries and notices.
void CStyle::Copy(CStyle* other) {
  if (!other || !other->m_pKindCategory || !m_pKindCategory) return;
  const SString mine = GetKindPath();
  const SString theirs = other->GetKindPath();
  const CMgrOptionSet* set = m_pKindCategory->GetOptionSet();
  std::vector<const COption*> options;
  for (void* pos = set ? set->GetFirstOptionPosition() : nullptr; pos;)
    options.push_back(set->GetNextOption(pos));
  // The inherited option comes from the base set.
  if (set && set->GetNextOptionSet()) {
    const CMgrOptionSet* base = set->GetNextOptionSet();
    for (void* pos = base->GetFirstOptionPosition(); pos;)
      options.push_back(base->GetNextOption(pos));
  }
  for (const COption* option : options) {
    const SString value(other->GetValue(theirs, option->m_pszName));
    if (!Same(GetValue(mine, option->m_pszName), value)) SetValue(mine, option->m_pszName, value);
  }
}

void CStyle::SetInitialValues() {
  if (!m_pKey) return;
  const SString path = GetKindPath();
  std::vector<std::pair<SString, SString>> entries;
  for (void* pos = m_pKey->GetFirstValuePosition(); pos;) {
    const CRgValue* value = m_pKey->GetNextValue(pos);
    entries.emplace_back(value->GetName(), value->GetValue());
  }
  for (const auto& [name, value] : entries) SetValue(path, name, value);
}

// ---- style files

CStyRgKey::~CStyRgKey() {
  if (m_pStyle) m_pStyle->SetKey(nullptr);
}

CRgKey* CStyRgKey::CreateKey(const char16_t* name, CRgAttributeList* attributes) {
  CMgrCategory* category = m_pCategory ? m_pCategory->FindCategory(name, 0) : nullptr;
  if (!category) return nullptr;
  if (CRgKey* key = FindKey(name)) return key;
  auto key = new CStyRgKey(name, category);
  SetParentOf(key, this);
  AddKey(key);
  // The qualified call stores the attributes without running the override, which would go on to
  // make a style.
  if (attributes && !attributes->IsEmpty()) key->CRgKey::SetAttributes(attributes);
  return key;
}

CRgValue* CStyRgKey::CreateValue(const char16_t* name, RvType, const char16_t* text,
                                 CRgAttributeList* attributes) {
  COptRgValue* value = COptRgKey::MakeValue(m_pCategory, name, text, attributes);
  if (value) AddValue(value);
  return value;
}

void CStyRgKey::SetAttributes(CRgAttributeList* list) {
  CRgKey::SetAttributes(list);
  UseAttributes(&m_listAttributes, nullptr);
}

// Reads an attribute's name as the kind and its value as the style. With a null name, the first
// attribute is used, once per key: Para with value Heading, on a key below App, Styles and
// Heading, gives style Heading of kind Para with root name App. With a name, attributes having
// that value make one style each, and the last kind key made or found is returned.
CRgKey* CStyRgKey::UseAttributes(CRgAttributeList* list, const char16_t* name) {
  if (!list || list->IsEmpty()) return nullptr;
  if (!name) {
    if (m_pStyle) return nullptr;
    // The root name is that of the ancestor just below the file's root.
    const CRgKey* below = this;
    while (below->GetParent() && below->GetParent()->GetParent()) below = below->GetParent();
    CRgKey* grandparent = GetParent() ? GetParent()->GetParent() : nullptr;
    void* pos = list->GetHeadPosition();
    const CRgAttribute* first = list->GetNext(pos);
    auto style = new CStyle(first->GetValue(), first->GetName(), below->GetName(),
                            dynamic_cast<CStyRgKey*>(grandparent));
    m_pStyle = style;
    style->SetKey(this);
    return nullptr;
  }
  CRgKey* result = nullptr;
  std::vector<const CRgAttribute*> matching;
  for (void* pos = list->GetHeadPosition(); pos;) {
    const CRgAttribute* attribute = list->GetNext(pos);
    if (std::u16string_view(name) == attribute->GetValue()) matching.push_back(attribute);
  }
  for (const CRgAttribute* attribute : matching) {
    const char16_t* parentName = GetParent() ? GetParent()->GetName() : u"";
    auto style = new CStyle(name, attribute->GetName(), parentName, this);
    CRgKey* styleKey = CreateKey(name, nullptr);
    auto kindKey = styleKey
                       ? static_cast<CStyRgKey*>(styleKey->CreateKey(attribute->GetName(), nullptr))
                       : nullptr;
    if (!kindKey) {
      delete style;  // the kind is not known: no categories to hold the values
      continue;
    }
    kindKey->m_pStyle = style;
    style->SetKey(kindKey);
    result = kindKey;
  }
  return result;
}

CStyleFile::CStyleFile(COptionFile* optionFile)
    : CRgFile(new CStyRgKey(u"", optionFile ? optionFile->GetManager() : nullptr)) {}

int CStyleFile::Load(const char16_t* path, CStyleList* list) {
  m_pRoot->Empty();
  if (!*GetFileName()) SetFileName(path);
  auto root = static_cast<CStyRgKey*>(m_pRoot);
  const int result = nub::ReadRgFile(root, path);
  if (result == 0) {
    FillStyleList(root, list);
    return 0;
  }
  // The styles of a file that fails belong to nobody: they go with its tree.
  CStyleList made;
  // The styles are gathered and deleted before Empty, because the keys are the way to find them
  // and ~CStyle still writes to its key.
  FillStyleList(root, &made);
  for (void* pos = made.GetList().GetHeadPosition(); pos;) delete made.GetList().GetNext(pos);
  m_pRoot->Empty();
  m_bModified = 0;
  return result;
}

// Adds a key's own style before those of its subkeys. The cast relies on CreateKey making
// CStyRgKey objects.
void CStyleFile::FillStyleList(CStyRgKey* key, CStyleList* list) {
  if (!key || !list) return;
  if (key->GetStyle()) list->GetList().AddTail(key->GetStyle());
  for (void* pos = key->GetFirstKeyPosition(); pos;)
    FillStyleList(static_cast<CStyRgKey*>(key->GetNextKey(pos)), list);
}
