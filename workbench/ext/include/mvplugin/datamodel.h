// The data model of one open project: it owns the project's API root of the results model and
// its Tcl application model, loads, updates, reloads and unloads the results and reports each
// load or update, with the errors the results model raised meanwhile, in the output tab "MRV".
#pragma once

#include <memory>

#include "hostcommon/models.h"
#include "hostcommon/project.h"
#include "nubbase/error.h"

class CMorvanePreferencesManager;
class CMvApiBase;
class CMvProject;
class CProject;
class MrvDataModel;

// Collects what the results model reports during a call; afterwards WriteCollected writes each
// entry to the output window (PrintOutput) and counts it. Outside collection an error is written
// at once.
class COutputErrorContext : public CBufferErrorContext {
 public:
  void FlushError(CError* error) override;
  void FlushMessage(const char16_t* text) override;
  // Ends the collection: every entry collected is written, taken out of the list and deleted.
  void WriteCollected();

 private:
  bool m_bCollecting = true;
};

// Makes a context the current one for its lifetime and puts the previous one back.
class CPushErrorContext {
 public:
  explicit CPushErrorContext(CErrorContext* context);
  CPushErrorContext(const CPushErrorContext&) = delete;
  CPushErrorContext& operator=(const CPushErrorContext&) = delete;
  ~CPushErrorContext();

 private:
  CErrorContext* m_pSaved;
};

// The workbench model of a project data model's API root.
class MrvAppModel : public TsoModel {
 public:
  explicit MrvAppModel(CMvApiBase* root);
  ~MrvAppModel() override;
  MrvAppModel(const MrvAppModel&) = delete;
  MrvAppModel& operator=(const MrvAppModel&) = delete;

  unsigned long AddRef() override;
  unsigned long Release() override;
  using TsoDefModel::GetName;
  int GetName(wchar_t* buffer, int size) const override { return TsoCopyName(L"x", buffer, size); }
  int GetImage() const override { return -1; }
  long MapRef(int, StdMapRefProc, void*) const override { return 0; }
  // The project data model whose application model this is, or null.
  IStdDataModel* GetDataModel() override;
  IStdTclServer* GetTclServer() override;
  IStdModel* GetTclApplication() override { return this; }
  int GetTclRtti() const override;
  CMvApiBase* GetApiBase() const { return static_cast<CMvApiBase*>(GetWrappedObject()); }

  static int m_nKind;
};

class MrvDataModel : public TsoDataModel, public TsoDefModel {
 public:
  explicit MrvDataModel(PrjDataModel* model);
  ~MrvDataModel() override;
  MrvDataModel(const MrvDataModel&) = delete;
  MrvDataModel& operator=(const MrvDataModel&) = delete;

  // IStdSpied, with the faces of both bases.
  HRESULT QueryInterface(REFIID iid, void** object) override;
  unsigned long AddRef() override;
  unsigned long Release() override;
  // Unload, then a new API root and application model, then Load (no conversion question).
  virtual int Reload();
  // Brings the loaded modules in line with the activated ones; rebuilds the Quality pane.
  virtual int Update(PrjProjectModel* project);

  // IStdDataModel
  int GetDataKind() override { return m_nDataKind; }
  int Load() override;
  int Unload() override;
  int GetImage() override { return -1; }
  int OnActivate() override { return 0; }
  // IStdTclModel
  IStdModel* GetTclApplication() override { return m_pAppModel; }
  // IStdEditableModel: out of and back into the data server's loaded list.
  void Deconnect() override;
  void Reconnect() override;
  // IStdModel
  IStdDataModel* GetDataModel() override { return this; }
  using TsoDefModel::GetImage;

  // 0; -1 without an API root (after Unload).
  int LoadProject(CProject* project);
  // The first results project of the API root; null when there is none.
  CMvProject* GetMrvProject() const;
  // 1 when the API root has the module's data loaded.
  int IsAvailable(const char16_t* module) const;

  CMvApiBase* GetApiRoot() const { return m_pApiBase.get(); }
  MrvAppModel* GetAppModel() const { return m_pAppModel; }
  // The quality-model file's data model (set by the data server), not counted.
  IStdDataModel* GetRefDataModel() const { return m_pRefDataModel; }
  void SetRefDataModel(IStdDataModel* model) { m_pRefDataModel = model; }
  // The workbench project of the model's record.
  CProject* GetProject() const;

  static CMvApiBase* GetApiBase(CProject* project);
  static CMvApiBase* GetApiBase(PrjProjectModel* project);
  static MrvDataModel* GetDataModel(PrjProjectModel* project);
  static CMvApiBase* GetActiveApiBase();

  static int m_nDataKind;
  // Set while Reload runs: no conversion question.
  static int bNoMigration;

 private:
  void MakeApiRoot();
  void ReleaseAppModel();
  // The file data models recorded in the wrappers of the quality-model file and of the dynamic
  // files of the project's file references.
  void RecordRefDataModel();
  void RecordDynDataModels(CProject* project);
  // The project's preferences, made by the first Load and added to its project model's option
  // managers.
  void AddPreferences();

  MrvAppModel* m_pAppModel = nullptr;
  CMorvanePreferencesManager* m_pPreferences = nullptr;
  IStdDataModel* m_pRefDataModel = nullptr;
  std::unique_ptr<CMvApiBase> m_pApiBase;
};

// The handle "i.<kind>.<hex>" of a workbench model in its Tcl context; "" when it has none.
std::string MrvGetModelTclId(IStdModel* model);
