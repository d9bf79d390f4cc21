// The model interpreter: set-up from the program's place, the published objects and the
// evaluation helpers.
#include "mvdata/modelinterp.h"

#include <tcl.h>

#include <filesystem>
#include <system_error>

#include "hostproj/project.h"
#include "mvdata/apibase.h"
#include "mvdata/morvanereflect.h"
#include "mvdata/project.h"
#include "mvdata/projectreflect.h"
#include "mvdata/tclglue.h"
#include "nubbase/format.h"

namespace {

std::string Narrow(const std::u16string& text) { return nub::ToUtf8(text); }

// A directory path without "." elements or a trailing separator ("bin/." is "bin").
std::string Folded(const SPathName& path) {
  // The folding works on the text only: links are not followed and the directory need not exist.
  // "/w/bin/." becomes "/w/bin/" here and loses its slash in the loop, which leaves a lone "/"
  // alone.
  std::string text = std::filesystem::path(Narrow(path)).lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

// The order of steps matters. Tcl must learn the executable's place before an interpreter is
// created, and ScriptsDirectory must be set before the source command that expands it.
CTclBridge::CTclBridge() {
  GetBinPath(m_binPath);
  const std::string bin = Narrow(m_binPath);
  Tcl_FindExecutable(bin.c_str());
  m_pInterp = Tcl_CreateInterp();
  Tcl_Init(m_pInterp);
  TclApiInit(m_pInterp);
  // Relative names are resolved from the directory holding the program: for /w/bin/tool the
  // scripts are in /w/Scripts and the binaries in /w/bin.
  SPathName scripts(u"../Scripts");
  scripts.MakeAbsolutePath(m_binPath);
  SPathName binDir(u".");
  binDir.MakeAbsolutePath(m_binPath);
  Tcl_SetVar(m_pInterp, "ScriptsDirectory", Folded(scripts).c_str(), TCL_GLOBAL_ONLY);
  Tcl_SetVar(m_pInterp, "BinDirectory", Folded(binDir).c_str(), TCL_GLOBAL_ONLY);
  // A missing script leaves the api:: procedures undefined: every question then fails.
  TclApiEvalString(m_pInterp, "source [file join $::ScriptsDirectory api api.tcl]");
  MvRegisterLoadingCommands(m_pInterp, this);
  SVector<SString> languages;
  EvalList(u"api::get_available_languages ", nullptr, &languages);
}

// Both contexts were registered with this interpreter, so they are released while it still exists.
// A negative number means that none is registered.
CTclBridge::~CTclBridge() {
  if (m_projectContext >= 0) ReleaseContext(m_projectContext);
  if (m_rootContext >= 0) ReleaseContext(m_rootContext);
  Tcl_DeleteInterp(m_pInterp);
}

// The old context is released before the new one is registered, so handles made for the former
// project must not be kept across this call. Null clears the save handler, and CallSaveHandler
// then returns -1.
void CTclBridge::SetProject(CProject* project) {
  m_pSaveHandler = project ? project->GetBase() : nullptr;
  if (m_projectContext >= 0) ReleaseContext(m_projectContext);
  m_projectContext = RegisterProjectContext(project, m_pInterp);
}

void CTclBridge::SetApiBase(CMvApiBase* root) {
  m_pApiBase = root;
  if (m_rootContext >= 0) ReleaseContext(m_rootContext);
  m_rootContext = RegisterRootContext(root, m_pInterp);
}

int CTclBridge::Eval(const char16_t* text) {
  return TclApiEvalString(m_pInterp, Narrow(text ? text : u"").c_str());
}

void CTclBridge::GetProjectHandle(CEntity* object, SString& out) const {
  const std::string handle =
      object ? TclApiGetAbsoluteId(MvEntityToVoid(object), Project2Tcl(object->GetKind()),
                                   m_projectContext)
             : std::string();
  // The braces form an empty Tcl word, so a procedure still receives its argument when there is no
  // object or no handle for it.
  out = SString(handle.empty() ? u"{}" : nub::FromUtf8(handle));
}

void CTclBridge::GetModelHandle(CMvMapObject* object, SString& out) const {
  const std::string handle =
      object ? TclApiGetAbsoluteId(object, TclReflect_KindOfModelKind(object->GetKind()),
                                   m_rootContext)
             : std::string();
  out = SString(handle.empty() ? u"{}" : nub::FromUtf8(handle));
}

// The command must end with a blank, because the handle is appended directly. The caller's value
// changes only if the script succeeds and answers a Tcl boolean such as 1, yes or true. Another
// answer leaves it unchanged while the code is still TCL_OK, so callers should preset it.
int CTclBridge::EvalBool(const char16_t* command, CEntity* object, int* result) {
  SString text(command), handle;
  GetProjectHandle(object, handle);
  text += handle;
  const int code = Eval(text.c_str());
  int value = 0;
  if (result && code == TCL_OK &&
      Tcl_GetBoolean(m_pInterp, Tcl_GetStringResult(m_pInterp), &value) == TCL_OK)
    *result = value;
  return code;
}

int CTclBridge::EvalString(const char16_t* command, CEntity* object, SString* result) {
  SString text(command), handle;
  GetProjectHandle(object, handle);
  text += handle;
  const int code = Eval(text.c_str());
  // A failed evaluation's result is its error message, never an answer.
  if (result)
    *result = code == TCL_OK ? SString(nub::FromUtf8(Tcl_GetStringResult(m_pInterp))) : SString();
  return code;
}

// Elements are appended to the list without clearing it. A failed script or an answer that is not
// a well-formed Tcl list adds nothing, and the latter still returns TCL_OK.
int CTclBridge::EvalList(const char16_t* command, CEntity* object, SVector<SString>* result) {
  SString text(command), handle;
  GetProjectHandle(object, handle);
  text += handle;
  const int code = Eval(text.c_str());
  int count = 0;
  const char** elements = nullptr;
  // A private copy: splitting may run scripts' traces on nothing, but the result may change.
  const std::string answer = Tcl_GetStringResult(m_pInterp);
  if (result && code == TCL_OK &&
      Tcl_SplitList(nullptr, answer.c_str(), &count, &elements) == TCL_OK) {
    for (int i = 0; i < count; ++i) result->push_back(SString(nub::FromUtf8(elements[i])));
    // Tcl_SplitList puts the pointer array and its strings in one block, so one call frees
    // everything; the elements must be copied before it.
    Tcl_Free(reinterpret_cast<char*>(elements));
  }
  return code;
}

// Builds a command with two arguments, the workbench project and then the results project. The
// first comes from the save handler set by SetProject and is {} if that is null or no
// CProjectBase. The script's code is dropped, so callers learn nothing of a failure.
void CTclBridge::EvalWithProjects(const char16_t* command, CMvProject* project) {
  CProject* own = nullptr;
  if (m_pSaveHandler) {
    if (auto* base = dynamic_cast<CProjectBase*>(m_pSaveHandler)) own = base->GetProject();
  }
  SString text(command), handle;
  GetProjectHandle(own, handle);
  text += handle;
  text += u" ";
  GetModelHandle(project, handle);
  text += handle;
  Eval(text.c_str());
}

void CTclBridge::LoadSourceFiles(CMvProject* p) { EvalWithProjects(u"api::load_source_files ", p); }
void CTclBridge::LoadApplicationMetrics(CMvProject* p) {
  EvalWithProjects(u"api::load_application_metrics ", p);
}
void CTclBridge::LoadModulesMetrics(CMvProject* p) {
  EvalWithProjects(u"api::load_modules_metrics ", p);
}
void CTclBridge::LoadFunctionsMetrics(CMvProject* p) {
  EvalWithProjects(u"api::load_functions_metrics ", p);
}

CMvProject* CTclBridge::GetDefaultProject() const {
  return m_pApiBase ? m_pApiBase->GetDefaultProject() : nullptr;
}

int CTclBridge::CallSaveHandler(const char16_t* path) {
  return m_pSaveHandler ? m_pSaveHandler->Save(path) : -1;
}

// A path preset in m_BinPath wins; otherwise Linux's /proc/self/exe link names the running
// program. If the link cannot be read, the path comes back empty.
void CTclBridge::GetBinPath(SPathName& path) {
  if (!CMvApiBase::m_BinPath.empty()) {
    path = CMvApiBase::m_BinPath;
    return;
  }
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  path = SPathName(error ? std::u16string() : self.u16string());
}
