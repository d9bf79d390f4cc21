/*
 * Keeps the tree of a project: configurations and root elements in the project, further elements
 * in folders, and properties on an annotable entry, a configuration or both. Parent and child both
 * store such a link, as a list and a pointer; the parent's Link method changes the two together
 * and the child's version just calls it. Parents delete what their lists hold, and a dying child
 * takes itself out of those lists, which is what lets DeleteAll end. ZeroRef cuts only an entry's
 * own side, so once a whole set is zeroed its entries can be deleted in any order.
 */
#include "hostproj/project.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

template <typename T>
void Erase(std::vector<T*>& list, const T* item) {
  std::erase(list, item);
}

template <typename T>
long MapList(const std::vector<T*>& list, CEntityCallback fn, void* data) {
  // A callback may change the list (delete or move an entry); walk a copy.
  for (T* item : std::vector<T*>(list)) {
    // A nonzero result ends the walk and becomes the return value, so a callback can use it to
    // stop at a match.
    if (long r = fn(item, data)) return r;
  }
  return 0;
}

// An entry links only to entries of its own base, so that a base never keeps a pointer into
// another one; an entry without a base joins the base of the one it is linked to.
bool SameHome(const CEntity* owner, CEntity* item) {
  // Also true when neither has a base, which is how entries are linked while a file is being
  // loaded.
  if (item->GetBase() == owner->GetBase()) return true;
  if (item->GetBase() || !owner->GetBase()) return false;
  return owner->GetBase()->AddEntity(item);
}

// Deletes the entries of a list that each take themselves out of it when they die.
template <typename T>
void DeleteAll(std::vector<T*>& list) {
  while (!list.empty()) delete list.back();
}

}  // namespace

// ---- CProp

CProp::~CProp() {
  // A property can sit in two lists; whichever parent dies first deletes it, and this takes it out
  // of the other as well.
  if (m_pEntity) Erase(m_pEntity->m_props, this);
  if (m_pConfiguration) Erase(m_pConfiguration->m_props, this);
}

void CProp::ZeroRef() {
  m_pEntity = nullptr;
  m_pConfiguration = nullptr;
}

bool CProp::LinkConfiguration(CConfiguration* configuration) {
  return configuration && configuration->LinkProp(this);
}

bool CProp::LinkEntity(CAnnotable* entity) { return entity && entity->LinkProp(this); }

// ---- CAnnotable

CAnnotable::~CAnnotable() { DeleteAll(m_props); }

void CAnnotable::ZeroRef() { m_props.clear(); }

long CAnnotable::MapProps(CEntityCallback fn, void* data) const {
  return MapList(m_props, fn, data);
}

bool CAnnotable::LinkProp(CProp* prop) {
  if (!prop || !SameHome(this, prop)) return false;
  if (prop->m_pEntity == this) return true;
  if (prop->m_pEntity) Erase(prop->m_pEntity->m_props, prop);
  prop->m_pEntity = this;
  m_props.push_back(prop);
  return true;
}

bool CAnnotable::PropPresent(CProp* prop) const {
  return std::ranges::find(m_props, prop) != m_props.end();
}

// A null configuration matches only properties bound to none; it is not a wildcard. A null name
// counts as empty, and the first match in link order wins.
CProp* CAnnotable::FindProp(const char16_t* name, CConfiguration* configuration) const {
  const std::u16string_view key = name ? name : u"";
  for (CProp* prop : m_props) {
    if (prop->GetName() == key && prop->GetConfiguration() == configuration) return prop;
  }
  return nullptr;
}

// Tool properties share the list with plain ones and are told apart by name: tool "cc" and name
// "flags" give "@cc:flags".
std::u16string CAnnotable::ToolPropName(const char16_t* tool, const char16_t* name) {
  std::u16string key = u"@";
  key += tool ? tool : u"";
  key += u':';
  key += name ? name : u"";
  return key;
}

CProp* CAnnotable::FindToolProp(const char16_t* tool, const char16_t* name,
                                CConfiguration* configuration) const {
  return FindProp(ToolPropName(tool, name).c_str(), configuration);
}

// A missing property and one without values both give an empty string; of several values only the
// first is returned.
std::u16string CAnnotable::GetToolProp(const char16_t* tool, const char16_t* name,
                                       CConfiguration* configuration) const {
  const CProp* prop = FindToolProp(tool, name, configuration);
  if (!prop || prop->GetValues().empty()) return {};
  return prop->GetValues().front();
}

CProp* CAnnotable::SetToolProp(const char16_t* tool, const char16_t* name, CTextVector values,
                               CConfiguration* configuration) {
  // Checked before anything is created: with a configuration of another base, its LinkProp below
  // would refuse, and the new property would stay on the entity without its configuration.
  if (configuration && configuration->GetBase() != GetBase()) return nullptr;
  CProp* prop = FindToolProp(tool, name, configuration);
  if (!prop) {
    prop = new CProp(ToolPropName(tool, name).c_str());
    if (GetBase()) GetBase()->AddEntity(prop);
    LinkProp(prop);
    if (configuration) configuration->LinkProp(prop);
  }
  prop->SetValues(std::move(values));
  return prop;
}

// ---- CElement

CElement::~CElement() { Detach(); }

void CElement::ZeroRef() {
  CAnnotable::ZeroRef();
  m_pFolder = nullptr;
  m_pOwner = nullptr;
}

// Only the topmost element carries m_pOwner, so the walk climbs the folders first. The result is
// null when that element is not a root of a project.
CProject* CElement::GetProject() const {
  const CElement* element = this;
  while (element->m_pFolder) element = element->m_pFolder;
  return element->m_pOwner;
}

// An element has one place at most, in a folder or among a project's roots. Clearing both here
// lets LinkElement and LinkRoot set just their own pointer.
void CElement::Detach() {
  if (m_pFolder) Erase(m_pFolder->m_elements, this);
  if (m_pOwner) Erase(m_pOwner->m_roots, this);
  m_pFolder = nullptr;
  m_pOwner = nullptr;
}

bool CElement::LinkFolder(CFolder* folder) { return folder && folder->LinkElement(this); }

bool CElement::LinkOwner(CProject* owner) { return owner && owner->LinkRoot(this); }

// ---- CFileRef

std::u16string CFileRef::GetName() const {
  // Only '/' separates: "src/a.c" gives "a.c", "a.c" gives itself and "src/" gives an empty name.
  const size_t slash = m_path.rfind(u'/');
  return slash == std::u16string::npos ? m_path : m_path.substr(slash + 1);
}

// ---- CFolder

CFolder::~CFolder() { DeleteAll(m_elements); }

void CFolder::ZeroRef() {
  CElement::ZeroRef();
  m_elements.clear();
}

long CFolder::MapElements(CEntityCallback fn, void* data) const {
  return MapList(m_elements, fn, data);
}

// Counts the folder itself, so a folder outside any other has depth 1.
int CFolder::GetDepth() const {
  int depth = 0;
  for (const CElement* up = this; up; up = up->GetFolder()) ++depth;
  return depth;
}

namespace {

// How many folder levels the tree of element holds (0 for a file reference or an empty folder).
int TreeHeight(const CElement* element) {
  // A folder holding one level of folders gives 1. LinkElement adds this to the target's depth:
  // below a target at depth 3, the deepest folder would land at 3 + 1 + 1 = 5.
  int height = 0;
  std::vector<std::pair<const CFolder*, int>> pending;
  if (auto* folder = dynamic_cast<const CFolder*>(element)) pending.emplace_back(folder, 0);
  while (!pending.empty()) {
    // Copied out before pop_back, because the callback below appends to the same vector and may
    // move its storage.
    auto [folder, level] = pending.back();
    pending.pop_back();
    height = std::max(height, level);
    std::pair<decltype(pending)*, int> place(&pending, level + 1);
    folder->MapElements(
        [](CEntity* e, void* d) -> long {
          auto& [list, next] = *static_cast<std::pair<decltype(pending)*, int>*>(d);
          if (auto* sub = dynamic_cast<const CFolder*>(e)) list->emplace_back(sub, next);
          return 0;
        },
        &place);
  }
  return height;
}

}  // namespace

bool CFolder::LinkElement(CElement* element) {
  if (!element || !SameHome(this, element)) return false;
  // A folder cannot go inside itself or one of its own folders.
  for (const CElement* up = this; up; up = up->GetFolder()) {
    if (up == element) return false;
  }
  // A folder lands one below this one, its own folders further down.
  if (dynamic_cast<CFolder*>(element) && GetDepth() + 1 + TreeHeight(element) > kMaxDepth)
    return false;
  // The refusals all come before this step, so a failed call leaves the element in its old place.
  // Linking it to the folder it is already in moves it to the end.
  element->Detach();
  element->m_pFolder = this;
  m_elements.push_back(element);
  return true;
}

bool CFolder::ElementPresent(CElement* element) const {
  return std::ranges::find(m_elements, element) != m_elements.end();
}

// ---- CConfiguration

CConfiguration::~CConfiguration() {
  DeleteAll(m_props);
  if (m_pProject) {
    Erase(m_pProject->m_configurations, this);
    // The default is a second pointer to an entry of the list, so it has to be dropped when that
    // configuration goes.
    if (m_pProject->m_pDefaultConfiguration == this) m_pProject->m_pDefaultConfiguration = nullptr;
  }
}

void CConfiguration::ZeroRef() {
  m_pProject = nullptr;
  m_props.clear();
}

bool CConfiguration::LinkProject(CProject* project) {
  return project && project->LinkConfiguration(this);
}

long CConfiguration::MapProps(CEntityCallback fn, void* data) const {
  return MapList(m_props, fn, data);
}

bool CConfiguration::LinkProp(CProp* prop) {
  if (!prop || !SameHome(this, prop)) return false;
  if (prop->m_pConfiguration == this) return true;
  if (prop->m_pConfiguration) Erase(prop->m_pConfiguration->m_props, prop);
  prop->m_pConfiguration = this;
  m_props.push_back(prop);
  return true;
}

bool CConfiguration::PropPresent(CProp* prop) const {
  return std::ranges::find(m_props, prop) != m_props.end();
}

// ---- CProject

CProject::~CProject() {
  // Done in the body, while both lists still exist, because each dying entry erases itself from
  // them. The project's own remaining properties follow in ~CAnnotable.
  DeleteAll(m_roots);
  DeleteAll(m_configurations);
}

void CProject::ZeroRef() {
  CAnnotable::ZeroRef();
  m_configurations.clear();
  m_pDefaultConfiguration = nullptr;
  m_roots.clear();
}

long CProject::MapConfigurations(CEntityCallback fn, void* data) const {
  return MapList(m_configurations, fn, data);
}

bool CProject::LinkConfiguration(CConfiguration* configuration) {
  if (!configuration || !SameHome(this, configuration)) return false;
  if (configuration->m_pProject == this) return true;
  if (CProject* old = configuration->m_pProject) {
    Erase(old->m_configurations, configuration);
    if (old->m_pDefaultConfiguration == configuration) old->m_pDefaultConfiguration = nullptr;
  }
  configuration->m_pProject = this;
  m_configurations.push_back(configuration);
  return true;
}

bool CProject::ConfigurationPresent(CConfiguration* configuration) const {
  return std::ranges::find(m_configurations, configuration) != m_configurations.end();
}

bool CProject::LinkDefaultConfiguration(CConfiguration* configuration) {
  // Null clears the default; a configuration must already be linked to this project.
  if (configuration && configuration->m_pProject != this) return false;
  m_pDefaultConfiguration = configuration;
  return true;
}

long CProject::MapRoots(CEntityCallback fn, void* data) const { return MapList(m_roots, fn, data); }

bool CProject::LinkRoot(CElement* element) {
  if (!element || !SameHome(this, element)) return false;
  element->Detach();
  element->m_pOwner = this;
  m_roots.push_back(element);
  return true;
}

bool CProject::RootPresent(CElement* element) const {
  return std::ranges::find(m_roots, element) != m_roots.end();
}

namespace {

// Visits file references depth first in list order; a nonzero result unwinds through every level.
// The recursion is bounded because LinkElement limits folder nesting to kMaxDepth.
long MapTreeFileRefs(const std::vector<CElement*>& elements, CEntityCallback fn, void* data) {
  for (CElement* element : std::vector<CElement*>(elements)) {
    if (element->GetKind() == hostkind::kFileRef) {
      if (long r = fn(element, data)) return r;
    } else if (auto* folder = dynamic_cast<CFolder*>(element)) {
      std::vector<CElement*> children;
      folder->MapElements(
          [](CEntity* e, void* d) -> long {
            static_cast<std::vector<CElement*>*>(d)->push_back(static_cast<CElement*>(e));
            return 0;
          },
          &children);
      if (long r = MapTreeFileRefs(children, fn, data)) return r;
    }
  }
  return 0;
}

}  // namespace

long CProject::MapFileRefs(CEntityCallback fn, void* data) const {
  return MapTreeFileRefs(m_roots, fn, data);
}
