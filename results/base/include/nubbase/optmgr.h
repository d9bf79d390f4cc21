// The option manager: the root of a category tree, with an ordered list of option files that
// give the values (the first receives edits) and one shared option set per name.
#pragma once

#include "nubbase/optfile.h"
#include "nubbase/options.h"
#include "nubbase/pathname.h"

class COptionManager : public CMgrCategory {
 public:
  COptionManager();
  COptionManager(const COptionManager&) = delete;
  COptionManager& operator=(const COptionManager&) = delete;
  ~COptionManager() override;

  // Files the embedding program shares between managers, by path. Looked up, never filled here.
  static MMap<SString, COptionFile*> m_mapOptionFiles;

  void AddCategory(const CCategory* description) { MergeCategory(description); }
  void SetName(const char16_t* name) { m_strManagerName = name; }
  const char16_t* GetName() const { return m_strManagerName; }

  // The shared option set of that name, built from the description on first request.
  CMgrOptionSet* GetComponent(const COptionSet* description);
  CMgrOptionSet* GetComponent(const CMgrOptionSet* source);
  int GetComponentCount() const { return m_mapComponents.GetCount(); }
  void* GetFirstComponentPosition() const { return m_mapComponents.GetStartPosition(); }
  CMgrOptionSet* GetNextComponent(void*& position) const;

  // The files listed are the manager's: deleted with it. Load lists the file it loaded; AddFile
  // takes a file over unless its path is listed already (the caller keeps it then); RemoveFile
  // and RemoveAllFiles hand the files back to the caller without deleting them.
  virtual COptionFile* Load(const char16_t* path);
  virtual COptionFile* AddOptionFile(SPathName path);
  virtual void RemoveOptionFile(SPathName path);
  void AddFile(COptionFile* file);
  void RemoveFile(COptionFile* file);
  COptionFile* GetFile(const char16_t* path) const;
  static COptionFile* GetOptionFile(const char16_t* path);
  int GetFileCount() const { return m_listFiles.GetCount(); }
  void* GetFirstFilePosition() const { return m_listFiles.GetHeadPosition(); }
  COptionFile* GetNextFile(void*& position) const { return m_listFiles.GetNext(position); }
  int Reload(const char16_t* path);
  void ReloadAllFiles();
  void SaveAllFiles();
  void RemoveAllFiles();
  void SetModified();
  void Reset();
  void ResetAll();
  // Adds the user's file and the files the initial-settings file names (created when
  // missing): the user's folder is $XDG_DATA_HOME/Harlund/Shared, the shared folder holding
  // init.tot is the setting "Software\Harlund\Shared" / "Folder" (the user's folder when unset).
  void LoadPredefinedOptionFiles();
  const MList<COptionFile*>& GetPredefinedFiles() const { return m_listPredefined; }

  // The value of (key, name): the first file holding it, unless a later file fixes it; else
  // the described default; "" for an undescribed option. Never null.
  virtual const char16_t* GetValue(const char16_t* key, const char16_t* name) const;
  // Stores in the first file only what differs from the value underneath it.
  virtual void SetValue(const char16_t* key, const char16_t* name, const char16_t* value);

  const char16_t* GetStrValue(const char16_t* key, const char16_t* name) const {
    return GetValue(key, name);
  }
  const char16_t* GetStrValue(const char16_t* key, const char16_t* name,
                              const char16_t* defaultValue) const;
  int GetBoolValue(const char16_t* key, const char16_t* name) const;
  int GetBoolValue(const char16_t* key, const char16_t* name, int defaultValue) const;
  int GetIntValue(const char16_t* key, const char16_t* name) const;
  int GetIntValue(const char16_t* key, const char16_t* name, int defaultValue) const;
  void SetStrValue(const char16_t* key, const char16_t* name, const char16_t* text) {
    SetValue(key, name, text);
  }
  void SetBoolValue(const char16_t* key, const char16_t* name, int value) {
    SetValue(key, name, value ? u"true" : u"false");
  }
  void SetIntValue(const char16_t* key, const char16_t* name, int value);
  int IsDefaultValue(const char16_t* key, const char16_t* name, const char16_t* value) const;
  // The value without file and the files before it (null file: the first).
  const char16_t* GetUnderneathValue(const COptionFile* file, const char16_t* key,
                                     const char16_t* name) const;
  int IsRedefined(const char16_t* key, const char16_t* name) const;
  int IsEditable(const char16_t* key, const char16_t* name) const;

 protected:
  // The first file's value of (key, name), unless a later file fixes it; null when none.
  const char16_t* FileValue(const char16_t* key, const char16_t* name) const;
  const COption* Describe(const char16_t* key, const char16_t* name) const;

 private:
  MMap<SString, CMgrOptionSet*> m_mapComponents{31};
  MOwningList<COptionFile> m_listFiles;
  SString m_strManagerName;
  MList<COptionFile*> m_listPredefined;
};
