// The editor libraries of the extension's models: listed in the machine settings, loaded on the
// first activation of a model of their class.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "hostcommon/interfaces.h"

// One registered editor library.
class CEditorDllRef {
 public:
  CEditorDllRef(std::string entry, std::string path, std::string className);
  CEditorDllRef(const CEditorDllRef&) = delete;
  CEditorDllRef& operator=(const CEditorDllRef&) = delete;
  virtual ~CEditorDllRef() { Unload(); }

  // Loads the library (its "u" name) and asks its CreateEditor; 1 when both are there.
  virtual int Load();
  virtual void Unload();
  virtual bool IsLoaded() const { return m_pHandle != nullptr; }
  virtual ITsoEditor* GetEditor() const { return m_pEditor; }

  const std::string& GetEntry() const { return m_entry; }
  const std::string& GetPath() const { return m_path; }
  const std::string& GetClassName() const { return m_class; }
  // The file loaded for a library path: its last element's extension (from its last ".")
  // replaced by "u.so", or "u.so" added to a last element without one.
  static std::string LibraryName(const std::string& path);
  const std::string& GetLoadError() const { return m_error; }

 private:
  std::string m_path;
  std::string m_class;
  std::string m_entry;
  void* m_pHandle = nullptr;
  ITsoEditor* m_pEditor = nullptr;
  std::string m_error;
};

class TsoEdManager {
 public:
  // The manager, made on the first call; DeleteInstance ends it (the extension's data server
  // does when it goes).
  static TsoEdManager* GetInstance();
  static void DeleteInstance();

  TsoEdManager() = default;
  TsoEdManager(const TsoEdManager&) = delete;
  TsoEdManager& operator=(const TsoEdManager&) = delete;

  // Reads the list under "SOFTWARE\Harlund\<product>\Editors" of the machine settings file, read
  // alone (no user file): one section per editor with "Pathname" (relative: from the
  // installation folder) and "Class"; of two entries of one class, the later in the sorted order
  // of the sections wins. Nothing once the list holds an entry.
  void LoadEditors(const char* productPath);
  void LoadEditorsFrom(const char* productPath, const std::string& machineFile);
  // The editor of the model's class (className, else the model's class name): its library is
  // loaded on the first request and the editor initialised with the workbench and extension.
  ITsoEditor* GetEditor(IStdModel* model, IStdExtension* extension, const char* className);

  int GetEntryCount() const { return static_cast<int>(m_editors.size()); }
  const CEditorDllRef* Find(const std::string& className) const;
  // How many values and key lists were read from the settings (the tests' counter).
  int GetSettingsReads() const { return m_nReads; }

 private:
  std::map<std::string, std::unique_ptr<CEditorDllRef>> m_editors;
  int m_nReads = 0;
};
