// The API root: the results model's entry object for one workbench project. It owns the
// results projects it holds and answers the model's questions about the workbench project.
#pragma once

#include "mvdata/apiservices.h"
#include "mvdata/assoc_support.h"
#include "nubbase/containers.h"
#include "nubbase/strings.h"

class CProject;
class CMvProject;
class CMvMetricBase;
class CMvLanguage;
class CMvBasicMetric;

class CMvApiBase : public CMvApiServices {
 public:
  // project: the workbench project served, not owned (may be null).
  explicit CMvApiBase(CProject* project = nullptr);
  ~CMvApiBase() override;
  CMvApiBase(const CMvApiBase&) = delete;
  CMvApiBase& operator=(const CMvApiBase&) = delete;

  virtual int GetKind() const;
  virtual void RemoveProject(CMvProject* project);
  virtual void AddProject(CMvProject* project);

  // Adds the project and gives it this root (its metric base and application component).
  void LinkProject(CMvProject* project);
  void UnlinkProject(CMvProject* project);
  bool ProjectPresent(CMvProject* project) const;
  int GetProjectCount() const;
  MvPosition GetFirstProjectPosition() const;
  CMvProject* GetNextProject(MvPosition& position) const;
  // Calls callback for every project in order; stops at the first non-zero answer, returned.
  int MapProjects(MvMapCallback callback, void* data);
  // The first project; null when there is none.
  CMvProject* GetDefaultProject() const;
  CMvMetricBase* GetMetricBase() const;
  CProject* GetAtelerProject() const { return m_pProject; }

  // Binds the computed metrics of the project and, with compute, computes the engines' metrics.
  void InitMetricEngine(CMvProject* project, bool compute);
  // Loading from a path comes with the loading script's commands; null until then.
  CMvProject* LoadProject(const char16_t* path);
  // The results model is not saved through the root.
  void SaveProject(CMvProject*, const char16_t*) {}
  SString FindBasicMnemonic(const char16_t*, int, CMvLanguage*) { return SString(); }
  CMvLanguage* FindLanguage(const char16_t*) { return nullptr; }
  CMvBasicMetric* FindBasicMetric(const char16_t*, int, CMvLanguage*) { return nullptr; }

  // Questions to the loading script; without an interpreter every question fails (code 1) with
  // an empty answer.
  int GetProjectStringProp(const char16_t* query, SString& out) override;
  int GetProjectBoolProp(const char16_t* query) override;
  int GetProjectStringListProp(const char16_t* query, SVector<SString>& out) override;
  int ModuleActivated(const char16_t* module) override;
  Tcl_Interp* GetInterp() override { return nullptr; }

 private:
  MList<CMvProject*> m_projects;
  CProject* m_pProject = nullptr;
};

// The method InitMetricEngine as scripts call it (object, integer, boolean): the flag is
// whether the integer's lowest byte is not 0; the boolean word is read and not used.
void MvInitMetricEngineFromScript(CMvApiBase* root, CMvProject* project, int flag, bool unused);
