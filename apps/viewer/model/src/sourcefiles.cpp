/*
 * Keeps the source files with the components found in them, a set of objects, and a register of
 * allocated memory blocks. A source file enters its registry on construction and leaves it on
 * destruction, so the registry must outlive its files. The counts kept by AddComponent and
 * RemoveComponent decide which files NewSourceFileList offers.
 */
#include "mvviewer/sourcefiles.h"

#include <algorithm>
#include <cstdlib>

#include "mvviewer/components.h"

// The path is moved into path_, so name_ and alias_ read the member; path_ must stay declared
// before both.
CViewerSourceFile::CViewerSourceFile(CSourceFileRegistry& registry, std::wstring path)
    : registry_(registry), path_(std::move(path)), name_(NameOf(path_)), alias_(path_) {
  registry_.items_.push_back(this);
}

CViewerSourceFile::~CViewerSourceFile() {
  auto& items = registry_.items_;
  items.erase(std::remove(items.begin(), items.end(), this), items.end());
}

// A backslash counts only when the path has no slash. "src/a.cpp" gives "a.cpp", but "/a.cpp"
// comes back whole because its separator is at position 0.
std::wstring CViewerSourceFile::NameOf(const std::wstring& path) {
  std::size_t at = path.rfind(L'/');
  if (at == std::wstring::npos) at = path.rfind(L'\\');
  if (at == std::wstring::npos || at == 0) return path;
  return path.substr(at + 1);
}

// Returns the new count of the component's kind. Adding the same component twice counts it twice.
int CViewerSourceFile::AddComponent(CComponent* component) {
  components_.push_back(component);
  return component->GetKind() == kComponentKindFunction ? ++functionCount_ : ++classCount_;
}

int CViewerSourceFile::RemoveComponent(CComponent* component) {
  const bool function = component->GetKind() == kComponentKindFunction;
  int& count = function ? functionCount_ : classCount_;
  const std::size_t before = components_.size();
  RemoveFirstInList(components_, component);
  // The count drops only if the list really shrank, so removing an unknown component changes
  // nothing.
  return components_.size() < before ? --count : count;
}

CIterator<CComponent*>* CViewerSourceFile::NewComponentIterator() const {
  return new CVectorIterator<CComponent*>(components_);
}

CViewerSourceFile* CSourceFileRegistry::FindSourceFile(const std::wstring& path) const {
  for (CViewerSourceFile* item : items_) {
    if (item->GetPath() == path) return item;
  }
  return nullptr;
}

// Returns null for an empty registry, but an empty iterator when files exist and none fits the
// flags.
CIterator<CViewerSourceFile*>* CSourceFileRegistry::NewSourceFileList(int flags) const {
  if (items_.empty()) return nullptr;
  std::vector<CViewerSourceFile*> selected;
  for (CViewerSourceFile* item : items_) {
    if (((flags & kComponentKindFunction) && item->GetFunctionCount() > 0) ||
        ((flags & kComponentKindClass) && item->GetClassCount() > 0)) {
      selected.push_back(item);
    }
  }
  return new CVectorIterator<CViewerSourceFile*>(std::move(selected));
}

void CObjectSet::Remove(CObject* object) { RemoveFirstInList(objects_, object); }

bool CObjectSet::Contains(CObject* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

CIterator<CObject*>* CObjectSet::NewIterator() const {
  return new CVectorIterator<CObject*>(objects_);
}

void* CBlockRegistry::Allocate(std::size_t size) {
  // A request for 0 bytes still gets a block of its own, recorded with size 0. The memory is
  // zeroed.
  void* block = std::calloc(size ? size : 1, 1);
  if (!block) return nullptr;
  blocks_.emplace(block, size);
  return block;
}

// Pointers that are not registered, null included, are ignored.
void CBlockRegistry::Free(void* block) {
  auto found = blocks_.find(block);
  if (found == blocks_.end()) return;
  blocks_.erase(found);
  std::free(block);
}

// Drops the record without freeing: the memory is then the caller's to release.
void CBlockRegistry::ForgetBlock(void* block) { blocks_.erase(block); }

void CBlockRegistry::FreeRegisteredBlocks() {
  // Each key is recorded once, so each block is freed once.
  for (auto& entry : blocks_) std::free(entry.first);
  blocks_.clear();
}

std::size_t CBlockRegistry::SizeOf(const void* block) const {
  auto found = blocks_.find(const_cast<void*>(block));
  return found == blocks_.end() ? 0 : found->second;
}
