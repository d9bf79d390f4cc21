// Workspace elements and links: the tree of groups and components of a workspace and the links
// that stand for the project's calls, uses and inheritances between them.
#pragma once

#include <string>
#include <vector>

#include "mvviewer/components.h"
#include "mvviewer/object.h"

class CDomainElement;
class CElementLink;
class CMetricItem;
class CViewerSourceFile;

// What elements need of the workspace that owns them: the sort key its sorted iterators set and
// the metric values of its components.
class CElementOwner {
 public:
  virtual ~CElementOwner() = default;
  // 1 sorts by name with external components last; any other key leaves the order alone.
  int GetElementSortKey() const { return sortKey_; }
  void SetElementSortKey(int key) { sortKey_ = key; }
  // The component's value of the metric; false (out undefined) when it has none.
  virtual bool GetMetricValue(CComponent* component, CMetricItem* metric, float& out) = 0;

 private:
  int sortKey_ = 0;
};

class CDomainElement : public CComparableObject {
 public:
  explicit CDomainElement(CElementOwner* owner) : owner_(owner) {}
  // Leaves its parent, frees its children of it (they are not deleted) and deletes every link
  // touching it.
  ~CDomainElement() override;

  bool IsEqual(const CComparableObject* other) const override { return true; }
  bool IsLess(const CComparableObject* other) const override;
  bool IsGreater(const CComparableObject* other) const override { return true; }

  // The component's name for a component element, else the element's own.
  virtual std::wstring GetName() const;
  virtual void SetName(std::wstring name) { name_ = std::move(name); }
  virtual void SetNumber(int number) { number_ = number; }
  virtual int GetNumber() const { return number_; }
  virtual int GetLevel() const { return level_; }
  virtual void SetLevel(const int& level) { level_ = level; }
  virtual bool IsGroupWithChildren() const { return !component_ && !children_.empty(); }
  virtual CComponent* GetComponent() const { return component_; }
  virtual void SetComponent(CComponent* component) { component_ = component; }
  // The element takes ownership of the link and becomes its target (source).
  virtual void AddIncomingLink(CElementLink* link);
  virtual void RemoveIncomingLink(CElementLink* link);
  virtual void RemoveAllIncomingLinks() { incoming_.clear(); }
  virtual CIterator<CElementLink*>* NewIncomingLinkIterator() const;
  virtual void AddOutgoingLink(CElementLink* link);
  virtual void RemoveOutgoingLink(CElementLink* link);
  virtual void RemoveAllOutgoingLinks() { outgoing_.clear(); }
  virtual CIterator<CElementLink*>* NewOutgoingLinkIterator() const;
  virtual CDomainElement* GetParent() const { return parent_; }
  virtual void SetParent(CDomainElement* parent) { parent_ = parent; }
  virtual void ClearParent() { parent_ = nullptr; }
  virtual void AddChild(CDomainElement* child);
  virtual void RemoveChild(CDomainElement* child);
  virtual void RemoveAllChildren();
  virtual CIterator<CDomainElement*>* NewChildIterator() const;
  // The components at or below this element; null when there is none.
  virtual CIterator<CComponent*>* NewComponentIterator() const;
  // This element and its descendants, parents before children.
  virtual CIterator<CDomainElement*>* NewSubtreeIterator() const;
  virtual void CollectComponents(std::vector<CComponent*>& out) const;
  virtual void CollectSubtree(std::vector<CDomainElement*>& out) const;
  // Whether element is this one or lies below it.
  virtual bool IsAncestorOf(const CDomainElement* element) const;
  // Whether an element below this one (not this one) holds the component.
  virtual bool ContainsComponent(const CComponent* component) const;
  virtual CViewerSourceFile* GetSourceFile() const;

  CElementOwner* GetOwner() const { return owner_; }
  // A workspace taking over elements of another makes itself their owner.
  void SetOwner(CElementOwner* owner) { owner_ = owner; }

 private:
  friend class CElementLink;

  std::wstring name_;
  int level_ = 0;
  int number_ = 0;
  CComponent* component_ = nullptr;
  std::vector<CElementLink*> incoming_;  // owned
  std::vector<CElementLink*> outgoing_;  // owned
  std::vector<CDomainElement*> children_;
  CDomainElement* parent_ = nullptr;
  CElementOwner* owner_;
};

// A link from a source element to a target element, standing for project relations (not owned).
class CElementLink : public CObject {
 public:
  // Joins the source's outgoing and the target's incoming links.
  CElementLink(CDomainElement* source, CDomainElement* target);
  // Leaves both lists.
  ~CElementLink() override;

  virtual bool IsInheritance() const { return false; }
  virtual bool IsUse() const { return false; }

  CDomainElement* GetSource() const { return source_; }
  CDomainElement* GetTarget() const { return target_; }
  int GetNumber() const { return number_; }
  void SetNumber(int number) { number_ = number; }
  void AddRelation(CComponentRelation* relation) { relations_.push_back(relation); }
  CIterator<CComponentRelation*>* NewRelationIterator() const;

 private:
  friend class CDomainElement;

  int number_ = 0;
  CDomainElement* target_ = nullptr;
  CDomainElement* source_ = nullptr;
  std::vector<CComponentRelation*> relations_;
};

// Between functions.
class CCallLink : public CElementLink {
 public:
  using CElementLink::CElementLink;
};

class CInheritanceLink : public CElementLink {
 public:
  using CElementLink::CElementLink;
  bool IsInheritance() const override { return true; }
};

class CUseLink : public CElementLink {
 public:
  using CElementLink::CElementLink;
  bool IsUse() const override { return true; }
};
