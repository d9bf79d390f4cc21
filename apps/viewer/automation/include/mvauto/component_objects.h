// Automation objects over workspaces and their components, and the text collections.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mvauto/object.h"

class CComponent;
class CDomainElement;
class CQualityItem;
class CWorkSpace;

namespace mvshell {
class CEnvironment;
}

namespace mvauto {

class CWorkspaceHold;

// One workspace element (not owned).
class CAutoComponent : public CAutoObject {
 public:
  CAutoComponent(mvshell::CEnvironment& env, CDomainElement* element)
      : env_(env), element_(element) {}
  const char* GetAutoClassName() const override { return "CAutoComponent"; }
  CDomainElement* GetElement() const { return element_; }

  // ---- members (classes/CAutoComponent.members)
  std::wstring Name();
  int32_t Index();
  int16_t Kind();
  AutoRef CritCategory(CAutoObject* criterion);
  Variant MetricValue(CAutoObject* metric);
  AutoRef ControlGraph(const Variant& options);
  AutoRef DDPTable();
  AutoRef FactorCategory(CAutoObject* factor);
  AutoRef CriterionKiviatGraph(const Variant& factor);
  AutoRef CriterionKiviatTable(const Variant& factor);
  AutoRef MetricKiviatGraph(const Variant& factor);
  AutoRef MetricKiviatTable(const Variant& factor);
  AutoRef RelCallGraph(const Variant& options, const Variant& mode);
  AutoRef RelInheritanceGraph(const Variant& options, const Variant& mode);
  AutoRef RelUseGraph(const Variant& options, const Variant& mode);
  AutoRef CalledComponents(const Variant& sort, const Variant& item);
  AutoRef HeirComponents(const Variant& sort, const Variant& item);
  AutoRef CallingComponents(const Variant& sort, const Variant& item);
  AutoRef AncestorComponents(const Variant& sort, const Variant& item);

  // The temporary workspace the element belongs to stays while this object lives.
  void SetWorkspaceHold(std::shared_ptr<CWorkspaceHold> hold) { hold_ = std::move(hold); }

 protected:
  mvshell::CEnvironment& env_;
  CDomainElement* element_;

 private:
  // The resolved element and its workspace; false once the element is gone.
  bool Resolve(CDomainElement*& element, CWorkSpace*& workspace) const;
  // The same for a question about a quality item: the component, not external, and the item
  // matching the element's workspace.
  bool ResolveForItem(const CQualityItem* item, CComponent*& component,
                      CWorkSpace*& workspace) const;
  // The components of the first (callers, ancestors) or second relation list, sorted; only in
  // a workspace of that kind.
  AutoRef RelatedComponents(int workspaceKind, bool second, const Variant& sort,
                            const Variant& item);
  AutoRef MakeKiviat(int templateRow, bool graph, const Variant& factor);
  AutoRef MakeRelativeGraph(int workspaceKind, int templateRow, const Variant& options,
                            const Variant& mode);

  std::shared_ptr<CWorkspaceHold> hold_;
};

// Workspace elements in order (not owned).
class CAutoComponentCollection : public CAutoObject {
 public:
  CAutoComponentCollection(mvshell::CEnvironment& env, std::vector<CDomainElement*> elements)
      : env_(env), elements_(std::move(elements)) {}
  const char* GetAutoClassName() const override { return "CAutoComponentCollection"; }
  const std::vector<CDomainElement*>& GetElements() const { return elements_; }

  // ---- members (classes/CAutoComponentCollection.members)
  int32_t Number();
  AutoRef Component(int32_t index);
  AutoRef Table(const std::wstring& sortColumn, const std::wstring& columns);

  // The temporary workspace of the elements stays while this object or a component taken from
  // it lives.
  void SetWorkspaceHold(std::shared_ptr<CWorkspaceHold> hold) { hold_ = std::move(hold); }
  // The components of the elements still alive, in order.
  std::vector<CComponent*> LiveComponents() const;

 protected:
  mvshell::CEnvironment& env_;
  std::vector<CDomainElement*> elements_;

 private:
  std::shared_ptr<CWorkspaceHold> hold_;
};

// A workspace (not owned).
class CAutoWorkSpace : public CAutoObject {
 public:
  CAutoWorkSpace(mvshell::CEnvironment& env, CWorkSpace* workspace)
      : env_(env), workspace_(workspace) {}
  const char* GetAutoClassName() const override { return "CAutoWorkSpace"; }
  CWorkSpace* GetWorkSpace() const { return workspace_; }

  // ---- members (classes/CAutoWorkSpace.members)
  int16_t Kind();
  AutoRef Components(const Variant& sort, const Variant& item);
  void AddComponents(CAutoObject* components);
  bool SaveToFile(const std::wstring& path);

 protected:
  mvshell::CEnvironment& env_;
  CWorkSpace* workspace_;
};

// Texts in order (copies): file names, test names.
class CAutoTextCollection : public CAutoObject {
 public:
  explicit CAutoTextCollection(std::vector<std::wstring> texts) : texts_(std::move(texts)) {}
  const std::vector<std::wstring>& GetTexts() const { return texts_; }

  int32_t Number();
  // A copy of the text at that place (from 1); empty outside.
  std::wstring Text(int32_t index);

 protected:
  std::vector<std::wstring> texts_;
};

class CAutoFileCollection : public CAutoTextCollection {
 public:
  using CAutoTextCollection::CAutoTextCollection;
  const char* GetAutoClassName() const override { return "CAutoFileCollection"; }
  std::wstring File(int32_t index) { return Text(index); }
};

class CAutoTestCollection : public CAutoTextCollection {
 public:
  using CAutoTextCollection::CAutoTextCollection;
  const char* GetAutoClassName() const override { return "CAutoTestCollection"; }
  std::wstring Test(int32_t index) { return Text(index); }
};

}  // namespace mvauto
