#include "mvauto/component_objects.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "mvauto/component_sort.h"
#include "mvauto/quality_objects.h"
#include "mvauto/results.h"
#include "mvauto/variant.h"
#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/paths.h"
#include "mvviewer/components.h"
#include "mvviewer/text.h"
#include "mvviewer/workspace.h"
#include "mvviews/component_workspace.h"
#include "mvviews/workspace_document.h"
#include "platform/file.h"

namespace mvauto {

namespace {

constexpr unsigned kStringNo = 15054;
constexpr unsigned kStringCondition = 15055;
constexpr unsigned kStringTested = 15057;

// An index from 1 into a list of that size, as a place from 0; -1 outside.
template <class List>
std::ptrdiff_t Place(const List& list, int32_t index) {
  if (index < 1 || static_cast<std::size_t>(index) > list.size()) return -1;
  return index - 1;
}

int32_t Count(std::size_t size) {
  return size > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())
             ? std::numeric_limits<int32_t>::max()
             : static_cast<int32_t>(size);
}

std::vector<CComponent*> DrainComponents(CIterator<CComponent*>* raw) {
  std::vector<CComponent*> out;
  for (CComponent* component : DrainNewIterator(raw))
    if (component) out.push_back(component);
  return out;
}

}  // namespace

// ---- CAutoComponent

bool CAutoComponent::Resolve(CDomainElement*& element, CWorkSpace*& workspace) const {
  element = ResolveElement(env_, element_);
  workspace = element ? FindElementWorkspace(env_, element) : nullptr;
  return workspace != nullptr;
}

std::wstring CAutoComponent::Name() {
  return FindElementWorkspace(env_, element_) ? element_->GetName() : std::wstring();
}

int32_t CAutoComponent::Index() {
  return FindElementWorkspace(env_, element_) ? element_->GetNumber() : 0;
}

int16_t CAutoComponent::Kind() {
  if (!FindElementWorkspace(env_, element_)) return 0;
  const CComponent* component = element_->GetComponent();
  return component && component->GetKind() == kComponentKindClass ? 2 : 1;
}

AutoRef CAutoComponent::CritCategory(CAutoObject* criterion) {
  const auto* object = AutoCast<CAutoCriterion>(criterion);
  auto* item = object ? dynamic_cast<CCriterionItem*>(object->GetItem()) : nullptr;
  CDomainElement* element = nullptr;
  CWorkSpace* workspace = nullptr;
  if (!item || !Resolve(element, workspace)) return nullptr;
  CComponent* component = element->GetComponent();
  if (!component || component->IsExternal() || !ItemMatchesWorkspace(item, workspace))
    return nullptr;
  CCategoryItem* category = workspace->GetCriteriaCategory(component, item);
  if (!category) return nullptr;
  return std::make_unique<CAutoCritCategory>(env_, category);
}

AutoRef CAutoComponent::FactorCategory(CAutoObject* factor) {
  const auto* object = AutoCast<CAutoFactor>(factor);
  auto* item = object ? dynamic_cast<CFactorItem*>(object->GetItem()) : nullptr;
  CDomainElement* element = nullptr;
  CWorkSpace* workspace = nullptr;
  if (!item || !Resolve(element, workspace)) return nullptr;
  CComponent* component = element->GetComponent();
  if (!component || component->IsExternal() || !ItemMatchesWorkspace(item, workspace))
    return nullptr;
  CCategoryItem* category = workspace->GetFactorCategory(component, item);
  if (!category) return nullptr;
  return std::make_unique<CAutoFactorCategory>(env_, category);
}

Variant CAutoComponent::MetricValue(CAutoObject* metric) {
  Variant result;
  const auto* object = AutoCast<CAutoMetric>(metric);
  if (!object) {
    SetVariantFloat(result, 0.0f);
    return result;
  }
  auto* item = dynamic_cast<CMetricItem*>(object->GetItem());
  CDomainElement* element = nullptr;
  CWorkSpace* workspace = nullptr;
  if (!item || !Resolve(element, workspace)) return result;
  CComponent* component = element->GetComponent();
  if (!component || component->IsExternal() || !ItemMatchesWorkspace(item, workspace))
    return result;
  float value = 0.0f;
  if (!workspace->GetMetricValue(component, item, value)) value = 0.0f;
  SetVariantFloat(result, value);
  return result;
}

AutoRef CAutoComponent::DDPTable() {
  CDomainElement* element = nullptr;
  CWorkSpace* workspace = nullptr;
  if (!Resolve(element, workspace)) return nullptr;
  auto* function = dynamic_cast<CFunction*>(element->GetComponent());
  if (!function || function->IsExternal() || function->GetKind() != kComponentKindFunction)
    return nullptr;
  const unsigned decisions = function->GetDDPCount();
  std::wstring text;
  text.reserve(decisions ? 50u * decisions : 10u);
  text += mvviewer::LoadViewerString(kStringNo) + L'\t' +
          mvviewer::LoadViewerString(kStringCondition) + L'\t' +
          mvviewer::LoadViewerString(kStringTested) + L"\r\n";
  std::vector<std::wstring> conditions;
  const bool built = BuildConditionTexts(function, conditions) != 0;
  for (unsigned i = 1; i <= decisions; ++i) {
    text += std::to_wstring(i);
    text += L'\t';
    if (built && i <= conditions.size()) text += conditions[i - 1];
    text += L'\t';
    if (function->IsDDPCovered(i)) text += L'X';
    text += L"\r\n";
  }
  return std::make_unique<CAutoTable>(env_, std::move(text));
}

AutoRef CAutoComponent::RelatedComponents(int workspaceKind, bool second, const Variant& sort,
                                          const Variant& item) {
  CDomainElement* element = nullptr;
  CWorkSpace* workspace = nullptr;
  if (!Resolve(element, workspace) || workspace->GetKind() != workspaceKind) return nullptr;
  const CComponent* component = element->GetComponent();
  if (!component) return nullptr;
  const std::vector<CComponent*> related = DrainComponents(
      second ? component->NewLowerComponentIterator() : component->NewUpperComponentIterator());
  if (related.empty()) return nullptr;
  return AutoSortedCollection(env_, related, sort, item);
}

AutoRef CAutoComponent::CalledComponents(const Variant& sort, const Variant& item) {
  return RelatedComponents(kWorkspaceKindFunction, true, sort, item);
}

AutoRef CAutoComponent::HeirComponents(const Variant& sort, const Variant& item) {
  return RelatedComponents(kWorkspaceKindClass, true, sort, item);
}

AutoRef CAutoComponent::CallingComponents(const Variant& sort, const Variant& item) {
  return RelatedComponents(kWorkspaceKindFunction, false, sort, item);
}

AutoRef CAutoComponent::AncestorComponents(const Variant& sort, const Variant& item) {
  return RelatedComponents(kWorkspaceKindClass, false, sort, item);
}

// ---- CAutoComponentCollection

int32_t CAutoComponentCollection::Number() { return Count(elements_.size()); }

AutoRef CAutoComponentCollection::Component(int32_t index) {
  const std::ptrdiff_t place = Place(elements_, index);
  if (place < 0) return nullptr;
  auto component = std::make_unique<CAutoComponent>(env_, elements_[static_cast<size_t>(place)]);
  component->SetWorkspaceHold(hold_);
  return component;
}

std::vector<CComponent*> CAutoComponentCollection::LiveComponents() const {
  std::vector<CComponent*> out;
  out.reserve(elements_.size());
  for (CDomainElement* element : elements_)
    if (FindElementWorkspace(env_, element) && element->GetComponent())
      out.push_back(element->GetComponent());
  return out;
}

// ---- CAutoWorkSpace

int16_t CAutoWorkSpace::Kind() { return 0; }

AutoRef CAutoWorkSpace::Components(const Variant& sort, const Variant& item) {
  if (!env_.IsLiveWorkspace(workspace_)) return nullptr;
  return AutoSortedCollection(env_, DrainComponents(workspace_->NewComponentIterator()), sort,
                              item);
}

void CAutoWorkSpace::AddComponents(CAutoObject* components) {
  if (!env_.IsLiveWorkspace(workspace_)) return;
  std::vector<CComponent*> added;
  if (const auto* collection = AutoCast<CAutoComponentCollection>(components)) {
    added = collection->LiveComponents();
  } else if (auto* component = AutoCast<CAutoComponent>(components)) {
    CDomainElement* element = component->GetElement();
    if (FindElementWorkspace(env_, element) && element->GetComponent())
      added.push_back(element->GetComponent());
  }
  auto* document = dynamic_cast<mvviews::CDomainDocument*>(FindWorkspaceDocument(env_, workspace_));
  if (added.empty() || !document) return;
  std::vector<CComponent*> list = DrainComponents(workspace_->NewComponentIterator());
  const std::size_t before = list.size();
  for (CComponent* component : added)
    if (component->GetKind() == workspace_->GetKind() &&
        !workspace_->ContainsComponent(component) &&
        std::find(list.begin() + static_cast<std::ptrdiff_t>(before), list.end(), component) ==
            list.end())
      list.push_back(component);
  if (list.size() == before) return;
  env_.PushUndo(mvshell::Narrow(mvviewer::LoadViewerString(mvviews::kStringUndoEditWorkspace)),
                document);
  document->SetComponents(list);
}

bool CAutoWorkSpace::SaveToFile(const std::wstring& path) {
  if (!env_.IsLiveWorkspace(workspace_) || path.empty()) return false;
  mvshell::CMrvDocument* document = FindWorkspaceDocument(env_, workspace_);
  if (!document) return false;
  const std::string file = mvshell::Narrow(path);
  // A path that cannot be written is refused before the document tries; the probe leaves an
  // existing file as it is, and one it made goes again when the save fails.
  std::error_code error;
  const bool existed = std::filesystem::exists(file, error);
  if (!std::ofstream(file, std::ios::app)) return false;
  if (!document->OnSaveDocument(file)) {
    if (!existed) std::filesystem::remove(file, error);
    return false;
  }
  document->SetPathName(file);
  env_.App().AddToRecentFileList(file);
  return true;
}

// ---- text collections

int32_t CAutoTextCollection::Number() { return Count(texts_.size()); }

std::wstring CAutoTextCollection::Text(int32_t index) {
  const std::ptrdiff_t place = Place(texts_, index);
  return place < 0 ? std::wstring() : texts_[static_cast<size_t>(place)];
}

}  // namespace mvauto
