// The API root: the results model's entry object for one workbench project. It owns the
// results projects it holds and its interpreter, through which it answers the model's
// questions about the workbench project.
#pragma once

#include <memory>

#include "mvdata/apiservices.h"
#include "mvdata/assoc_support.h"
#include "nubbase/containers.h"
#include "nubbase/pathname.h"
#include "nubbase/strings.h"

class CEntity;
class CProject;
class CFileRef;
class CTclBridge;
class CMvProject;
class CMvMetricBase;
class CMvLanguage;
class CMvBasicMetric;

class CMvApiBase : public CMvApiServices {
 public:
  // The build states of GetProjectBuildState.
  enum MvBuildState { kNoData = 0, kBuildOk = 1, kBuildAborted = 2, kBuildSyntaxErrors = 3 };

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
  // The engines' metrics of the default project, then its quality values.
  void EvaluateQualityModel();

  // Creates a results project for the workbench project and loads what the loading script
  // names; the project is returned (and kept) also when nothing could be loaded.
  CMvProject* LoadProject(CProject* project);
  // The same for a ".wkp" or ".avp" file, read into a workbench project for the time of the
  // load (which stands as this root's workbench project meanwhile). Null when the file cannot
  // be read or is not a project file (error 102 for another suffix).
  CMvProject* LoadProject(const char16_t* path);
  // Loads the modules that became active since the last load and unloads those that are not
  // any more; nothing without a workbench project or a default project.
  void UpdateProject();
  // The module loop (messages 102 to 105); path: the project file the messages name.
  void LoadModules(CProject* project, CMvProject* results, const char16_t* path);
  // Collects the workbench file references of the default project's source files.
  void LoadSourceFiles();
  const SVector<CFileRef*>& GetSourceFileRefs() const { return m_srcFileRefs; }

  // The result-file loaders, each into results.
  static int LoadMrvSta(const char16_t* path, CMvProject* results);
  static int LoadMrvMtr(const char16_t* path, CMvProject* results);
  static int LoadMrvDyn(const char16_t* path, CMvProject* results);
  static void LoadMrvCgr(const char16_t* path, CMvProject* results);
  // path: the data directory's base; reads the project's ".chk" and ".drg" files there.
  static void LoadMrvCChk(const char16_t* path, CMvProject* results);
  // Replaces the project's quality model by the file's: the reader's count of syntax errors
  // (1 when it cannot be opened), 425 when no model file came out.
  static int LoadMrvRef(const char16_t* path, CMvProject* results);
  // The quality model of the project's first ".ref" file reference; 0 when there is none.
  // warn: report more than one, or none.
  int LoadMrvRef(CProject* project, CMvProject* results, int warn);
  // The walk over the workbench project's file references that collects ".dyn" files; data is
  // an MvDynWalk.
  static long LoadDynMapProc(CEntity* entity, void* data);
  struct MvDynWalk {
    const SPathName* dataDirectory;
    CMvProject* results;
  };
  // The results model is not saved through the root.
  void SaveProject(CMvProject*, const char16_t*) {}
  SString FindBasicMnemonic(const char16_t*, int, CMvLanguage*) { return SString(); }
  CMvLanguage* FindLanguage(const char16_t*) { return nullptr; }
  CMvBasicMetric* FindBasicMetric(const char16_t*, int, CMvLanguage*) { return nullptr; }

  CTclBridge* GetTclBridge() const { return m_pBridge.get(); }

  // Questions to the loading script about the workbench project: each answers the Tcl code
  // and reads the answer whatever it is (after a failure, the error message).
  int GetProjectStringProp(const char16_t* query, SString& out) override;
  // Leaves result as it is when the answer is not a boolean.
  int GetProjectBoolProp(const char16_t* query, int& result);
  // Appends the answer's elements to out.
  int GetProjectStringListProp(const char16_t* query, SVector<SString>& out) override;
  void GetActivatedModules(SVector<SString>& out);
  int ModuleActivated(const char16_t* module) override;
  int IsSourceFile(CFileRef* ref);
  int GetProjectBuildState(CProject* project, const char16_t* module);
  int GetProjectBuildLog(CProject* project, SPathName& path);
  // The tool property MRV_BUILDER VERSION of the project as an integer; 0 when missing.
  static int GetProjectVersion(CProject* project);

  // The answer as a boolean, 0 when it is not one (what the model's projects ask).
  int GetProjectBoolProp(const char16_t* query) override;
  Tcl_Interp* GetInterp() override;

  void SetModuleLoaded(const char16_t* module, int value);
  int IsModuleLoaded(const char16_t* module) const;
  void SetModuleUnloaded(const char16_t* module, int value);
  int WasModuleLoaded(const char16_t* module) const;

  // Sets (on) or clears the process switches whose bits are in mask: 0x2 verbose, 0x4 graph
  // dump, 0x8 successor dump, 0x20 class path dump, 0x40 NPATH, 0x80 path dump, 0x200 call
  // metrics dump; other bits have no switch.
  static void InitFlags(int mask, bool on);

  // A file inside the installation's binary directory, standing for the program's own path.
  static SPathName m_BinPath;
  // Set by the hosting programs; the model does not read them.
  static SPathName m_AliPath;
  static SPathName m_RenPath;
  // The files of the load in progress.
  static SVector<SString> m_listStaticFile;
  static SVector<SString> m_listCgrFile;
  static SVector<SString> m_listDynamicFile;

 protected:
  void LoadAvpProject(CProject* project, CMvProject* results, const char16_t* path);
  void SetAvpGenInf(CMvProject* results, CProject* project);
  void BuilDerivedList(CMvProject* results, const char16_t* suffix, SVector<SString>* list);
  void BuildStaList(CMvProject* results);
  void BuildCgrList(CMvProject* results);
  void LoadRules(CMvProject* results, CProject* project);

 private:
  // A word that may stand in a procedure name: letters, digits, "_" and "-".
  static bool IsPlainWord(const SString& word);
  // The project's language-dependent question (format holds one "%s"); the language word
  // becomes part of a procedure name, so only a plain word is asked. The Tcl code, or 1.
  int AskLanguageProp(CMvProject* project, const char16_t* format, SString& out);
  // Evaluates "api::<module>::<step> " for the workbench project; the procedure name travels
  // as one word, whatever the module's name holds.
  int EvalModuleStep(const SString& module, const char16_t* step, SString* answer);
  // The steps of LoadModules. Unloads the modules loaded before and no longer active; true
  // when there was one.
  bool UnloadInactiveModules(const SVector<SString>& active);
  // Tells how the module's last build went (messages 103 to 105, or "Loading"); true when it
  // left no data.
  bool ReportBuildState(const SString& display, int state, const char16_t* path);
  // Reads the result files of an audit, rule or test module of the project's language.
  void LoadModuleFiles(const SString& module, const SString& language, CProject* project,
                       CMvProject* results, const SPathName& work);

  MList<CMvProject*> m_projects;
  std::unique_ptr<CTclBridge> m_pBridge;
  CProject* m_pProject = nullptr;
  MMap<SString, int> m_moduleLoaded{31};
  MMap<SString, int> m_moduleUnloaded{31};
  // Set once the derived-file loader has read the project's shared files.
  int m_derivedFilesLoaded = 0;
  // The static archives read into the project being loaded: the audit and test modules both
  // ask for them, and a second read would give every decision twice.
  SVector<SString> m_archivesRead;
  SVector<CFileRef*> m_srcFileRefs;
};

// The method InitMetricEngine as scripts call it (object, integer, boolean): the flag is
// whether the integer's lowest byte is not 0; the boolean word is read and not used.
void MvInitMetricEngineFromScript(CMvApiBase* root, CMvProject* project, int flag, bool unused);
