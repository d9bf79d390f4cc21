// Workspaces: a selection of a viewer project's functions or classes arranged in a tree of
// groups, with links mirroring the project's relations, their own results-model domain and the
// messages of their last operation.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mvdata/domain.h"
#include "mvviewer/components.h"
#include "mvviewer/elements.h"
#include "mvviewer/errors.h"
#include "mvviewer/quality.h"

class CCategoryItem;
class CCriterionItem;
class CFactorItem;
class CFunctionRequest;
class CRequest;
class CViewerSourceFile;
class CWorkSpace;

// What a workspace needs of the viewer project it is made over. The project implements it; the
// control graph of a function is reached only through ComputeGraphMetrics.
class CWorkspaceProject {
 public:
  virtual ~CWorkspaceProject() = default;
  virtual int GetFunctionCount() const = 0;
  virtual int GetClassCount() const = 0;
  virtual int GetCallRelationCount() const = 0;
  virtual int GetClassRelationCount() const = 0;
  // Exact, case-sensitive lookups; null when there is none.
  virtual CComponent* FindFunction(const std::wstring& name) const = 0;
  virtual CComponent* FindClass(const std::wstring& name) const = 0;
  virtual CViewerSourceFile* FindSourceFile(const std::wstring& name) const = 0;
  virtual CViewerQualityModel* GetQualityModel() const = 0;
  // The project file's path, as workspace files record it.
  virtual std::wstring GetPath() const { return {}; }
  // Builds the component's control graph and computes the built-in metrics of the indexes with
  // it, one value per index in values. False when no control graph can be built.
  virtual bool ComputeGraphMetrics(CComponent* component, const std::vector<int>& indexes,
                                   std::vector<float>& values) = 0;
};

class CWorkSpace;

// What computes the call-graph metrics of a workspace's component: the environment's graph
// builders, which live with the layout. The values belong to the workspace's graph around the
// component, not to the component.
class CCallGraphMetricSource {
 public:
  virtual ~CCallGraphMetricSource() = default;
  // The metrics of the workspace's call graph rooted at the component's element, under the
  // built-in indexes 37 to 44 of table; false when they cannot be computed.
  virtual bool ComputeCallGraphMetrics(CWorkSpace& workspace, const CComponent& component,
                                       CMetricValueTable& table) = 0;
};

// The workspace's results-model domain; its user-data word points back at the workspace.
class CWorkspaceDomain : public CMvApiDomain {
 public:
  ~CWorkspaceDomain() override;
  // Invalidates the context and counts how often that happened.
  void Invalidate() {
    InvalidateContext();
    ++invalidations_;
  }
  int GetInvalidationCount() const { return invalidations_; }

 private:
  int invalidations_ = 0;
};

// Message codes of the workspace's records.
enum EWorkspaceMessage : int {
  kWdomNotInWorkspace = 5001,
  kWdomInGroup = 5002,
  kWdomDeleteNotRoot = 5003,
  kWdomNotRoot = 5004,
  kWdomTreeEmpty = 5005,
  kWdomUnionBothEmpty = 5006,
  kWdomUnionSecondEmpty = 5007,
  kWdomUnionFirstEmpty = 5008,
  kWdomIntersectionEmptyOperand = 5009,
  kWdomIntersectionEmpty = 5010,
  kWdomDifferenceBothEmpty = 5011,
  kWdomDifferenceSecondEmpty = 5012,
  kWdomDifferenceFirstEmpty = 5013,
  kWdomDifferenceEmpty = 5014,
  kWdomGroupNotRoot = 5015,
  kWdomSaveEmpty = 5016,
  kWdomNotInProject = 5017,
  kWdomLoadFailed = 5020,
  kEdomNothingToGroup = 5500,
  kEdomGroupEmpty = 5501,
  kEdomMemoryOperation = 5502,
  kEdomMemoryBuilding = 5503,
  kEdomMemoryCreating = 5504,
};

inline constexpr int kWorkspaceKindFunction = kComponentKindFunction;
inline constexpr int kWorkspaceKindClass = kComponentKindClass;
// Ranks of components that cannot be sorted by category.
inline constexpr int kRankExternal = 2147483647;
inline constexpr int kRankNoCategory = 2147483646;

class CWorkSpace : public CNamedObject, public CElementOwner {
 public:
  using ComponentList = std::vector<CComponent*>;
  using ElementList = std::vector<CDomainElement*>;

  // A new workspace over the components (null iterator: none).
  CWorkSpace(CWorkspaceProject* project, CIterator<CComponent*>* components, int kind);
  // An empty workspace about to be filled from a workspace file.
  CWorkSpace(CWorkspaceProject* project, int kind);
  ~CWorkSpace() override;

  // The title.
  const std::wstring& GetName() const override { return name_; }
  CMvMapObject* GetModelObject() const override { return domain_.get(); }
  int GetKind() const { return kind_; }

  virtual CWorkspaceDomain* GetDomain() const { return domain_.get(); }
  virtual void SetTitle(std::wstring title) { name_ = std::move(title); }
  virtual std::wstring GetCreationDate() const { return date_; }
  virtual void SetCreationDate(std::wstring date) { date_ = std::move(date); }
  virtual int GetNextElementNumber() const { return nextElement_; }
  virtual void SetNextElementNumber(int n) { nextElement_ = n; }
  virtual int GetNextLinkNumber() const { return nextLink_; }
  virtual void SetNextLinkNumber(int n) { nextLink_ = n; }
  // The request's selection over the leaf elements; null without a request or leaves.
  virtual CIterator<CComponent*>* SelectElements(CRequest* request);
  virtual CIterator<CComponent*>* NewComponentIterator() const;
  virtual int GetComponentCount() const { return static_cast<int>(components_.size()); }
  virtual bool ContainsComponent(const CComponent* component) const;
  virtual CIterator<CDomainElement*>* NewTopElementIterator() const;
  virtual bool IsTopElement(const CDomainElement* element) const;
  virtual CIterator<CDomainElement*>* NewGroupIterator() const;
  virtual bool IsGroup(const CDomainElement* element) const;
  virtual CIterator<CDomainElement*>* NewElementTreeIterator() const;
  virtual bool HasGroups() const { return !groups_.empty(); }

  // Editing.
  virtual CDomainElement* Group(CIterator<CDomainElement*>& elements);
  virtual CDomainElement* GroupBySourceFile(CViewerSourceFile* file, const std::wstring& name);
  virtual CDomainElement* GroupByClass(CClass* owner, const std::wstring& name);
  virtual void Ungroup(CDomainElement* group);
  virtual void InsertGroup(CDomainElement* group);
  virtual void UngroupAll();
  virtual int InsertGroups(CIterator<CDomainElement*>& groups);
  virtual CIterator<CDomainElement*>* NewReachableIterator(CDomainElement* root);
  virtual CIterator<CDomainElement*>* NewCallerTreeIterator(CDomainElement* root, int depth,
                                                            bool use);
  virtual CIterator<CDomainElement*>* NewCalleeTreeIterator(CDomainElement* root, int depth,
                                                            bool use);
  virtual int DeleteElements(CIterator<CDomainElement*>& elements);
  virtual int InsertElements(CIterator<CDomainElement*>& elements);
  virtual int DiscardTrees(CIterator<CDomainElement*>& elements);
  virtual CIterator<CDomainElement*>* NewBackLinkElementIterator() const;
  virtual CDomainElement* AddComponent(CComponent* component);
  virtual int AddComponents(CIterator<CComponent*>& components);
  virtual void RemoveComponent(CComponent* component);
  virtual int RemoveComponents(CIterator<CComponent*>& components);
  virtual void SetProject(CWorkspaceProject* project);
  virtual CWorkspaceProject* GetProject() const { return project_; }
  virtual CDomainElement* FindElementByName(const std::wstring& name,
                                            const std::wstring& file) const;
  virtual CDomainElement* ElementOfComponent(const CComponent* component) const;
  // The list forms give a new list each (a copy of list where it would be list itself).
  virtual ComponentList UnionList(const ComponentList& list) const;
  virtual ComponentList IntersectionList(const ComponentList& list) const;
  virtual ComponentList DifferenceList(const ComponentList& list) const;
  virtual CIterator<CComponent*>* Union(const CWorkSpace& other);
  virtual CIterator<CComponent*>* Intersection(const CWorkSpace& other);
  virtual CIterator<CComponent*>* Difference(const CWorkSpace& other);
  virtual bool SetComponents(const ComponentList& list);
  virtual int GetExternalComponentCount() const;
  virtual CIterator<CComponent*>* NewExternalComponentIterator() const;
  virtual void AddMessage(CErrorRecord record) { messages_.push_back(std::move(record)); }
  // Takes one record (one the message iterator gave) out of the list.
  virtual bool RemoveMessage(const CErrorRecord* record) {
    return RemoveErrorRecord(messages_, record);
  }
  virtual void RemoveAllMessages() { messages_.clear(); }
  virtual CIterator<const CErrorRecord*>* NewMessageIterator() const;
  virtual void AddWarning(int code, std::wstring detail = {});
  // Null instead of an empty list.
  virtual std::unique_ptr<ElementList> GetLeafElementList() const;
  virtual CIterator<CDomainElement*>* NewSortedElementIterator(int key);
  virtual CIterator<CDomainElement*>* NewSortedLeafIterator(int key, int value);
  virtual int Rebind(CWorkspaceProject* project);
  virtual bool IsEmpty() const { return components_.empty(); }
  virtual int GetTopElementCount() const { return static_cast<int>(topElements_.size()); }
  virtual void AttachComponent(CComponent* component);
  virtual void DetachComponent(CComponent* component);
  virtual void DetachAllComponents();
  virtual void AttachTopElement(CDomainElement* element);
  virtual void DetachTopElement(CDomainElement* element);
  virtual void DetachAllTopElements();
  virtual void AttachGroup(CDomainElement* group);
  virtual void DetachGroup(CDomainElement* group);
  virtual void DetachAllGroups();
  virtual void DeleteElement(CDomainElement* element);
  virtual void InsertElement(CDomainElement* element);
  virtual void DiscardTree(CDomainElement* element);
  virtual void CollectReachable(CDomainElement* element, ElementList& out);
  virtual void CollectCallees(int depth, int maxDepth, CDomainElement* element, ElementList& out,
                              bool use);
  virtual void CollectCallers(int depth, int maxDepth, CDomainElement* element, ElementList& out,
                              bool use);

  // The request the workspace applies (owned); setting one deletes the previous one.
  CRequest* GetRequest() const { return request_.get(); }
  void SetRequest(std::unique_ptr<CRequest> request);

  // Control-graph values are computed once and kept as the component's global values; call-graph
  // values are computed afresh through the call-graph source, and undefined without one.
  bool GetMetricValue(CComponent* component, CMetricItem* metric, float& out) override;
  void SetCallGraphSource(CCallGraphMetricSource* source) { callGraphSource_ = source; }
  CCategoryItem* GetCriteriaCategory(CComponent* component, CCriterionItem* criterion);
  CCategoryItem* GetFactorCategory(CComponent* component, CFactorItem* factor);
  int GetCriteriaRank(CComponent* component, CCriterionItem* criterion);
  int GetFactorRank(CComponent* component, CFactorItem* factor);
  void NextElementNumbers();
  // Reads or writes the workspace file named by the title, for the workspace's kind.
  virtual int Load();
  virtual int Save();
  const CErrorList& GetMessages() const { return messages_; }

 private:
  void Fill(CIterator<CComponent*>* components);
  void CreateDomain(CWorkspaceProject* project);
  // One structural change: the domain is invalidated on the first of a run.
  void Changed();
  CElementLink* NewLink(CDomainElement* source, CDomainElement* target, bool grouping,
                        const CComponentRelation* relation) const;
  void LinkDomain(CComponent* component);
  void UnlinkDomain(CComponent* component);
  CDomainElement* GroupOver(const ElementList& elements, const std::wstring& name);
  // Deletes the elements, groups and components of the tree, leaving it empty.
  void Clear();

  std::unique_ptr<CWorkspaceDomain> domain_;
  CWorkspaceProject* domainProject_ = nullptr;
  CCallGraphMetricSource* callGraphSource_ = nullptr;
  int changes_ = 0;
  std::wstring date_;
  ComponentList components_;
  ElementList topElements_;  // owned, with their subtrees
  ElementList groups_;
  CErrorList messages_;
  std::unique_ptr<CRequest> request_;
  CWorkspaceProject* project_ = nullptr;
  int nextElement_ = 1;
  int nextLink_ = 1;
  int kind_;
};

// The component's global values in the results model, through its results-model component.
bool SetGlobalMetricValue(CComponent* component, CMetricItem* metric, float value);
bool SetGlobalMetricUndefined(CComponent* component, CMetricItem* metric);
bool IsGlobalMetricValuePresent(CComponent* component, CMetricItem* metric);
