// The root of one project's results: it owns its components, files, rules, containers and metric
// base, finds them by name and answers questions about the project through the API root.
#pragma once

#include <vector>

#include "mvdata/file.h"

class CMvApiServices;
class CMvApplication;
class CMvLanguage;
class CMvMetricBase;
class CMvQualityModel;

class CMvProject : public CMvFile {
  MV_ASSOC_CMvProject

      public : CMvProject();
  explicit CMvProject(const SPathName& path);

  // Stores the API root, creates the metric base with the project's language and the
  // application component.
  void SetApiBase(CMvApiServices* api);
  void UnsetApiBase() { m_pApiBase = nullptr; }
  CMvApiServices* GetApiBase() const { return m_pApiBase; }
  CMvApplication* GetApplication() const { return m_pApplication; }

  // Owned; the project deletes it.
  CMvMetricBase* GetMetricBase() const { return m_pMetricBase; }
  virtual void SetMetricBase(CMvMetricBase* base);
  virtual void UnsetMetricBase() { m_pMetricBase = nullptr; }
  void LinkMetricBase(CMvMetricBase* base) { SetMetricBase(base); }
  // What a layer above keeps for the project outside it (the metric engines) goes through a
  // hook that the project calls as it goes, before its metric base; each hook is kept once.
  using ReleaseHook = void (*)(CMvProject* project);
  void AddReleaseHook(ReleaseHook hook);
  void UnlinkMetricBase(CMvMetricBase*) { UnsetMetricBase(); }
  CMvLanguage* GetLanguage() const { return m_pLanguage; }
  void SetLanguage(CMvLanguage* language) { m_pLanguage = language; }

  // Lookups; null (or 0) when nothing matches.
  CMvComponent* FindComponent(const char16_t* name) const;
  CMvComponent* FindComponent(const char16_t* name, const char16_t* scope) const;
  CMvComponent* FindFuncSigComponent(const char16_t* signature) const;
  CMvSourceFile* FindSourceFile(const char16_t* path) const;
  CMvStaticFile* FindStaticFile(const char16_t* path) const;
  CMvDynamicFile* FindDynamicFile(const char16_t* path) const;
  CMvRule* FindRule(const char16_t* name) const;
  // The position after the file with that path (0 when none or when it is the last).
  MvPosition GetSourceFilePosition(const char16_t* path) const;
  int GetClassCount() const;
  int GetFunctionCount() const;

  // The quality-model file's model for the project's language, looked up once and kept until
  // the file goes; null while there is none.
  CMvQualityModel* GetQualityModel() const;
  // Rates the application and every component that is not external, when there is a model.
  void EvaluateQualityModel();

  // Project properties, answered by the API root; the format holds one "%s" for the language.
  int GetLanguageString(SString& out) const;
  int GetStringProp(const char16_t* format, SString& out) const;
  int GetBoolProp(const char16_t* format) const;
  int GetStringListProp(const char16_t* format, SVector<SString>& out) const;
  int ModuleActivated(const char16_t* module) const;
  void MakeComponentName(const SString& scope, const SString& name, SString& out) const;

  // A name that no test of the project carries (compared without regard to case).
  SString GetTestName(SString candidate) const;

  void SortSourceAndDynamicFile();
  void SortStaticAndDynamicFile();

  // Coverage: each pass clears its figures at every level (functions, decisions, source and
  // dynamic files, tests, project) and computes them afresh; the figures then hold until the
  // next pass. Each returns the project's executed count.
  int GetDDPCoverage();
  int GetMCDCCoverage();
  void RefreshCoverage() {
    GetDDPCoverage();
    GetMCDCCoverage();
  }
  int GetStaticDDP() const { return m_nStaticDDP; }
  int GetExecDDP() const { return m_nExecDDP; }
  int GetMinMCDC() const { return m_nMinMCDC; }
  int GetExecMCDC() const { return m_nExecMCDC; }
  void IncExecDDP() { ++m_nExecDDP; }
  void AddtoMinMCDC(int count) { m_nMinMCDC += count; }
  void IncExecMCDC() { ++m_nExecMCDC; }

  int Load() { return 0; }
  int Save() { return 0; }
  int NeedToLoad(const char16_t*) { return 0; }

  bool IsModified() const { return m_bModified; }
  void SetModified() { m_bModified = true; }
  void ResetModified() { m_bModified = false; }

  SString userKind;
  SString creationDate;
  SPathName dataDirectory;
  SString buildCmd;
  SString buildArgs;
  SPathName testDirectory;
  SString binaryArgs;
  SString binary;
  bool binaryType = false;
  SPathName projectDirectory;
  SString severities;
  SPathName workingDirectory;

 protected:
  void InitMetricBase();

 private:
  void EnterRule(CMvRule* rule);
  void DropRule(CMvRule* rule);
  void EnterComponent(CMvComponent* component);
  void DropComponent(CMvComponent* component);
  void EnterSourceFile(CMvSourceFile* file);
  void DropSourceFile(CMvSourceFile* file);
  // Calls the release hooks, then deletes the metric base.
  void ReleaseOwned();
  void DeleteMetricBase();
  void ForgetQualityModel() { m_pQualityModel = nullptr; }

  CMvApiServices* m_pApiBase = nullptr;
  CMvApplication* m_pApplication = nullptr;
  mutable CMvQualityModel* m_pQualityModel = nullptr;
  CMvMetricBase* m_pMetricBase = nullptr;
  std::vector<ReleaseHook> m_releaseHooks;
  CMvLanguage* m_pLanguage = nullptr;
  bool m_bModified = false;
  int m_nStaticDDP = 0;
  int m_nExecDDP = 0;
  int m_nMinMCDC = 0;
  int m_nExecMCDC = 0;
  MMap<SString, CMvSourceFile*> m_sourceFiles{31};
  MMap<SString, CMvRule*> m_rules{31};
  MMap<SString, CMvComponent*> m_components{2011};
};
