// The operations that change or walk a workspace's tree, and the set operations.
#include <algorithm>
#include <map>
#include <new>

#include "mvviewer/request.h"
#include "mvviewer/sourcefiles.h"
#include "mvviewer/workspace.h"

namespace {

std::vector<CDomainElement*> ChildrenOf(const CDomainElement* element) {
  std::unique_ptr<CIterator<CDomainElement*>> it(element->NewChildIterator());
  return DrainIterator(*it);
}

std::vector<CElementLink*> LinksOf(CIterator<CElementLink*>* raw) {
  std::unique_ptr<CIterator<CElementLink*>> it(raw);
  return DrainIterator(*it);
}

std::vector<CComponentRelation*> RelationsOf(CIterator<CComponentRelation*>* raw) {
  std::unique_ptr<CIterator<CComponentRelation*>> it(raw);
  return DrainIterator(*it);
}

}  // namespace

CDomainElement* CWorkSpace::AddComponent(CComponent* component) {
  try {
    AttachComponent(component);
    auto owned = std::make_unique<CDomainElement>(this);
    owned->SetComponent(component);
    owned->SetNumber(component->GetNumber());
    topElements_.push_back(owned.get());
    CDomainElement* added = owned.release();
    // Links made on groups by this call, one per group and direction.
    std::map<CDomainElement*, CElementLink*> fromGroups;
    std::map<CDomainElement*, CElementLink*> toGroups;
    auto linkGroups = [&](CComponent* other, CComponentRelation* relation, bool incoming) {
      auto& made = incoming ? fromGroups : toGroups;
      for (CDomainElement* group : groups_) {
        if (!group->ContainsComponent(other)) continue;
        CElementLink*& link = made[group];
        if (link) {
          link->AddRelation(relation);
          continue;
        }
        // The same kind as the members' own links; the number is one of the group links'.
        link = incoming ? NewLink(group, added, false, relation)
                        : NewLink(added, group, false, relation);
        link->SetNumber(nextLink_++);
      }
    };
    for (CComponentRelation* relation : RelationsOf(component->NewIncomingRelationIterator())) {
      CComponent* other = relation->GetUpper();
      CDomainElement* source = ElementOfComponent(other);
      if (!source) continue;
      NewLink(source, added, false, relation);
      if (source->GetParent()) linkGroups(other, relation, true);
    }
    for (CComponentRelation* relation : RelationsOf(component->NewOutgoingRelationIterator())) {
      CComponent* other = relation->GetLower();
      // A relation to itself was linked as an incoming one.
      if (other == component) continue;
      CDomainElement* target = ElementOfComponent(other);
      if (!target) continue;
      NewLink(added, target, false, relation);
      if (target->GetParent()) linkGroups(other, relation, false);
    }
    return added;
  } catch (const std::bad_alloc&) {
    AddMessage(CErrorRecord(CErrorRecord::kError, kEdomMemoryOperation, L""));
    throw;
  }
}

int CWorkSpace::AddComponents(CIterator<CComponent*>& components) {
  for (CComponent* component : DrainIterator(components)) AddComponent(component);
  return 0;
}

void CWorkSpace::RemoveComponent(CComponent* component) {
  CDomainElement* element = ElementOfComponent(component);
  if (!ContainsComponent(component) || !element) {
    AddWarning(kWdomNotInWorkspace);
    return;
  }
  if (element->GetParent()) {
    AddWarning(kWdomInGroup);
    return;
  }
  if (!IsTopElement(element)) {
    AddWarning(kWdomDeleteNotRoot);
    return;
  }
  RemoveFirstInList(components_, component);
  RemoveFirstInList(topElements_, element);
  UnlinkDomain(component);
  Changed();
  delete element;
}

int CWorkSpace::RemoveComponents(CIterator<CComponent*>& components) {
  for (CComponent* component : DrainIterator(components)) RemoveComponent(component);
  return 0;
}

CDomainElement* CWorkSpace::Group(CIterator<CDomainElement*>& elements) {
  RemoveAllMessages();
  CDomainElement* group = nullptr;
  try {
    const std::vector<CDomainElement*> members = DrainIterator(elements);
    if (members.empty()) throw CMrvException(kEdomNothingToGroup);
    group = new CDomainElement(this);
    topElements_.push_back(group);
    groups_.push_back(group);
    group->SetNumber(nextElement_++);
    Changed();
    // One aggregated link per outside element and direction for the whole operation.
    std::map<CDomainElement*, CElementLink*> incoming;
    std::map<CDomainElement*, CElementLink*> outgoing;
    auto aggregate = [&](CElementLink* link, CDomainElement* other, bool in) {
      if (IsInList(members, other)) return;
      CElementLink*& on = (in ? incoming : outgoing)[other];
      if (!on) {
        on = in ? NewLink(other, group, true, nullptr) : NewLink(group, other, true, nullptr);
        on->SetNumber(nextLink_++);
      }
      for (CComponentRelation* relation : RelationsOf(link->NewRelationIterator())) {
        on->AddRelation(relation);
      }
    };
    int counted = 0;
    for (CDomainElement* member : members) {
      if (!IsTopElement(member)) {
        AddWarning(kWdomGroupNotRoot);
        continue;
      }
      ++counted;
      DetachTopElement(member);
      group->AddChild(member);
      for (CElementLink* link : LinksOf(member->NewIncomingLinkIterator())) {
        aggregate(link, link->GetSource(), true);
      }
      for (CElementLink* link : LinksOf(member->NewOutgoingLinkIterator())) {
        aggregate(link, link->GetTarget(), false);
      }
    }
    if (counted == 0) throw CMrvException(kEdomGroupEmpty);
    return group;
  } catch (const CMrvException& error) {
    AddMessage(error.GetRecord());
    if (group) Ungroup(group);
    throw;
  } catch (const std::bad_alloc&) {
    AddMessage(CErrorRecord(CErrorRecord::kError, kEdomMemoryOperation, L""));
    if (group) Ungroup(group);
    throw;
  }
}

CDomainElement* CWorkSpace::GroupOver(const ElementList& elements, const std::wstring& name) {
  if (elements.empty()) return nullptr;
  CVectorIterator<CDomainElement*> it(elements);
  CDomainElement* group = Group(it);
  group->SetName(name);
  return group;
}

CDomainElement* CWorkSpace::GroupBySourceFile(CViewerSourceFile* file, const std::wstring& name) {
  ElementList chosen;
  for (CDomainElement* top : topElements_) {
    if (!IsGroup(top) && top->GetComponent() && top->GetComponent()->GetSourceFile() == file) {
      chosen.push_back(top);
    }
  }
  return GroupOver(chosen, name);
}

CDomainElement* CWorkSpace::GroupByClass(CClass* owner, const std::wstring& name) {
  ElementList chosen;
  for (CDomainElement* top : topElements_) {
    const auto* function = dynamic_cast<const CFunction*>(top->GetComponent());
    if (!IsGroup(top) && function && function->GetOwnerClass() == owner) chosen.push_back(top);
  }
  return GroupOver(chosen, name);
}

void CWorkSpace::Ungroup(CDomainElement* group) {
  RemoveFirstInList(groups_, group);
  RemoveFirstInList(topElements_, group);
  for (CDomainElement* child : ChildrenOf(group)) topElements_.push_back(child);
  group->RemoveAllChildren();
  Changed();
  delete group;
}

void CWorkSpace::InsertGroup(CDomainElement* group) {
  const std::vector<CDomainElement*> children = ChildrenOf(group);
  if (children.empty()) return;
  groups_.push_back(group);
  topElements_.push_back(group);
  for (CDomainElement* child : children) {
    RemoveFirstInList(topElements_, child);
    child->SetParent(group);
  }
  Changed();
}

void CWorkSpace::UngroupAll() {
  const ElementList groups = groups_;
  for (CDomainElement* group : groups) Ungroup(group);
}

int CWorkSpace::InsertGroups(CIterator<CDomainElement*>& groups) {
  for (CDomainElement* group : DrainIterator(groups)) InsertGroup(group);
  return 0;
}

void CWorkSpace::DeleteElement(CDomainElement* element) {
  if (!IsTopElement(element)) return;
  RemoveFirstInList(topElements_, element);
  std::vector<CComponent*> below;
  element->CollectComponents(below);
  for (CComponent* component : below) {
    RemoveFirstInList(components_, component);
    UnlinkDomain(component);
  }
  ElementList subtree;
  element->CollectSubtree(subtree);
  for (CDomainElement* e : subtree) RemoveFirstInList(groups_, e);
  // Parents first: each frees its children before they go.
  for (CDomainElement* e : subtree) delete e;
  Changed();
}

int CWorkSpace::DeleteElements(CIterator<CDomainElement*>& elements) {
  for (CDomainElement* element : DrainIterator(elements)) DeleteElement(element);
  return 0;
}

void CWorkSpace::InsertElement(CDomainElement* element) {
  topElements_.push_back(element);
  std::vector<CComponent*> below;
  element->CollectComponents(below);
  for (CComponent* component : below) {
    components_.push_back(component);
    LinkDomain(component);
  }
  Changed();
}

int CWorkSpace::InsertElements(CIterator<CDomainElement*>& elements) {
  for (CDomainElement* element : DrainIterator(elements)) InsertElement(element);
  return 0;
}

void CWorkSpace::DiscardTree(CDomainElement* element) {
  if (IsGroup(element)) {
    DetachGroup(element);
    for (CDomainElement* child : ChildrenOf(element)) DiscardTree(child);
  } else if (element->GetComponent()) {
    delete element;
  }
}

int CWorkSpace::DiscardTrees(CIterator<CDomainElement*>& elements) {
  for (CDomainElement* element : DrainIterator(elements)) DiscardTree(element);
  return 0;
}

// ---- walks

CIterator<CDomainElement*>* CWorkSpace::NewReachableIterator(CDomainElement* root) {
  RemoveAllMessages();
  const std::wstring detail = root ? L" (" + root->GetName() + L")" : L"";
  if (!root || !IsTopElement(root)) {
    AddWarning(kWdomNotRoot, detail);
    return nullptr;
  }
  ElementList reached{root};
  CollectReachable(root, reached);
  if (reached.size() == 1) AddWarning(kWdomTreeEmpty, detail);
  return new CVectorIterator<CDomainElement*>(std::move(reached));
}

void CWorkSpace::CollectReachable(CDomainElement* element, ElementList& out) {
  for (CElementLink* link : LinksOf(element->NewOutgoingLinkIterator())) {
    CDomainElement* target = link->GetTarget();
    if (IsTopElement(target) && !IsInList(out, target)) {
      out.push_back(target);
      CollectReachable(target, out);
    }
  }
}

CIterator<CDomainElement*>* CWorkSpace::NewCallerTreeIterator(CDomainElement* root, int depth,
                                                              bool use) {
  if (!root || !IsTopElement(root)) return nullptr;
  ElementList tree{root};
  CollectCallers(1, depth, root, tree, use);
  return new CVectorIterator<CDomainElement*>(std::move(tree));
}

CIterator<CDomainElement*>* CWorkSpace::NewCalleeTreeIterator(CDomainElement* root, int depth,
                                                              bool use) {
  if (!root || !IsTopElement(root)) return nullptr;
  ElementList tree{root};
  CollectCallees(1, depth, root, tree, use);
  return new CVectorIterator<CDomainElement*>(std::move(tree));
}

void CWorkSpace::CollectCallers(int depth, int maxDepth, CDomainElement* element, ElementList& out,
                                bool use) {
  if (maxDepth != 0 && depth > maxDepth) return;
  for (CElementLink* link : LinksOf(element->NewIncomingLinkIterator())) {
    CDomainElement* source = link->GetSource();
    if (link->IsUse() != use || !IsTopElement(source) || IsInList(out, source)) continue;
    out.push_back(source);
    CollectCallers(depth + 1, maxDepth, source, out, use);
  }
}

void CWorkSpace::CollectCallees(int depth, int maxDepth, CDomainElement* element, ElementList& out,
                                bool use) {
  if (maxDepth != 0 && depth > maxDepth) return;
  for (CElementLink* link : LinksOf(element->NewOutgoingLinkIterator())) {
    CDomainElement* target = link->GetTarget();
    if (link->IsUse() != use || !IsTopElement(target) || IsInList(out, target)) continue;
    out.push_back(target);
    CollectCallees(depth + 1, maxDepth, target, out, use);
  }
}

CIterator<CDomainElement*>* CWorkSpace::NewBackLinkElementIterator() const {
  ElementList back;
  for (CDomainElement* top : topElements_) {
    for (CElementLink* link : LinksOf(top->NewIncomingLinkIterator())) {
      if (link->GetSource() && link->GetSource()->GetLevel() >= top->GetLevel()) {
        back.push_back(top);
        break;
      }
    }
  }
  return new CVectorIterator<CDomainElement*>(std::move(back));
}

// ---- set operations

CWorkSpace::ComponentList CWorkSpace::UnionList(const ComponentList& list) const {
  if (components_.empty()) return list;
  ComponentList out = components_;
  for (CComponent* c : list) {
    if (!IsInList(components_, c)) out.push_back(c);
  }
  return out;
}

CWorkSpace::ComponentList CWorkSpace::IntersectionList(const ComponentList& list) const {
  ComponentList out;
  for (CComponent* c : components_) {
    if (IsInList(list, c)) out.push_back(c);
  }
  return out;
}

CWorkSpace::ComponentList CWorkSpace::DifferenceList(const ComponentList& list) const {
  if (components_.empty()) return list;
  ComponentList out;
  for (CComponent* c : list) {
    if (!IsInList(components_, c)) out.push_back(c);
  }
  return out;
}

CIterator<CComponent*>* CWorkSpace::Union(const CWorkSpace& other) {
  RemoveAllMessages();
  if (IsEmpty() && other.IsEmpty()) {
    AddWarning(kWdomUnionBothEmpty);
    return nullptr;
  }
  if (other.IsEmpty()) {
    AddWarning(kWdomUnionSecondEmpty);
    return NewComponentIterator();
  }
  if (IsEmpty()) {
    AddWarning(kWdomUnionFirstEmpty);
    return other.NewComponentIterator();
  }
  ComponentList all = components_;
  for (CComponent* c : other.components_) {
    if (!IsInList(all, c)) all.push_back(c);
  }
  return new CVectorIterator<CComponent*>(std::move(all));
}

CIterator<CComponent*>* CWorkSpace::Intersection(const CWorkSpace& other) {
  RemoveAllMessages();
  if (IsEmpty() || other.IsEmpty()) {
    AddWarning(kWdomIntersectionEmptyOperand);
    return nullptr;
  }
  ComponentList common;
  for (CComponent* c : components_) {
    if (other.ContainsComponent(c)) common.push_back(c);
  }
  if (common.empty()) {
    AddWarning(kWdomIntersectionEmpty);
    return nullptr;
  }
  return new CVectorIterator<CComponent*>(std::move(common));
}

CIterator<CComponent*>* CWorkSpace::Difference(const CWorkSpace& other) {
  RemoveAllMessages();
  if (IsEmpty() && other.IsEmpty()) {
    AddWarning(kWdomDifferenceBothEmpty);
    return nullptr;
  }
  if (other.IsEmpty()) {
    AddWarning(kWdomDifferenceSecondEmpty);
    return NewComponentIterator();
  }
  if (IsEmpty()) {
    AddWarning(kWdomDifferenceFirstEmpty);
    return nullptr;
  }
  ComponentList rest = other.DifferenceList(components_);
  if (rest.empty()) {
    AddWarning(kWdomDifferenceEmpty);
    return nullptr;
  }
  return new CVectorIterator<CComponent*>(std::move(rest));
}

bool CWorkSpace::SetComponents(const ComponentList& list) {
  RemoveAllMessages();
  bool changed = false;
  const ComponentList current = components_;
  for (CComponent* c : current) {
    if (IsInList(list, c)) continue;
    const std::size_t before = components_.size();
    RemoveComponent(c);
    changed = changed || components_.size() != before;
  }
  for (CComponent* c : list) {
    if (ContainsComponent(c)) continue;
    AddComponent(c);
    changed = true;
  }
  return changed;
}

// ---- rebinding

int CWorkSpace::Rebind(CWorkspaceProject* project) {
  RemoveAllMessages();
  ComponentList found;
  for (CComponent* c : components_) {
    CComponent* other = kind_ == kWorkspaceKindClass ? project->FindClass(c->GetName())
                                                     : project->FindFunction(c->GetName());
    if (other) found.push_back(other);
  }
  CVectorIterator<CComponent*> over(found);
  CWorkSpace rebuilt(project, &over, kind_);
  for (const CDomainElement* group : groups_) {
    ElementList members;
    for (const CDomainElement* child : ChildrenOf(group)) {
      CViewerSourceFile* file = child->GetSourceFile();
      CDomainElement* match =
          rebuilt.FindElementByName(child->GetName(), file ? file->GetName() : L"");
      if (match && !IsInList(members, match)) members.push_back(match);
    }
    if (members.empty()) continue;
    try {
      rebuilt.GroupOver(members, group->GetName());
    } catch (const CMrvException&) {
      // Nothing of that group could be grouped again: it is dropped.
    }
  }
  for (CComponent* c : components_) UnlinkDomain(c);
  components_.clear();
  UngroupAll();
  DeleteAllInList(topElements_);
  messages_.clear();
  // Take the rebuilt tree over and leave the temporary workspace empty.
  for (CComponent* c : rebuilt.components_) {
    rebuilt.UnlinkDomain(c);
    components_.push_back(c);
    LinkDomain(c);
  }
  rebuilt.components_.clear();
  topElements_ = std::move(rebuilt.topElements_);
  rebuilt.topElements_.clear();
  groups_ = std::move(rebuilt.groups_);
  rebuilt.groups_.clear();
  for (const CDomainElement* top : topElements_) {
    ElementList subtree;
    top->CollectSubtree(subtree);
    for (CDomainElement* e : subtree) e->SetOwner(this);
  }
  Changed();
  auto* request = dynamic_cast<CFunctionRequest*>(request_.get());
  if (kind_ == kWorkspaceKindFunction && request) {
    std::vector<std::wstring> names;
    std::unique_ptr<CIterator<CViewerSourceFile*>> files(request->NewFileIterator());
    while (files->HasNext()) names.push_back(files->Next()->GetName());
    if (!names.empty()) {
      request->RemoveAllFiles();
      for (const std::wstring& name : names) {
        if (CViewerSourceFile* file = project->FindSourceFile(name)) request->AddFile(file);
      }
    }
  }
  return 1;
}
