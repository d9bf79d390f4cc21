/*
 * Keeps the tree of parents and children and the links between elements, which are listed at both
 * of their ends. Pointers run both ways, and a destructor takes its object out of the lists that
 * name it. An element deletes its links but only detaches its children, which live on without a
 * parent. A link enters both lists in its constructor and leaves them in its destructor.
 */
#include "mvviewer/elements.h"

#include <algorithm>

CDomainElement::~CDomainElement() {
  if (parent_) RemoveFirstInList(parent_->children_, this);
  RemoveAllChildren();
  // Each link takes itself out of both its lists.
  while (!incoming_.empty()) delete incoming_.back();
  while (!outgoing_.empty()) delete outgoing_.back();
}

bool CDomainElement::IsLess(const CComparableObject* other) const {
  const auto* element = dynamic_cast<const CDomainElement*>(other);
  // Names decide the order only when the owner's sort key is 1. With any other key, or without an
  // owner, the answer is false, which a sort reads as equal when it holds both ways round.
  if (!element || !owner_ || owner_->GetElementSortKey() != 1) return false;
  const bool external = component_ && component_->IsExternal();
  const bool otherExternal = element->component_ && element->component_->IsExternal();
  // When just one of the two is external, the internal one sorts first whatever the names.
  if (external != otherExternal) return otherExternal;
  return GetName() < element->GetName();
}

std::wstring CDomainElement::GetName() const { return component_ ? component_->GetName() : name_; }

void CDomainElement::AddIncomingLink(CElementLink* link) {
  incoming_.push_back(link);
  link->target_ = this;
}

void CDomainElement::RemoveIncomingLink(CElementLink* link) { RemoveFirstInList(incoming_, link); }

CIterator<CElementLink*>* CDomainElement::NewIncomingLinkIterator() const {
  return new CVectorIterator<CElementLink*>(incoming_);
}

void CDomainElement::AddOutgoingLink(CElementLink* link) {
  outgoing_.push_back(link);
  link->source_ = this;
}

void CDomainElement::RemoveOutgoingLink(CElementLink* link) { RemoveFirstInList(outgoing_, link); }

CIterator<CElementLink*>* CDomainElement::NewOutgoingLinkIterator() const {
  return new CVectorIterator<CElementLink*>(outgoing_);
}

void CDomainElement::AddChild(CDomainElement* child) {
  children_.push_back(child);
  child->SetParent(this);
}

void CDomainElement::RemoveChild(CDomainElement* child) {
  RemoveFirstInList(children_, child);
  child->ClearParent();
}

void CDomainElement::RemoveAllChildren() {
  // The children outlive this element, so their back pointers are cleared; otherwise a child's
  // destructor would reach into a dead parent.
  for (CDomainElement* child : children_) child->ClearParent();
  children_.clear();
}

CIterator<CDomainElement*>* CDomainElement::NewChildIterator() const {
  return new CVectorIterator<CDomainElement*>(children_);
}

// Returns null rather than an empty iterator when the subtree holds no component, so callers must
// test the result.
CIterator<CComponent*>* CDomainElement::NewComponentIterator() const {
  std::vector<CComponent*> components;
  CollectComponents(components);
  if (components.empty()) return nullptr;
  return new CVectorIterator<CComponent*>(std::move(components));
}

CIterator<CDomainElement*>* CDomainElement::NewSubtreeIterator() const {
  std::vector<CDomainElement*> elements;
  CollectSubtree(elements);
  return new CVectorIterator<CDomainElement*>(std::move(elements));
}

void CDomainElement::CollectComponents(std::vector<CComponent*>& out) const {
  if (component_) {
    // The walk stops here: components below an element that has one itself are not reported.
    out.push_back(component_);
    return;
  }
  for (const CDomainElement* child : children_) child->CollectComponents(out);
}

void CDomainElement::CollectSubtree(std::vector<CDomainElement*>& out) const {
  out.push_back(const_cast<CDomainElement*>(this));
  for (const CDomainElement* child : children_) child->CollectSubtree(out);
}

bool CDomainElement::IsAncestorOf(const CDomainElement* element) const {
  // An element counts as its own ancestor, and a null element gives false.
  for (; element; element = element->GetParent()) {
    if (element == this) return true;
  }
  return false;
}

// Looks only below this element; its own component is not compared.
bool CDomainElement::ContainsComponent(const CComponent* component) const {
  for (const CDomainElement* child : children_) {
    if (child->component_ == component || child->ContainsComponent(component)) return true;
  }
  return false;
}

CViewerSourceFile* CDomainElement::GetSourceFile() const {
  return component_ ? component_->GetSourceFile() : nullptr;
}

CElementLink::CElementLink(CDomainElement* source, CDomainElement* target) {
  if (source) source->AddOutgoingLink(this);
  if (target) target->AddIncomingLink(this);
}

CElementLink::~CElementLink() {
  relations_.clear();
  if (source_) RemoveFirstInList(source_->outgoing_, this);
  if (target_) RemoveFirstInList(target_->incoming_, this);
}

CIterator<CComponentRelation*>* CElementLink::NewRelationIterator() const {
  return new CVectorIterator<CComponentRelation*>(relations_);
}
