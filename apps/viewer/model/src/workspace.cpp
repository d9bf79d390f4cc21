/*
 * Builds a workspace from components and keeps its elements, groups, messages and metric domain
 * together. The constructor creates the domain, then Fill links each component to it, wraps it in
 * an element and joins related elements. The attach and detach methods edit the lists and report
 * through Changed, which invalidates the domain once until GetMetricValue resets the counter.
 * Metric values come from the call graph source, the domain or the project's control graph
 * computation, while categories and ranks build on the domain alone.
 */
#include "mvviewer/workspace.h"

#include <algorithm>
#include <ctime>
#include <cwchar>
#include <new>

#include "mvdata/component.h"
#include "mvdata/metricbase.h"
#include "mvviewer/request.h"
#include "mvviewer/sourcefiles.h"

namespace {

// The weekday and month names follow the C locale of the process.
std::wstring CreationDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  wchar_t text[128] = {};
  std::wcsftime(text, std::size(text), L"%A,%B %d, %Y", &local);
  return text;
}

}  // namespace

CWorkspaceDomain::~CWorkspaceDomain() = default;

// The order matters: SetProject reads kind_ to choose the numbering, and Fill needs the domain,
// because LinkDomain silently does nothing without one.
CWorkSpace::CWorkSpace(CWorkspaceProject* project, CIterator<CComponent*>* components, int kind)
    : CNamedObject(L"UNTITLED"), kind_(kind) {
  SetProject(project);
  date_ = CreationDate();
  CreateDomain(project);
  Fill(components);
}

// Fill returns at once for null components, so this gives a workspace with a domain but no
// elements.
CWorkSpace::CWorkSpace(CWorkspaceProject* project, int kind) : CWorkSpace(project, nullptr, kind) {}

CWorkSpace::~CWorkSpace() {
  name_.clear();
  date_.clear();
  request_.reset();
  // Must run while domain_ still exists. The components themselves are not deleted here, unlike
  // the top elements below.
  for (CComponent* component : components_) UnlinkDomain(component);
  components_.clear();
  UngroupAll();
  DeleteAllInList(topElements_);
  messages_.clear();
  // Clears the address of this workspace that CreateDomain stored in the domain.
  if (domain_) domain_->SetUserData(0);
}

// Null falls back to the workspace's own project. Without either, no domain is made, which is why
// the other methods test domain_ first.
void CWorkSpace::CreateDomain(CWorkspaceProject* project) {
  if (!project) project = project_;
  if (!project) return;
  domain_ = std::make_unique<CWorkspaceDomain>();
  domain_->SetUserData(reinterpret_cast<std::uintptr_t>(this));
  // GetMetricValue and the category lookups use this project. SetProject alone does not change it.
  domainProject_ = project;
}

// Works in two passes: all elements are made first, then the links, because a relation may lead to
// a component that comes later in the iterator. The iterator stays the caller's.
void CWorkSpace::Fill(CIterator<CComponent*>* components) {
  if (!components) return;
  try {
    std::vector<std::pair<CComponent*, CDomainElement*>> made;
    try {
      // Starts from the first component even if the caller has already advanced the iterator.
      components->Reset();
      while (components->HasNext()) {
        CComponent* component = components->Next();
        components_.push_back(component);
        LinkDomain(component);
        // Held by the unique_ptr until release() below; from then on topElements_ is the list
        // through which the destructor deletes it.
        auto element = std::make_unique<CDomainElement>(this);
        element->SetComponent(component);
        element->SetNumber(component->GetNumber());
        topElements_.push_back(element.get());
        made.emplace_back(component, element.release());
      }
      // One change for the whole fill, however many components were added.
      Changed();
      // Knows only the components of this fill. A relation that leads to any other component gives
      // null and gets no link.
      auto elementOf = [&made](const CComponent* c) -> CDomainElement* {
        for (const auto& [component, element] : made) {
          if (component == c) return element;
        }
        return nullptr;
      };
      // Follows outgoing relations only, so a relation between two elements is not linked again
      // from its lower end.
      for (const auto& [component, element] : made) {
        std::unique_ptr<CIterator<CComponentRelation*>> it(
            component->NewOutgoingRelationIterator());
        while (it->HasNext()) {
          CComponentRelation* relation = it->Next();
          if (CDomainElement* other = elementOf(relation->GetLower())) {
            NewLink(element, other, false, relation);
          }
        }
      }
    } catch (const std::bad_alloc&) {
      // Rethrown so that the outer handler adds its own record: running out of memory leaves two
      // messages before the exception reaches the caller.
      AddMessage(CErrorRecord(CErrorRecord::kError, kEdomMemoryCreating, L""));
      throw;
    }
  } catch (const std::bad_alloc&) {
    AddMessage(CErrorRecord(CErrorRecord::kError, kEdomMemoryBuilding, L""));
    throw;
  }
}

// The workspace kind decides first: function workspaces get call links whatever the relation.
// Otherwise a use link needs a use relation and no grouping; all the rest, a null relation
// included, becomes an inheritance link.
CElementLink* CWorkSpace::NewLink(CDomainElement* source, CDomainElement* target, bool grouping,
                                  const CComponentRelation* relation) const {
  CElementLink* link;
  if (kind_ == kWorkspaceKindFunction) {
    link = new CCallLink(source, target);
  } else if (!grouping && relation && relation->IsUse()) {
    link = new CUseLink(source, target);
  } else {
    link = new CInheritanceLink(source, target);
  }
  // Without a relation the link gets no number here.
  if (relation) {
    link->SetNumber(relation->GetNumber());
    link->AddRelation(const_cast<CComponentRelation*>(relation));
  }
  return link;
}

void CWorkSpace::LinkDomain(CComponent* component) {
  CMvComponent* mv = component->GetMvComponent();
  // The presence test keeps a component that is attached twice from being linked twice.
  if (domain_ && mv && !domain_->ComponentPresent(mv)) domain_->LinkComponent(mv);
}

void CWorkSpace::UnlinkDomain(CComponent* component) {
  CMvComponent* mv = component->GetMvComponent();
  if (domain_ && mv && domain_->ComponentPresent(mv)) domain_->UnlinkComponent(mv);
}

void CWorkSpace::Changed() {
  // Three attachments in a row raise the counter from 0 to 3 but invalidate the domain once. It is
  // invalidated again only after GetMetricValue has set the counter back to 0.
  if (changes_++ == 0 && domain_) domain_->Invalidate();
}

void CWorkSpace::SetProject(CWorkspaceProject* project) {
  project_ = project;
  NextElementNumbers();
}

// Numbering continues after the project's own: with 40 classes the next element gets 41. Without a
// project the numbers stay as they were, so SetProject(nullptr) does not reset them.
void CWorkSpace::NextElementNumbers() {
  if (!project_) return;
  if (kind_ == kWorkspaceKindClass) {
    nextElement_ = project_->GetClassCount() + 1;
    nextLink_ = project_->GetClassRelationCount() + 1;
  } else {
    nextElement_ = project_->GetFunctionCount() + 1;
    nextLink_ = project_->GetCallRelationCount() + 1;
  }
}

void CWorkSpace::SetRequest(std::unique_ptr<CRequest> request) { request_ = std::move(request); }

// ---- lists and lookups

CIterator<CComponent*>* CWorkSpace::SelectElements(CRequest* request) {
  // Requests of another type, such as a test request, give null.
  auto* components = dynamic_cast<CComponentRequest*>(request);
  if (!components) return nullptr;
  std::unique_ptr<ElementList> leaves = GetLeafElementList();
  // A workspace without leaves hands over an empty list, so the caller then gets an empty iterator
  // and not null.
  CVectorIterator<CDomainElement*> it(leaves ? std::move(*leaves) : ElementList{});
  return components->NewSelectionIterator(it);
}

CIterator<CComponent*>* CWorkSpace::NewComponentIterator() const {
  return new CVectorIterator<CComponent*>(components_);
}

bool CWorkSpace::ContainsComponent(const CComponent* component) const {
  return IsInList(components_, component);
}

CIterator<CDomainElement*>* CWorkSpace::NewTopElementIterator() const {
  return new CVectorIterator<CDomainElement*>(topElements_);
}

bool CWorkSpace::IsTopElement(const CDomainElement* element) const {
  return IsInList(topElements_, element);
}

CIterator<CDomainElement*>* CWorkSpace::NewGroupIterator() const {
  return new CVectorIterator<CDomainElement*>(groups_);
}

bool CWorkSpace::IsGroup(const CDomainElement* element) const { return IsInList(groups_, element); }

// The tree is collected at the call; elements attached afterwards do not appear in the iterator.
CIterator<CDomainElement*>* CWorkSpace::NewElementTreeIterator() const {
  ElementList tree;
  for (const CDomainElement* top : topElements_) top->CollectSubtree(tree);
  return new CVectorIterator<CDomainElement*>(std::move(tree));
}

// Looks at the top elements first, then one level into each group. Deeper levels need no recursion
// as long as nested groups are in groups_ themselves.
CDomainElement* CWorkSpace::ElementOfComponent(const CComponent* component) const {
  for (CDomainElement* top : topElements_) {
    if (top->GetComponent() == component) return top;
  }
  for (const CDomainElement* group : groups_) {
    std::unique_ptr<CIterator<CDomainElement*>> children(group->NewChildIterator());
    while (children->HasNext()) {
      CDomainElement* child = children->Next();
      if (!IsGroup(child) && child->GetComponent() == component) return child;
    }
  }
  return nullptr;
}

// Top elements are tried first, and only they are checked against the file. Groups and their
// children match by name alone; a group comes before its own children.
CDomainElement* CWorkSpace::FindElementByName(const std::wstring& name,
                                              const std::wstring& file) const {
  for (CDomainElement* top : topElements_) {
    if (top->GetName() != name) continue;
    if (!file.empty()) {
      CViewerSourceFile* source =
          top->GetComponent() ? top->GetComponent()->GetSourceFile() : nullptr;
      // An element without a source file cannot satisfy a file name, so the search goes on.
      if (!source || source->GetName() != file) continue;
    }
    return top;
  }
  for (CDomainElement* group : groups_) {
    if (group->GetName() == name) return group;
    std::unique_ptr<CIterator<CDomainElement*>> children(group->NewChildIterator());
    while (children->HasNext()) {
      CDomainElement* child = children->Next();
      if (child->GetName() == name) return child;
    }
  }
  return nullptr;
}

// Collects the elements that carry a component: top elements first, then the children group by
// group. Returns null instead of an empty list, so callers must test the pointer.
std::unique_ptr<CWorkSpace::ElementList> CWorkSpace::GetLeafElementList() const {
  auto leaves = std::make_unique<ElementList>();
  for (CDomainElement* top : topElements_) {
    if (top->GetComponent()) leaves->push_back(top);
  }
  for (const CDomainElement* group : groups_) {
    std::unique_ptr<CIterator<CDomainElement*>> children(group->NewChildIterator());
    while (children->HasNext()) {
      CDomainElement* child = children->Next();
      // A nested group is skipped here; its children are collected when the outer loop reaches it
      // in groups_.
      if (!IsGroup(child) && child->GetComponent()) leaves->push_back(child);
    }
  }
  if (leaves->empty()) return nullptr;
  return leaves;
}

CIterator<CDomainElement*>* CWorkSpace::NewSortedElementIterator(int key) {
  // The key is not passed to the cursor, so it has to be set before the cursor is created.
  SetElementSortKey(key);
  return new CSortedListCursor<CDomainElement>(topElements_);
}

// Returns null when there are no top elements or no leaves, whereas NewSortedElementIterator gives
// a cursor even for an empty list.
CIterator<CDomainElement*>* CWorkSpace::NewSortedLeafIterator(int key, int /*value*/) {
  if (topElements_.empty()) return nullptr;
  SetElementSortKey(key);
  std::unique_ptr<ElementList> leaves = GetLeafElementList();
  if (!leaves) return nullptr;
  return new CSortedListCursor<CDomainElement>(*leaves);
}

int CWorkSpace::GetExternalComponentCount() const {
  return static_cast<int>(std::count_if(components_.begin(), components_.end(),
                                        [](const CComponent* c) { return c->IsExternal(); }));
}

CIterator<CComponent*>* CWorkSpace::NewExternalComponentIterator() const {
  ComponentList external;
  for (CComponent* c : components_) {
    if (c->IsExternal()) external.push_back(c);
  }
  return new CVectorIterator<CComponent*>(std::move(external));
}

// The iterator holds pointers into messages_, so it may be used only while those records stay in
// place.
CIterator<const CErrorRecord*>* CWorkSpace::NewMessageIterator() const {
  std::vector<const CErrorRecord*> records;
  for (const CErrorRecord& record : messages_) records.push_back(&record);
  return new CVectorIterator<const CErrorRecord*>(std::move(records));
}

void CWorkSpace::AddWarning(int code, std::wstring detail) {
  messages_.emplace_back(CErrorRecord::kWarning, code, std::move(detail));
}

// ---- list operations, each one change

void CWorkSpace::AttachComponent(CComponent* component) {
  components_.push_back(component);
  LinkDomain(component);
  Changed();
}

// Only the list entry and the domain link go; the component itself is not deleted.
void CWorkSpace::DetachComponent(CComponent* component) {
  RemoveFirstInList(components_, component);
  UnlinkDomain(component);
  Changed();
}

void CWorkSpace::DetachAllComponents() {
  // Unlinks before clearing, because the list is what tells which components to unlink.
  for (CComponent* component : components_) UnlinkDomain(component);
  components_.clear();
  Changed();
}

void CWorkSpace::AttachTopElement(CDomainElement* element) {
  topElements_.push_back(element);
  Changed();
}

// The element is not deleted. Once out of the list, the destructor's pass over topElements_ no
// longer reaches it.
void CWorkSpace::DetachTopElement(CDomainElement* element) {
  RemoveFirstInList(topElements_, element);
  Changed();
}

// Empties the list without deleting the elements, in contrast to the destructor.
void CWorkSpace::DetachAllTopElements() {
  topElements_.clear();
  Changed();
}

void CWorkSpace::AttachGroup(CDomainElement* group) {
  groups_.push_back(group);
  Changed();
}

void CWorkSpace::DetachGroup(CDomainElement* group) {
  RemoveFirstInList(groups_, group);
  Changed();
}

void CWorkSpace::DetachAllGroups() {
  groups_.clear();
  Changed();
}

// ---- values

bool CWorkSpace::GetMetricValue(CComponent* component, CMetricItem* metric, float& out) {
  // Each return of false leaves the undefined value in out. Sources are tried in order: the call
  // graph for its family, then the domain, then the control graph.
  out = CMvMetricBase::m_fUndefinedValue;
  if (!component || component->IsExternal()) return false;
  // From here on the next change invalidates the domain again. This happens even when metric is
  // null, but not for a null or external component.
  changes_ = 0;
  if (!metric) return false;
  CMvComponent* mv = component->GetMvComponent();
  if (!mv) return false;
  const int index = metric->GetIndex();
  // Call graph values are computed anew at each request and not stored here.
  if (metric->GetFamily() == kFamilyCallGraph) {
    CMetricValueTable table;
    if (!callGraphSource_ || !callGraphSource_->ComputeCallGraphMetrics(*this, *component, table))
      return false;
    out = table.Get(index);
    return true;
  }
  if (domain_ && domain_->MetricValuePresent(mv, metric->GetMetric(), &out)) return true;
  // The lookup above received the address of out, so the undefined value is set again before the
  // later returns.
  out = CMvMetricBase::m_fUndefinedValue;
  // PATH too: left out, it would stay undefined until another graph value was asked for.
  const bool controlGraph = metric->GetFamily() == kFamilyControlGraph;
  if (!(controlGraph || index == kBuiltinIB) || !domainProject_) return false;
  // The control graph gives the whole set at once: IB first, then the model's order.
  std::vector<CMetricItem*> items;
  // indexes and items run in parallel, with IB in first place. Until ib is inserted below, items
  // is one entry short.
  std::vector<int> indexes{kBuiltinIB};
  CMetricItem* ib = nullptr;
  if (CViewerQualityModel* model = domainProject_->GetQualityModel()) {
    ib = model->FindMetricByIndex(kBuiltinIB);
    std::unique_ptr<CIterator<CMetricItem*>> it(model->NewMetricIterator(kScopeBitFunction));
    while (it && it->HasNext()) {
      CMetricItem* item = it->Next();
      if (item->GetFamily() == kFamilyControlGraph) {
        items.push_back(item);
        indexes.push_back(item->GetIndex());
      }
    }
  }
  // Lines the two lists up again. If the model has indexes 5 and 9, they now read IB, 5, 9 on both
  // sides. ib may be null, which the storing loop tests.
  items.insert(items.begin(), ib);
  // A metric that the model's function list did not supply is added at the end, so that its value
  // is computed too.
  if (std::find(indexes.begin(), indexes.end(), index) == indexes.end()) {
    items.push_back(metric);
    indexes.push_back(index);
  }
  std::vector<float> values;
  // Fewer values than indexes counts as failure, since the loop below reads one value for each
  // index.
  if (!domainProject_->ComputeGraphMetrics(component, indexes, values) ||
      values.size() < indexes.size()) {
    return false;
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (indexes[i] == index) out = values[i];
    // Values already present are kept; only missing ones are filled in from this computation.
    if (items[i] && !IsGlobalMetricValuePresent(component, items[i])) {
      SetGlobalMetricValue(component, items[i], values[i]);
    }
  }
  // The requested metric is stored in any case, even where the loop left an existing value alone.
  SetGlobalMetricValue(component, metric, out);
  return true;
}

// Finds the category in the domain, then maps it to the viewer's item through the quality model.
// Null means no category or a missing prerequisite; criterion itself must not be null once those
// tests pass.
CCategoryItem* CWorkSpace::GetCriteriaCategory(CComponent* component, CCriterionItem* criterion) {
  if (!component || component->IsExternal() || !component->GetMvComponent() || !domain_ ||
      !domainProject_ || !domainProject_->GetQualityModel()) {
    return nullptr;
  }
  CMvCriteriaCategory* category =
      domain_->GetCriteriaCategory(component->GetMvComponent(), criterion->GetCriterion());
  return category ? domainProject_->GetQualityModel()->GetCriteriaCategoryItem(category) : nullptr;
}

// Works as GetCriteriaCategory does, with the factor in place of the criterion.
CCategoryItem* CWorkSpace::GetFactorCategory(CComponent* component, CFactorItem* factor) {
  if (!component || component->IsExternal() || !component->GetMvComponent() || !domain_ ||
      !domainProject_ || !domainProject_->GetQualityModel()) {
    return nullptr;
  }
  CMvFactorCategory* category =
      domain_->GetFactorCategory(component->GetMvComponent(), factor->GetFactor());
  return category ? domainProject_->GetQualityModel()->GetFactorCategoryItem(category) : nullptr;
}

namespace {

// How many categories lie wholly above the component's: the best ranks 0.
int RankAmong(const std::vector<CCategoryItem*>& categories, const CCategoryItem* own) {
  int rank = 0;
  for (const CCategoryItem* item : categories) {
    // With ranges 0 to 10, 11 to 20 and 21 to 30, the middle one ranks 1, as only 21 lies above
    // 20. The comparison is strict, so a range that merely touches or overlaps the component's own
    // does not count.
    if (item->GetCategory()->lower > own->GetCategory()->upper) ++rank;
  }
  return rank;
}

}  // namespace

int CWorkSpace::GetCriteriaRank(CComponent* component, CCriterionItem* criterion) {
  // Tested first, because GetCriteriaCategory returns null for external components too and the two
  // results would look the same.
  if (component && component->IsExternal()) return kRankExternal;
  CCategoryItem* own = GetCriteriaCategory(component, criterion);
  return own ? RankAmong(criterion->GetCategories(), own) : kRankNoCategory;
}

int CWorkSpace::GetFactorRank(CComponent* component, CFactorItem* factor) {
  if (component && component->IsExternal()) return kRankExternal;
  CCategoryItem* own = GetFactorCategory(component, factor);
  return own ? RankAmong(factor->GetCategories(), own) : kRankNoCategory;
}

// Goes to the static store of CMvApiDomain, not to the domain of one workspace. Returns false if
// the component, its model component or the metric is missing.
bool SetGlobalMetricValue(CComponent* component, CMetricItem* metric, float value) {
  CMvComponent* mv = component ? component->GetMvComponent() : nullptr;
  return mv && metric && CMvApiDomain::SetGlobalMetricValue(mv, metric->GetMetric(), value);
}

// Stores the undefined marker as a value; it does not remove the entry.
bool SetGlobalMetricUndefined(CComponent* component, CMetricItem* metric) {
  return SetGlobalMetricValue(component, metric, CMvMetricBase::m_fUndefinedValue);
}

// A missing component or metric counts as not present.
bool IsGlobalMetricValuePresent(CComponent* component, CMetricItem* metric) {
  CMvComponent* mv = component ? component->GetMvComponent() : nullptr;
  return mv && metric && CMvApiDomain::GlobalMetricValuePresent(mv, metric->GetMetric());
}
