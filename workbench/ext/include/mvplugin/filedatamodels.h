// The data models of a project's results files: the quality-model file (".ref"), the dynamic
// results (".dyn") and the rule set (".rst"). They are thin: the project data model holds the
// results; these track whether the file is modified, read-only or unloaded, reload their project
// when the file comes back, open the file's results object and save it.
#pragma once

#include <memory>

#include "hostcommon/models.h"

class MrvDataModel;
class MrvDynamicFileModel;
class MrvMapObjectModel;
class MrvQualityModelFileModel;

class MrvFileDataModel : public TsoDataModel {
 public:
  explicit MrvFileDataModel(PrjDataModel* model);
  ~MrvFileDataModel() override;
  MrvFileDataModel(const MrvFileDataModel&) = delete;
  MrvFileDataModel& operator=(const MrvFileDataModel&) = delete;

  // The project data model of the file's project (not counted); null until linked.
  MrvDataModel* GetProjectDataModel() const { return m_pProject; }
  void SetProjectDataModel(MrvDataModel* model) { m_pProject = model; }
  // A project data model that dies is forgotten by the file models linked to it.
  static void ForgetProjectDataModel(const MrvDataModel* model);

  // Weak links to this model: they answer null once it is gone.
  std::weak_ptr<MrvFileDataModel> Handle() const { return m_self; }

  unsigned long AddRef() override;
  unsigned long Release() override;
  // Writes an empty text into the buffer when one is given. 0.
  virtual int GetTextInfo(wchar_t* buffer, int size);
  int Load() override;
  int Unload() override;
  IStdModel* GetTclApplication() override;
  void Deconnect() override { m_bDisconnected = true; }
  void Reconnect() override { m_bDisconnected = false; }
  bool IsDisconnected() const { return m_bDisconnected; }
  bool IsUnloaded() const { return m_bUnloaded; }

 protected:
  // Step 1 of Load: when the file comes back, its project's data models reload.
  void ReloadIfUnloaded();
  std::u16string FilePath() const;

 private:
  std::shared_ptr<MrvFileDataModel> m_self;
  MrvDataModel* m_pProject = nullptr;
  bool m_bDisconnected = false;
  bool m_bUnloaded = false;
};

// A weak link from a file wrapper to its file's data model.
template <class Model>
class MrvDataModelLink {
 public:
  Model* Get() const { return static_cast<Model*>(m_link.lock().get()); }
  void Set(Model* model) { m_link = model ? model->Handle() : std::weak_ptr<MrvFileDataModel>(); }

 private:
  std::weak_ptr<MrvFileDataModel> m_link;
};

class MrvRefDataModel : public MrvFileDataModel {
 public:
  explicit MrvRefDataModel(PrjDataModel* model);
  ~MrvRefDataModel() override;

  // The wrapper of the quality-model file of the project data model's first results project.
  MrvQualityModelFileModel* GetFileModel() const;
  int IsReadOnly() const { return m_bReadOnly ? 1 : 0; }

  int GetDataKind() override { return m_nKind; }
  // Focus to the main window, then the modified flag.
  int IsModified() override;
  // As the family's, then the modified flag cleared and the read-only flag read again.
  int Load() override;
  // Into the reference folder, for a project that references that file: written beside the
  // project file instead, the reference and the watch moved, the project marked modified.
  int Save(const char16_t* path) override;
  int OnActivate() override;
  int GetImage() override;

  static int m_nKind;

 private:
  bool m_bReadOnly = true;
};

class MrvDynDataModel : public MrvFileDataModel {
 public:
  explicit MrvDynDataModel(PrjDataModel* model);
  ~MrvDynDataModel() override;

  // The wrapper of the dynamic file of this path in the first results project; null for none.
  MrvDynamicFileModel* GetFileModel() const;

  int GetDataKind() override { return m_nKind; }
  // As the family's, then the file's wrapper kept.
  int Load() override;
  // The dynamic file written to the path; 0 without one onto its own file, -1 elsewhere.
  int Save(const char16_t* path) override;
  int OnActivate() override;
  int GetImage() override;

  static int m_nKind;

 private:
  void Cache(MrvDynamicFileModel* wrapper);
  // The wrapper found by the last Load, held with a reference (its object may be gone since).
  MrvDynamicFileModel* m_pCached = nullptr;
};

class MrvRstDataModel : public MrvFileDataModel {
 public:
  explicit MrvRstDataModel(PrjDataModel* model);

  int GetDataKind() override { return m_nKind; }
  // Nothing is written. 0.
  int Save(const char16_t*) override { return 0; }
  int GetImage() override;
  // Ends the workbench's watch of the file, then clears the flag.
  void Reconnect() override;

  static int m_nKind;
};
