// The projects a build may touch, the results attached to them, and the command line the
// scripts see.
#include <tcl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hostproj/project.h"
#include "mvdata/apibase.h"
#include "mvdata/morvanereflect.h"
#include "mvdata/tclglue.h"
#include "mvmake/buildcmn.h"
#include "nubbase/format.h"
#include "nubbase/strings.h"
#include "platform/install_settings.h"
#include "platform/path.h"
#include "platform/settings.h"

namespace {

constexpr const char* kRefKey = "Software\\Harlund\\Morvane\\6.6\\Ref";
constexpr const char* kCompatibilitiesKey = "Software\\Harlund\\Morvane\\6.6\\Compatibilities";

CProjectBase* BaseOf(CProject* project) {
  return project ? dynamic_cast<CProjectBase*>(project->GetBase()) : nullptr;
}

}  // namespace

void CMvBuildCmn::SetProject(CProject* project) {
  // Only a project of a project base can be registered: the register is keyed by base.
  CProjectBase* base = BaseOf(project);
  if (!base) return;
  m_pCurrent = base;
  m_projects.Enter(base, false);
  if (m_projectContext != -1) TclReleaseContext(m_projectContext);
  std::vector<CProject*> projects{project};
  m_projects.Walk([&](CProjectBase* entry, bool /*createdHere*/) {
    if (entry == base) return;
    if (CProject* other = entry->GetProject()) projects.push_back(other);
  });
  m_projectContext = RegisterProjectListContext(projects, m_pInterp);
}

void CMvBuildCmn::SetMorvane(CMvApiBase* api) { AttachResults(api, false); }

void CMvBuildCmn::AttachResults(CMvApiBase* api, bool madeHere) {
  if (!m_pCurrent) return;
  ResultsEntry& entry = m_results.Enter(m_pCurrent, ResultsEntry{});
  CMvApiBase* replaced = entry.madeHere && entry.api != api ? entry.api : nullptr;
  entry = ResultsEntry{api, madeHere};
  if (m_resultsContext != -1) TclReleaseContext(m_resultsContext);
  m_resultsContext = RegisterRootContext(api, m_pInterp);
  // A root the host made is its own to delete; one the caller attached stays the caller's.
  delete replaced;
}

int CMvBuildCmn::LoadProject(const char16_t* path) {
  if (!path) return -1;
  auto* base = new CProjectBase;
  m_projects.Enter(base, true);
  const int result = base->Load(path);
  // A base that could not be loaded holds no project: the current one stays.
  SetProject(base->GetProject());
  return result;
}

int CMvBuildCmn::SaveProject(const char16_t* path) {
  if (!m_pCurrent || !path) return -1;
  return m_pCurrent->Save(path);
}

void CMvBuildCmn::CreateProject(const char16_t* path, const char16_t* defaultConfiguration) {
  auto* base = new CProjectBase;
  m_projects.Enter(base, true);
  auto* project = new CProject(SPathName(path ? path : u"").c_str());
  base->AddEntity(project);
  auto* configuration = new CConfiguration(defaultConfiguration);
  base->AddEntity(configuration);
  project->LinkConfiguration(configuration);
  project->LinkDefaultConfiguration(configuration);
  SetProject(project);
}

int CMvBuildCmn::LoadMorvane() {
  if (!m_pCurrent) return 1;
  if (const bool* createdHere = m_projects.Find(m_pCurrent)) {
    ResultsEntry* entry = m_results.Find(m_pCurrent);
    if (*createdHere && entry && entry->api) {
      // A root the caller attached is the caller's: it is forgotten here, never deleted.
      if (entry->madeHere) {
        if (m_resultsContext != -1) TclReleaseContext(m_resultsContext);
        m_resultsContext = -1;
        delete entry->api;
      }
      *entry = ResultsEntry{};
    } else if (m_pfnReload) {
      return m_pfnReload(m_pReloadData);
    }
  }
  return LoadResultsHere();
}

int CMvBuildCmn::LoadResultsHere() {
  // The machine's settings only: these name files of the installation, not of a user.
  const plat::SettingsStore settings(m_settingsFile, std::string());
  const std::string programDir = plat::path::DirName(nub::ToUtf8(m_programPath));
  auto settingPath = [&](const char* key, const char* value, SPathName& into) {
    const std::optional<std::string> path =
        plat::InstallPathSetting(settings, key, value, programDir);
    if (!path) return false;
    into = SPathName(nub::FromUtf8(*path).c_str());
    return true;
  };
  if (!settingPath(kRefKey, "MetricsFile", CMvApiBase::m_AliPath)) {
    std::fputs("Error:  No metrics file\n", stdout);
    std::fflush(stdout);
    return 1;
  }
  if (!settingPath(kCompatibilitiesKey, "RenFile", CMvApiBase::m_RenPath)) {
    std::fputs("Error: No ren file\n", stdout);
    std::fflush(stdout);
    return 1;
  }
  if (!m_ownsInterp) CMvApiBase::m_BinPath = m_programPath;
  CProject* project = m_pCurrent->GetProject();
  auto* api = new CMvApiBase(project);
  CMvApiBase::InitFlags(2, false);
  api->LoadProject(project);
  AttachResults(api, true);
  return 0;
}

void CMvBuildCmn::InitArgs(int argc, char16_t** argv) {
  if (argc < 1 || !argv) return;
  Tcl_FindExecutable(AString(argv[0] ? argv[0] : u""));
  Tcl_DString list;
  Tcl_DStringInit(&list);
  for (int i = 1; i < argc; ++i) Tcl_DStringAppendElement(&list, AString(argv[i] ? argv[i] : u""));
  Tcl_SetVar(m_pInterp, "argv", Tcl_DStringValue(&list), TCL_GLOBAL_ONLY);
  Tcl_DStringFree(&list);
  // Written with "%d" (std::to_string would bring a unique symbol, which keeps the library from
  // being unloaded).
  char count[16];
  std::snprintf(count, sizeof count, "%d", argc - 1);
  Tcl_SetVar(m_pInterp, "argc", count, TCL_GLOBAL_ONLY);
}
