// Projects of the workbench's project model: annotable entities with tool properties, folders,
// file references, configurations and the project base that loads and saves a project file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "hostproj/entity.h"

class CAnnotable;
class CConfiguration;
class CElement;
class CFolder;
class CProject;
class CProjectBase;
class CProp;

// The project library's own kind numbers (GetKind).
namespace hostkind {
inline constexpr int kAnnotable = 1;
inline constexpr int kProp = 2;
inline constexpr int kConfiguration = 3;
inline constexpr int kFolder = 4;
inline constexpr int kProject = 5;
inline constexpr int kElement = 6;
inline constexpr int kFileRef = 7;
inline constexpr int kProjectBase = 8;
}  // namespace hostkind

using CEntityCallback = long (*)(CEntity*, void*);
using CTextVector = std::vector<std::u16string>;

// A named vector of texts attached to an annotable entity, optionally for one configuration.
// Tool properties are named "@" tool ":" name.
class CProp : public CEntity {
 public:
  CProp() = default;
  explicit CProp(const char16_t* name) : m_name(name ? name : u"") {}
  ~CProp() override;
  int GetKind() const override { return hostkind::kProp; }
  void ZeroRef() override;

  const std::u16string& GetName() const { return m_name; }
  void SetName(const char16_t* name) { m_name = name ? name : u""; }
  const CTextVector& GetValues() const { return m_values; }
  void SetValues(CTextVector values) { m_values = std::move(values); }

  CConfiguration* GetConfiguration() const { return m_pConfiguration; }
  CAnnotable* GetEntity() const { return m_pEntity; }
  bool LinkConfiguration(CConfiguration* configuration);
  bool LinkEntity(CAnnotable* entity);

 private:
  friend class CAnnotable;
  friend class CConfiguration;
  std::u16string m_name;
  CTextVector m_values;
  CConfiguration* m_pConfiguration = nullptr;
  CAnnotable* m_pEntity = nullptr;
};

// An entity that carries properties. It owns them: they die with it.
class CAnnotable : public CEntity {
 public:
  ~CAnnotable() override;
  void ZeroRef() override;

  long MapProps(CEntityCallback fn, void* data) const;
  // Moves prop here from the entity that held it. Links refuse (false) an entry of another base.
  bool LinkProp(CProp* prop);
  bool PropPresent(CProp* prop) const;
  int GetPropCount() const { return static_cast<int>(m_props.size()); }
  // The first property of that name and configuration (null: none), in list order.
  CProp* FindProp(const char16_t* name, CConfiguration* configuration) const;
  CProp* FindToolProp(const char16_t* tool, const char16_t* name,
                      CConfiguration* configuration) const;
  // The first value of the tool property; empty when there is none.
  std::u16string GetToolProp(const char16_t* tool, const char16_t* name,
                             CConfiguration* configuration) const;
  // Replaces the values of the tool property, making it (in this entity's base) when missing;
  // null when configuration belongs to another base.
  CProp* SetToolProp(const char16_t* tool, const char16_t* name, CTextVector values,
                     CConfiguration* configuration);
  // The same with one value, as scripts set it. A braced list matches both forms, so callers
  // must say which they mean.
  void SetToolProp(const char16_t* tool, const char16_t* name, std::u16string_view value,
                   CConfiguration* configuration) {
    SetToolProp(tool, name, CTextVector{std::u16string(value)}, configuration);
  }
  static std::u16string ToolPropName(const char16_t* tool, const char16_t* name);

 private:
  friend class CProp;
  std::vector<CProp*> m_props;
};

// A folder or a file reference of a project's tree.
class CElement : public CAnnotable {
 public:
  ~CElement() override;
  void ZeroRef() override;

  virtual std::u16string GetName() const = 0;
  // The project of the tree: the owner of the topmost folder.
  virtual CProject* GetProject() const;
  bool IsDerived() const { return m_bDerived; }
  void SetDerived(bool derived) { m_bDerived = derived; }

  CFolder* GetFolder() const { return m_pFolder; }
  CProject* GetOwner() const { return m_pOwner; }
  bool LinkFolder(CFolder* folder);
  bool LinkOwner(CProject* owner);
  // Takes the element out of its folder or its project's roots.
  void Detach();

 private:
  friend class CFolder;
  friend class CProject;
  bool m_bDerived = false;
  CFolder* m_pFolder = nullptr;
  CProject* m_pOwner = nullptr;
};

class CFileRef : public CElement {
 public:
  CFileRef() = default;
  explicit CFileRef(const char16_t* path) : m_path(path ? path : u"") {}
  int GetKind() const override { return hostkind::kFileRef; }
  // The last component of the path (after the last "/").
  std::u16string GetName() const override;
  virtual std::u16string GetPathname() const { return m_path; }
  const std::u16string& GetPathName() const { return m_path; }
  void SetPathName(const char16_t* path) { m_path = path ? path : u""; }
  bool IsLibrary() const { return m_bLibrary; }
  void SetLibrary(bool library) { m_bLibrary = library; }
  const std::u16string& GetPersistAs() const { return m_persistAs; }
  void SetPersistAs(const char16_t* text) { m_persistAs = text ? text : u""; }

 private:
  std::u16string m_path;
  std::u16string m_persistAs;
  bool m_bLibrary = false;
};

// A folder owns its elements: they die with it.
class CFolder : public CElement {
 public:
  CFolder() = default;
  explicit CFolder(const char16_t* name) : m_name(name ? name : u"") {}
  ~CFolder() override;
  int GetKind() const override { return hostkind::kFolder; }
  void ZeroRef() override;
  std::u16string GetName() const override { return m_name; }
  void SetName(const char16_t* name) { m_name = name ? name : u""; }
  const std::u16string& GetExtensions() const { return m_extensions; }
  void SetExtensions(const char16_t* text) { m_extensions = text ? text : u""; }

  // Folders nest at most this deep (a root folder is at depth 1), so that walking, writing and
  // deleting a tree never run out of stack.
  static constexpr int kMaxDepth = 1000;
  // This folder's depth: 1 for a folder with no folder above it.
  int GetDepth() const;

  long MapElements(CEntityCallback fn, void* data) const;
  // Moves element here (to the end) from wherever it was; refuses a folder above this one and a
  // folder whose tree would then reach deeper than kMaxDepth.
  bool LinkElement(CElement* element);
  bool ElementPresent(CElement* element) const;
  int GetElementCount() const { return static_cast<int>(m_elements.size()); }

 private:
  friend class CElement;
  std::u16string m_name;
  std::u16string m_extensions;
  std::vector<CElement*> m_elements;
};

// A named configuration of a project; the properties set for it die with it.
class CConfiguration : public CEntity {
 public:
  CConfiguration() = default;
  explicit CConfiguration(const char16_t* name) : m_name(name ? name : u"") {}
  ~CConfiguration() override;
  int GetKind() const override { return hostkind::kConfiguration; }
  void ZeroRef() override;
  const std::u16string& GetName() const { return m_name; }
  void SetName(const char16_t* name) { m_name = name ? name : u""; }

  CProject* GetProject() const { return m_pProject; }
  bool LinkProject(CProject* project);
  long MapProps(CEntityCallback fn, void* data) const;
  bool LinkProp(CProp* prop);
  bool PropPresent(CProp* prop) const;
  int GetPropCount() const { return static_cast<int>(m_props.size()); }

 private:
  friend class CProject;
  friend class CProp;
  std::u16string m_name;
  CProject* m_pProject = nullptr;
  std::vector<CProp*> m_props;
};

// A project: its path, tree roots and configurations, all of which die with it.
class CProject : public CAnnotable {
 public:
  CProject() = default;
  explicit CProject(const char16_t* path) : m_path(path ? path : u"") {}
  ~CProject() override;
  int GetKind() const override { return hostkind::kProject; }
  void ZeroRef() override;
  const std::u16string& GetPathName() const { return m_path; }
  void SetPathName(const char16_t* path) { m_path = path ? path : u""; }

  long MapConfigurations(CEntityCallback fn, void* data) const;
  bool LinkConfiguration(CConfiguration* configuration);
  bool ConfigurationPresent(CConfiguration* configuration) const;
  int GetConfigurationCount() const { return static_cast<int>(m_configurations.size()); }
  CConfiguration* GetDefaultConfiguration() const { return m_pDefaultConfiguration; }
  // Makes configuration, one of this project's, the default one (null: none).
  bool LinkDefaultConfiguration(CConfiguration* configuration);

  long MapRoots(CEntityCallback fn, void* data) const;
  // Moves element to the end of the roots from wherever it was.
  bool LinkRoot(CElement* element);
  bool RootPresent(CElement* element) const;
  int GetRootCount() const { return static_cast<int>(m_roots.size()); }
  // Every file reference of the tree, depth first in tree order.
  long MapFileRefs(CEntityCallback fn, void* data) const;

 private:
  friend class CElement;
  friend class CConfiguration;
  std::u16string m_path;
  std::vector<CConfiguration*> m_configurations;
  CConfiguration* m_pDefaultConfiguration = nullptr;
  std::vector<CElement*> m_roots;
};

// The project file: a base holding one project and everything under it, loaded from and saved
// to the text format described in the README. It is an entity too, so that scripts can hold it.
class CProjectBase : public CEntity, public CBase {
 public:
  CProjectBase();
  ~CProjectBase() override;
  int GetKind() const override { return hostkind::kProjectBase; }

  // The project of the base (the first one when several were added); null when empty.
  CProject* GetProject() const;
  // Replaces the content with the file's; on any error the base is left as it was. 0 for
  // success, -1 when the file cannot be read, -2 when its content is not a project file.
  int Load(const char16_t* path) override;
  // Writes the whole base; the file is replaced only once complete. 0 for success, -1 when it
  // cannot be written.
  int Save(const char16_t* path) override;
  // Why the last Load or Save failed (empty after a success).
  const std::string& GetLastError() const { return m_lastError; }

 private:
  std::string m_lastError;
};
