// The API root's project list and its metric-engine binding.
#include "mvdata/apibase.h"

#include <tcl.h>

#include <climits>

#include "hostproj/project.h"
#include "mvdata/component.h"
#include "mvdata/diagnostics.h"
#include "mvdata/metricengine.h"
#include "mvdata/modelinterp.h"
#include "mvdata/project.h"
#include "tclbridge/tclbridge.h"

// Answers questions about the workbench project and holds the list of results projects. A question
// is a Tcl command text that goes through the owned bridge together with the project's handle, and
// the answer comes back as a text, boolean or list that the methods here turn into codes and
// paths. The first project in the list is the default one, on which the metric base and the
// quality model evaluation rest. Engine setup gathers the language answers and activated modules
// first and then hands them on in one record.
SPathName CMvApiBase::m_BinPath;
SPathName CMvApiBase::m_AliPath;
SPathName CMvApiBase::m_RenPath;
SVector<SString> CMvApiBase::m_listStaticFile;
SVector<SString> CMvApiBase::m_listCgrFile;
SVector<SString> CMvApiBase::m_listDynamicFile;

namespace {

// The process switches, one row per bit.
struct Switch {
  // Handed back to the setter, so that one function can serve several rows.
  int bit;
  void (*set)(int bit, bool on);
};
void SetVerbose(int, bool on) { SetDiagnosticsSwitch(on); }
// Bits without a row, such as 0x10, are ignored. A mask of 0x6 calls SetVerbose for 0x2 and
// SetMetricSwitches for 0x4.
constexpr Switch kSwitches[] = {
    {0x2, SetVerbose},          {0x4, SetMetricSwitches},  {0x8, SetMetricSwitches},
    {0x20, SetMetricSwitches},  {0x40, SetMetricSwitches}, {0x80, SetMetricSwitches},
    {0x200, SetMetricSwitches},
};

// _wtoi: blanks, an optional sign, digits up to the first other character; 0 without digits.
// Out of range values stop at the int limits.
int TextToInt(const std::u16string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  // Wider than int, so that a value just past the int range can be held and compared before it is
  // cut to the limits.
  long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    // The bound is 2147483648, one more than INT_MAX, so that the digits of INT_MIN still pass.
    // "99999999999" stops after ten digits and ends as INT_MAX, and stopping early also keeps long
    // digit runs from overflowing value.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

// SetApiBase receives this while the constructor is still running, after the member initializers
// have been done.
CMvApiBase::CMvApiBase(CProject* project)
    : m_pBridge(std::make_unique<CTclBridge>()), m_pProject(project) {
  m_pBridge->SetProject(project);
  m_pBridge->SetApiBase(this);
}

CMvApiBase::~CMvApiBase() {
  // The bridge goes first, while the root and its projects still exist, since it was given
  // pointers to both the root and the workbench project.
  m_pBridge.reset();
  TclForgetObject(this);
  m_pProject = nullptr;
  // The root owns its linked projects. Each pass takes the head of the list again, so the project
  // must be unlinked before it is deleted, or the next pass would get the dead pointer.
  while (CMvProject* project = GetDefaultProject()) {
    UnlinkProject(project);
    delete project;
  }
}

int CMvApiBase::GetKind() const { return mvkind::kApiBase; }

void CMvApiBase::AddProject(CMvProject* project) { m_projects.AddTail(project); }
void CMvApiBase::RemoveProject(CMvProject* project) { m_projects.Remove(project); }

// Keeps both directions in step: the list entry here and the project's pointer back to the root.
// AddProject alone changes only the list.
void CMvApiBase::LinkProject(CMvProject* project) {
  AddProject(project);
  project->SetApiBase(this);
}

void CMvApiBase::UnlinkProject(CMvProject* project) {
  RemoveProject(project);
  project->UnsetApiBase();
}

bool CMvApiBase::ProjectPresent(CMvProject* project) const { return m_projects.IsPresent(project); }
int CMvApiBase::GetProjectCount() const { return m_projects.GetCount(); }
MvPosition CMvApiBase::GetFirstProjectPosition() const { return m_projects.GetHeadPosition(); }
CMvProject* CMvApiBase::GetNextProject(MvPosition& position) const {
  return m_projects.GetNext(position);
}

int CMvApiBase::MapProjects(MvMapCallback callback, void* data) {
  for (MvPosition p = GetFirstProjectPosition(); p;) {
    // GetNextProject moves the position on before the callback runs. The first nonzero answer ends
    // the walk and is returned; an empty list gives 0.
    if (const int r = callback(GetNextProject(p), data)) return r;
  }
  return 0;
}

CMvProject* CMvApiBase::GetDefaultProject() const {
  MvPosition p = GetFirstProjectPosition();
  return p ? GetNextProject(p) : nullptr;
}

CMvMetricBase* CMvApiBase::GetMetricBase() const {
  CMvProject* project = GetDefaultProject();
  return project ? project->GetMetricBase() : nullptr;
}

Tcl_Interp* CMvApiBase::GetInterp() { return m_pBridge->GetInterp(); }

// The query must end in a blank, because the handle is appended directly to it.
int CMvApiBase::GetProjectStringProp(const char16_t* query, SString& out) {
  return m_pBridge->EvalString(query, m_pProject, &out);
}

int CMvApiBase::GetProjectBoolProp(const char16_t* query, int& result) {
  return m_pBridge->EvalBool(query, m_pProject, &result);
}

// A failed evaluation leaves result at 0, so the caller cannot tell it from a false answer; the
// overload with a result argument also returns the code.
int CMvApiBase::GetProjectBoolProp(const char16_t* query) {
  int result = 0;
  GetProjectBoolProp(query, result);
  return result;
}

int CMvApiBase::GetProjectStringListProp(const char16_t* query, SVector<SString>& out) {
  return m_pBridge->EvalList(query, m_pProject, &out);
}

void CMvApiBase::GetActivatedModules(SVector<SString>& out) {
  // EvalList appends, so without this an old list would stay in front of the new answer.
  out.clear();
  GetProjectStringListProp(u"api::get_project_modules ", out);
}

// Evaluates the script again on each call, with no cached list. Names must match exactly, and a
// failed evaluation leaves the list empty and so answers 0.
int CMvApiBase::ModuleActivated(const char16_t* module) {
  SVector<SString> modules;
  GetActivatedModules(modules);
  for (const SString& m : modules)
    if (m == module) return 1;
  return 0;
}

int CMvApiBase::IsSourceFile(CFileRef* ref) {
  // An answer that is no boolean counts as false.
  int source = 0;
  m_pBridge->EvalBool(u"api::source_file? ", ref, &source);
  if (!source) return 0;
  // Asked only for source files. When this evaluation fails the 0 stays, and the file counts as
  // not excluded.
  int excluded = 0;
  m_pBridge->EvalBool(u"api::build_excluded? ", ref, &excluded);
  return excluded ? 0 : 1;
}

int CMvApiBase::GetProjectBuildState(CProject* project, const char16_t* module) {
  // The module travels as one word, so no text of it is evaluated.
  const SString command(nub::FromUtf8("api::get_project_build_state " +
                                      TclWord(module ? nub::ToUtf8(module) : "") + " "));
  SString answer;
  m_pBridge->EvalString(command.c_str(), project, &answer);
  if (answer == u"ok") return kBuildOk;
  if (answer == u"ko") return kBuildAborted;
  if (answer == u"error") return kBuildSyntaxErrors;
  // Reached by an unknown answer and also by a failed evaluation, which leaves the answer empty.
  return kNoData;
}

// On 0 the caller's path is left untouched.
int CMvApiBase::GetProjectBuildLog(CProject* project, SPathName& path) {
  SString answer;
  m_pBridge->EvalString(u"api::get_project_build_log_file ", project, &answer);
  if (answer.empty()) return 0;
  path = SPathName(answer.c_str());
  return 1;
}

// Only the leading number of the VERSION text counts: "7.2" gives 7, and a text without leading
// digits gives 0, the same as no project.
int CMvApiBase::GetProjectVersion(CProject* project) {
  if (!project) return 0;
  return TextToInt(project->GetToolProp(u"MRV_BUILDER", u"VERSION", nullptr));
}

void CMvApiBase::SetModuleLoaded(const char16_t* module, int value) {
  m_moduleLoaded[SString(module)] = value;
}
int CMvApiBase::IsModuleLoaded(const char16_t* module) const {
  int value = 0;
  return m_moduleLoaded.Lookup(SString(module), value) ? value : 0;
}
// Kept in a map of its own: recording an unload does not change what IsModuleLoaded answers for
// the same module.
void CMvApiBase::SetModuleUnloaded(const char16_t* module, int value) {
  m_moduleUnloaded[SString(module)] = value;
}
int CMvApiBase::WasModuleLoaded(const char16_t* module) const {
  int value = 0;
  return m_moduleUnloaded.Lookup(SString(module), value) ? value : 0;
}

// Switches whose bit is not in mask keep their state, so on=false turns off just the ones named.
void CMvApiBase::InitFlags(int mask, bool on) {
  for (const Switch& s : kSwitches)
    if (mask & s.bit) s.set(s.bit, on);
}

// The accepted ASCII characters have no special meaning to Tcl, so such a word can stand inside a
// command name. Blanks, brackets, semicolons and colons are refused, and so is a word like "c++".
bool CMvApiBase::IsPlainWord(const SString& word) {
  if (word.empty()) return false;
  for (char16_t c : word) {
    const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                       (c >= u'0' && c <= u'9') || c == u'_' || c == u'-';
    if (!plain) return false;
  }
  return true;
}

// Both refusals return TCL_ERROR before out is touched, so a caller keeps the value it came with.
int CMvApiBase::AskLanguageProp(CMvProject* project, const char16_t* format, SString& out) {
  SString language;
  project->GetLanguageString(language);
  // No language: nothing to ask.
  if (language.empty()) return TCL_ERROR;
  if (!IsPlainWord(language)) {
    ReportError((u"Warning: the language word \"" + language +
                 u"\" is not a plain word; its scripts are not asked.\n")
                    .c_str());
    return TCL_ERROR;
  }
  return project->GetStringProp(format, out);
}

// The whole name is quoted as one Tcl word. The blank is added outside the quoting, so that the
// handle which follows becomes a separate argument.
int CMvApiBase::EvalModuleStep(const SString& module, const char16_t* step, SString* answer) {
  const SString command(
      nub::FromUtf8(TclWord(nub::ToUtf8(u"api::" + module + u"::" + step)) + " "));
  return m_pBridge->EvalString(command.c_str(), m_pProject, answer);
}

void CMvApiBase::InitMetricEngine(CMvProject* project, bool compute) {
  if (!project) return;
  MvMetricEngineSetup setup;
  GetProjectStringProp(u"api::get_project_language ", setup.language);
  AskLanguageProp(project, u"api::%s::get_ala_language ", setup.engineLanguage);
  setup.auditOrRule = ModuleActivated(u"audit") || ModuleActivated(u"rule");
  setup.compute = compute;
  RunMetricEngineInit(project, setup);
}

void CMvApiBase::EvaluateQualityModel() {
  CMvProject* project = GetDefaultProject();
  if (!project) return;
  // The engine is set up with compute on before the evaluation starts.
  InitMetricEngine(project, true);
  project->EvaluateQualityModel();
}

void MvInitMetricEngineFromScript(CMvApiBase* root, CMvProject* project, int flag,
                                  bool /*unused*/) {
  // Only the low byte of flag counts: 0x100 means false, 0x101 means true.
  root->InitMetricEngine(project, (flag & 0xff) != 0);
}
