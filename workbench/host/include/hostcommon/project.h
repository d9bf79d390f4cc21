// The workbench's models of the project tree over the project library, and the data-model record
// of each project and file that data servers build their data models on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hostcommon/models.h"

class CEntity;
class CProject;
class CFileRef;
class TsoOptionManagers;

using PrjUao = TsoUao;

// A model of an entry of the project tree: one per entry, found with FromEntity. Its Tcl identity
// is the entry's handle in the bridge context PROJECT.
class PrjModel : public TsoEntityModel {
 public:
  explicit PrjModel(CEntity* entity);
  ~PrjModel() override;

  // The model of the entry, null when it has none.
  static PrjModel* FromEntity(CEntity* entity);
  // The number under which the workbench registered the context PROJECT (-1: none).
  static void SetTclContext(int context);
  static int GetProjectTclContext();

  CEntity* GetObjectW() const { return GetEntity(); }
  // The entry goes (its project closes): the model wraps nothing from now on.
  void ForgetEntity();
  PrjDataModel* GetPrjDataModel() const { return m_pDataModel; }
  void SetPrjDataModel(PrjDataModel* model) { m_pDataModel = model; }

  using TsoDefModel::GetName;
  int GetName(wchar_t* buffer, int size) const override;
  void UpdateAllObservers(IStdObserver* sender, IStdMessage* message) override;
  // Out of the tree and back: the observers and hooks hear 1035, then 1036.
  void Deconnect() override;
  void Reconnect() override;

  int GetTclCreateContext() override;
  const TclContext* GetTclInfo() override;
  int GetTclRtti() const override;

 protected:
  // The hooks of the model's class.
  virtual const TsoUaoList* Uaos() const { return nullptr; }

 private:
  PrjDataModel* m_pDataModel = nullptr;
};

class PrjProjectModel : public PrjModel {
 public:
  explicit PrjProjectModel(CProject* project);
  ~PrjProjectModel() override;
  CProject* GetObjectW() const;
  // The project's option managers (its options in the workbench).
  TsoOptionManagers& GetOptionManagers() { return *m_pOptionManagers; }
  // At the tail; RemoveUao takes the first equal entry out (one not listed is ignored).
  static void AddUao(PrjUao fn);
  static void RemoveUao(PrjUao fn);

 protected:
  const TsoUaoList* Uaos() const override;

 private:
  std::unique_ptr<TsoOptionManagers> m_pOptionManagers;
};

class PrjFileRefModel : public PrjModel {
 public:
  explicit PrjFileRefModel(CFileRef* file);
  CFileRef* GetObjectW() const;
  static void AddUao(PrjUao fn);
  static void RemoveUao(PrjUao fn);

 protected:
  const TsoUaoList* Uaos() const override;
};

// The record of a project or a file of the tree: its model, its path, its owner (the project's
// record for a file) and the data models the data servers made for it (each held with a
// reference, released when the record goes).
class PrjDataModel {
 public:
  PrjDataModel(PrjModel* model, PrjDataModel* owner);
  PrjDataModel(const PrjDataModel&) = delete;
  PrjDataModel& operator=(const PrjDataModel&) = delete;
  ~PrjDataModel();

  static PrjDataModel* FromEntity(CEntity* entity);

  PrjModel* GetModel() const { return m_pModel; }
  CEntity* GetObjectW() const;
  // The entry's kind: 5 a project, 7 a file.
  int GetSubKind() const;
  // The project's or the file's path.
  std::u16string GetPath() const;
  PrjDataModel* GetOwner() const { return m_pOwner; }
  // The model of the project: its own for a project, its owner's for a file.
  PrjProjectModel* GetProjectModel() const;

  void AddDataModel(IStdDataModel* model);
  // Positions count from 1; 0 when there is none (after the last).
  int GetFirstDataModelPosition() const { return m_dataModels.empty() ? 0 : 1; }
  IStdDataModel* GetNextDataModel(int& position) const;
  int GetDataModelCount() const { return static_cast<int>(m_dataModels.size()); }

 private:
  PrjModel* m_pModel;
  PrjDataModel* m_pOwner;
  std::vector<IStdDataModel*> m_dataModels;
};
