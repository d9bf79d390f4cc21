// Automation objects over workspaces and their components, and the text collections.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mvauto/object.h"

class CDomainElement;
class CWorkSpace;

namespace mvshell {
class CEnvironment;
}

namespace mvauto {

// One workspace element (not owned).
class CAutoComponent : public CAutoObject {
 public:
  CAutoComponent(mvshell::CEnvironment& env, CDomainElement* element)
      : env_(env), element_(element) {}
  const char* GetAutoClassName() const override { return "CAutoComponent"; }
  CDomainElement* GetElement() const { return element_; }

 protected:
  mvshell::CEnvironment& env_;
  CDomainElement* element_;
};

// Workspace elements in order (not owned).
class CAutoComponentCollection : public CAutoObject {
 public:
  CAutoComponentCollection(mvshell::CEnvironment& env, std::vector<CDomainElement*> elements)
      : env_(env), elements_(std::move(elements)) {}
  const char* GetAutoClassName() const override { return "CAutoComponentCollection"; }
  const std::vector<CDomainElement*>& GetElements() const { return elements_; }

 protected:
  mvshell::CEnvironment& env_;
  std::vector<CDomainElement*> elements_;
};

// A workspace (not owned).
class CAutoWorkSpace : public CAutoObject {
 public:
  CAutoWorkSpace(mvshell::CEnvironment& env, CWorkSpace* workspace)
      : env_(env), workspace_(workspace) {}
  const char* GetAutoClassName() const override { return "CAutoWorkSpace"; }
  CWorkSpace* GetWorkSpace() const { return workspace_; }

 protected:
  mvshell::CEnvironment& env_;
  CWorkSpace* workspace_;
};

// Texts in order (copies): file names, test names.
class CAutoTextCollection : public CAutoObject {
 public:
  explicit CAutoTextCollection(std::vector<std::wstring> texts) : texts_(std::move(texts)) {}
  const std::vector<std::wstring>& GetTexts() const { return texts_; }

 protected:
  std::vector<std::wstring> texts_;
};

class CAutoFileCollection : public CAutoTextCollection {
 public:
  using CAutoTextCollection::CAutoTextCollection;
  const char* GetAutoClassName() const override { return "CAutoFileCollection"; }
};

class CAutoTestCollection : public CAutoTextCollection {
 public:
  using CAutoTextCollection::CAutoTextCollection;
  const char* GetAutoClassName() const override { return "CAutoTestCollection"; }
};

}  // namespace mvauto
