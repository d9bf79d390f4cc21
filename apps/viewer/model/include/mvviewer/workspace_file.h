// Workspace files: ".mws" for function workspaces, ".mwc" for class workspaces. They keep the
// project path, the creation date, the current request and the element tree; links, numbers and
// values are rebuilt from the project when the file is read.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mvviewer/asn_file.h"

class CDomainElement;
class CRequest;
class CWorkSpace;
class CWorkspaceProject;

class CWorkspaceFile : public mvviewer::CAsnFile {
 public:
  explicit CWorkspaceFile(std::string path);

  // Reads the file into the workspace: 1 on success, 0 on an error (see the last error).
  virtual int Read(CWorkSpace* workspace);
  // Writes the workspace through a temporary file put in place at the end; 0 when it cannot.
  virtual int WriteWorkspace(CWorkSpace* workspace);
  // The project the file was made on, absolute; reads the file when nothing was read yet.
  virtual std::wstring GetLastProject();

 protected:
  virtual bool IsClassFile() const = 0;

 private:
  int OnLastProject(const mvviewer::SAsnEntity& entity);
  int OnGeneralInformation(const mvviewer::SAsnEntity& entity);
  int OnRequest(const mvviewer::SAsnEntity& entity);
  int OnDomainElement(const mvviewer::SAsnEntity& entity);
  std::string RequestFiles(const CRequest* request) const;

  mvviewer::AsnSchema schema_;
  std::wstring lastProject_;
  CWorkspaceProject* project_ = nullptr;
  CWorkSpace* workspace_ = nullptr;
  // A domain_element record as read: a component (no name) or a group (a name).
  struct ElementRecord {
    long identity = 0;
    std::wstring name;
    std::wstring component;
    long parent = 0;
  };
  // Makes the elements of the records read, groups after all their members wherever these
  // stand in the file; what cannot be placed as written is reported.
  void BuildElements();

  // The domain_element records of the file, in reading order.
  std::vector<ElementRecord> elements_;
};

class CComponentWorkspaceFile : public CWorkspaceFile {
 public:
  using CWorkspaceFile::CWorkspaceFile;

 protected:
  bool IsClassFile() const override { return false; }
};

class CClassWorkspaceFile : public CWorkspaceFile {
 public:
  using CWorkspaceFile::CWorkspaceFile;

 protected:
  bool IsClassFile() const override { return true; }
};

// 4 for a ".mws" path, 2 for ".mwc" (any case), 0 otherwise.
int GetWorkspaceKindFromSuffix(const std::string& path);
// The file object for the kind (0: from the path's suffix); null for any other kind.
std::unique_ptr<CWorkspaceFile> OpenWorkspaceFile(const std::string& path, int kind);
