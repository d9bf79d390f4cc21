// Loading a results project: the questions to the loading script, the module loop and the
// lists of derived files it reads.
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "hostproj/project.h"
#include "mvdata/apibase.h"
#include "mvdata/derivedfile.h"
#include "mvdata/diagnostics.h"
#include "mvdata/modelinterp.h"
#include "mvdata/project.h"
#include "mvdata/readerhelpers.h"
#include "mvdata/sourcefile.h"
#include "nubbase/error.h"

namespace {

void Report(const SString& text) {
  CError error(text.c_str());
  error.Flush();
}

bool Contains(const SVector<SString>& list, const SString& text) {
  for (const SString& entry : list)
    if (entry == text) return true;
  return false;
}

void AppendOnce(SVector<SString>& list, const SString& text) {
  if (!Contains(list, text)) list.push_back(text);
}

// The file can be opened for reading.
bool CanRead(const SPathName& path) { return ::access(nub::ToUtf8(path).c_str(), R_OK) == 0; }

}  // namespace

CMvProject* CMvApiBase::LoadProject(CProject* project) {
  const SPathName path(project ? project->GetPathName() : std::u16string());
  auto* results = new CMvProject(path);
  LinkProject(results);
  LoadAvpProject(project, results, path.c_str());
  if (ModuleActivated(u"test")) results->RefreshCoverage();
  return results;
}

CMvProject* CMvApiBase::LoadProject(const char16_t* path) {
  SPathName file(path ? path : u"");
  if (file.empty()) return nullptr;
  if (!file.IsAbsolutePath()) file.MakeAbsolutePath();
  if (!CanRead(file)) return nullptr;
  const char16_t* suffix = file.GetSuffix();
  const SString extension(suffix ? suffix : u"");
  if (extension != u".avp" && extension != u".wkp") {
    SString text;
    text.Format(u"Unknown \"%s\" project file extension", extension);
    ReportDiagnostic(MV_DIAG_ERROR, 102, file.c_str(), -1, -1, text.c_str());
    return nullptr;
  }
  auto base = std::make_unique<CProjectBase>();
  if (base->Load(file.c_str()) != 0 || !base->GetProject()) {
    Report(file + u": Error: " + SString(nub::FromUtf8(base->GetLastError())) + u"\n");
    return nullptr;
  }
  // The file's project stands as this root's workbench project while it is loaded: the script
  // answers its questions from it.
  CProject* previous = m_pProject;
  m_pProject = base->GetProject();
  m_pBridge->SetProject(m_pProject);
  // The language names the scripts' procedures: a file's word that is none is refused.
  SString language;
  GetProjectStringProp(u"api::get_project_language ", language);
  CMvProject* results = nullptr;
  if (language.empty() || IsPlainWord(language)) {
    results = LoadProject(m_pProject);
  } else {
    ReportDiagnostic(MV_DIAG_ERROR, 106, file.c_str(), -1, -1,
                     (u"The project language \"" + language + u"\" is not a plain word").c_str());
  }
  m_pProject = previous;
  m_pBridge->SetProject(previous);
  if (!results) return nullptr;
  // The source files' references point into the base that goes now.
  for (MvPosition p = results->GetFirstSourceFilePosition(); p;)
    results->GetNextSourceFile(p)->SetFileRef(nullptr);
  m_srcFileRefs.clear();
  base.reset();
  return results;
}

void CMvApiBase::UpdateProject() {
  CMvProject* results = GetDefaultProject();
  if (!m_pProject || !results) return;
  LoadModules(m_pProject, results, m_pProject->GetPathName().c_str());
}

void CMvApiBase::LoadAvpProject(CProject* project, CMvProject* results, const char16_t* path) {
  SString directory;
  m_pBridge->EvalString(u"api::get_project_data_directory_path ", project, &directory);
  if (directory.empty()) return;
  m_archivesRead.clear();
  results->dataDirectory = SPathName(directory);
  SetAvpGenInf(results, project);
  // A last element "D" makes the path a base that resolves relative names inside the directory.
  results->dataDirectory.AddPathElement(u"D");
  m_pBridge->LoadSourceFiles(results);
  LoadSourceFiles();
  LoadModules(project, results, path);
}

void CMvApiBase::SetAvpGenInf(CMvProject* results, CProject* project) {
  GetFileDateString(results->pathName.c_str(), results->creationDate);
  results->projectDirectory = SPathName(results->pathName.GetDirectory());
  SString answer;
  m_pBridge->EvalString(u"api::get_project_make_cmd ", project, &answer);
  const size_t blank = answer.find(u' ');
  if (blank != SString::npos) {
    results->buildCmd = answer.substr(0, blank);
    results->buildArgs = answer.substr(blank + 1);
  } else {
    results->buildCmd = answer;
  }
  m_pBridge->EvalString(u"api::get_project_test_dir ", project, &answer);
  results->testDirectory = SPathName(answer);
  m_pBridge->EvalString(u"api::get_project_working_dir ", project, &answer);
  results->workingDirectory = SPathName(answer);
  m_pBridge->EvalString(u"api::get_project_exe_file ", project, &answer);
  const size_t last = answer.rfind(u'"');
  if (last != SString::npos) {
    // "<program>" <arguments>: the program between the quotes, the rest its arguments.
    results->binary = last > 1 ? SString(answer.substr(1, last - 1)) : SString();
    results->binaryArgs = answer.substr(last + 1);
  } else {
    results->binary = answer;
  }
  results->binaryType = false;
}

void CMvApiBase::LoadSourceFiles() {
  m_srcFileRefs.clear();
  CMvProject* project = GetDefaultProject();
  if (!project) return;
  for (MvPosition p = project->GetFirstSourceFilePosition(); p;) {
    if (CFileRef* ref = project->GetNextSourceFile(p)->GetFileRef()) m_srcFileRefs.push_back(ref);
  }
}

void CMvApiBase::BuilDerivedList(CMvProject* /*results*/, const char16_t* suffix,
                                 SVector<SString>* list) {
  list->clear();
  // The suffixes are the model's own (".sta", ".cgr"): braces keep them one word.
  const SString command = SString(u"api::get_file_derived {") + suffix + u"} ";
  for (CFileRef* ref : m_srcFileRefs) {
    SString answer;
    m_pBridge->EvalString(command.c_str(), ref, &answer);
    AppendOnce(*list, answer);
  }
}

void CMvApiBase::BuildStaList(CMvProject* results) {
  BuilDerivedList(results, u".sta", &m_listStaticFile);
}

void CMvApiBase::BuildCgrList(CMvProject* results) {
  BuilDerivedList(results, u".cgr", &m_listCgrFile);
}

long CMvApiBase::LoadDynMapProc(CEntity* entity, void* data) {
  if (!entity || entity->GetKind() != hostkind::kFileRef) return 0;
  const auto* walk = static_cast<const MvDynWalk*>(data);
  SPathName path(static_cast<CFileRef*>(entity)->GetPathName());
  const char16_t* suffix = path.GetSuffix();
  SString lower(suffix ? suffix : u"");
  lower.MakeLower();
  if (lower != u".dyn") return 0;
  if (!path.IsAbsolutePath()) path.MakeAbsolutePath(walk->results->pathName);
  AppendOnce(m_listDynamicFile, path);
  return 0;
}

bool CMvApiBase::UnloadInactiveModules(const SVector<SString>& active) {
  SVector<SString> unload;
  for (void* p = m_moduleLoaded.GetStartPosition(); p;) {
    SString name;
    int value = 0;
    m_moduleLoaded.GetNextAssoc(p, name, value);
    if (value && !Contains(active, name)) unload.push_back(name);
  }
  for (const SString& name : unload) {
    MvVerboseScope verbose;
    SetModuleUnloaded(name.c_str(), 1);
    SetModuleLoaded(name.c_str(), 0);
    SString display, text;
    EvalModuleStep(name, u"get_name", &display);
    text.Format(u"    Unloading %s data...\n", display);
    EvalModuleStep(name, u"unload", nullptr);
    EvalModuleStep(name, u"unload_metrics", nullptr);
    EvalModuleStep(name, u"unload_rules", nullptr);
    Report(text);
  }
  return !unload.empty();
}

bool CMvApiBase::ReportBuildState(const SString& display, int state, const char16_t* path) {
  MvVerboseScope verbose;
  SString text;
  switch (state) {
    case kBuildOk:
      text.Format(u"    Loading %s data...\n", display);
      Report(text);
      return false;
    case kBuildAborted:
      text.Format(u"Last %s build aborted. Loaded data could be corrupted.", display);
      ReportDiagnostic(MV_DIAG_WARNING, 104, path, -1, -1, text.c_str());
      return false;
    case kBuildSyntaxErrors:
      text.Format(
          u"Last %s build had syntax errors. Loaded data could be corrupted and/or not "
          u"correct (wrong metric values, wrong rule violations, failed rules, ...).",
          display);
      ReportDiagnostic(MV_DIAG_WARNING, 105, path, -1, -1, text.c_str());
      return false;
    default:
      text.Format(u"No data available for %s. Project needs to be built.", display);
      ReportDiagnostic(MV_DIAG_INFO, 103, path, -1, -1, text.c_str());
      return true;
  }
}

void CMvApiBase::LoadModuleFiles(const SString& module, const SString& language, CProject* project,
                                 CMvProject* results, const SPathName& work) {
  // The static archives, or the control graphs, that the script derives from the source files.
  auto loadArchives = [&] {
    BuildStaList(results);
    for (const SString& file : m_listStaticFile) {
      if (std::find(m_archivesRead.begin(), m_archivesRead.end(), file) != m_archivesRead.end())
        continue;
      m_archivesRead.push_back(file);
      LoadMrvSta(file.c_str(), results);
    }
  };
  auto loadGraphs = [&] {
    BuildCgrList(results);
    for (const SString& file : m_listCgrFile) LoadMrvCgr(file.c_str(), results);
  };
  const bool audit = module == u"audit";
  const bool rule = module == u"rule";
  if (audit && language == u"c") {
    loadArchives();
    m_pBridge->LoadApplicationMetrics(results);
    m_pBridge->LoadModulesMetrics(results);
    m_pBridge->LoadFunctionsMetrics(results);
  } else if (audit) {
    CDerivedFileLoader loader(work, results);
    loader.LoadAudit(m_derivedFilesLoaded != 0);
    m_derivedFilesLoaded = 1;
    SString kind;
    AskLanguageProp(results, u"api::%s::get_derived_kind ", kind);
    if (kind == u"cgr")
      loadGraphs();
    else
      loadArchives();
  } else if (rule && language == u"c") {
    LoadMrvCChk(work.c_str(), results);
  } else if (rule) {
    CDerivedFileLoader loader(work, results);
    loader.LoadRules(m_derivedFilesLoaded != 0);
    m_derivedFilesLoaded = 1;
  } else {
    if (language == u"ada") {
      CDerivedFileLoader loader(work, results);
      loader.LoadBrowser();
      loadGraphs();
    } else {
      loadArchives();
    }
    m_listDynamicFile.clear();
    if (project) {
      MvDynWalk walk{&work, results};
      project->MapFileRefs(LoadDynMapProc, &walk);
    }
    for (const SString& file : m_listDynamicFile) LoadMrvDyn(file.c_str(), results);
  }
}

// Reads: the activated modules, the loaded and unloaded marks, each module's build state and the
// project's language. Changes: unloads the inactive modules, loads the newly active ones (the
// script's steps, then the result files of audit, rule and test modules), marks them loaded,
// lets the modules load their metrics and rules once audit or rule data came, and reloads the
// quality model when a module that uses it came or went. Messages 103 to 105 name path.
void CMvApiBase::LoadModules(CProject* project, CMvProject* results, const char16_t* path) {
  // Later modules see the data directory as the first ones did.
  const SPathName work = results->dataDirectory;
  SVector<SString> modules;
  GetActivatedModules(modules);
  int needQualityModel = UnloadInactiveModules(modules) ? 2 : 0;
  bool auditDone = false;
  bool ruleDone = false;
  SVector<SString> loadedNow;

  SString language;
  GetProjectStringProp(u"api::get_project_language ", language);
  for (const SString& module : modules) {
    const char16_t* m = module.c_str();
    if (IsModuleLoaded(m)) {
      if (module == u"audit") auditDone = true;
      if (module == u"rule") ruleDone = true;
      continue;
    }
    SString display;
    EvalModuleStep(module, u"get_name", &display);
    const int state = GetProjectBuildState(project, m);
    const bool noData = ReportBuildState(display, state, path);

    const bool audit = module == u"audit";
    const bool rule = module == u"rule";
    const bool test = module == u"test";
    if (!audit && !rule && !test) {
      // The script loads other modules alone, after a good build.
      if (state == kBuildOk) {
        EvalModuleStep(module, u"load", nullptr);
        loadedNow.push_back(module);
      }
      SetModuleLoaded(m, 1);
      continue;
    }
    EvalModuleStep(module, u"load", nullptr);
    // Unloaded before and active again: the script is told, the files are not read again.
    if (WasModuleLoaded(m)) {
      SetModuleUnloaded(m, 0);
      SetModuleLoaded(m, 1);
      loadedNow.push_back(module);
      auditDone = auditDone || audit;
      ruleDone = ruleDone || rule;
      continue;
    }
    if (audit) needQualityModel = 1;
    if (rule) LoadRules(results, project);
    if (test) needQualityModel = 2;
    if (noData) continue;
    LoadModuleFiles(module, language, project, results, work);
    loadedNow.push_back(module);
    auditDone = auditDone || audit;
    ruleDone = ruleDone || rule;
    SetModuleLoaded(m, 1);
  }

  if (auditDone)
    for (const SString& module : loadedNow) EvalModuleStep(module, u"load_metrics", nullptr);
  if (ruleDone)
    for (const SString& module : loadedNow) EvalModuleStep(module, u"load_rules", nullptr);
  if (needQualityModel != 0) LoadMrvRef(project, results, needQualityModel == 1);
  InitMetricEngine(results, false);
}
