/*
 * Decides for each plugin command whether it is enabled and carries it out. OnCmdMsg is the single
 * entry: with a ui it asks DisabledReason and grays the command with that text, without one it
 * runs the command. Evaluation commands source Tcl scripts in the workbench's interpreter, build
 * commands go to the data server's CMrvBuild, and creation commands go through OnCreate. The
 * tables kScripts and kCreations hold what differs between commands of one family, so a new
 * command of such a family is mostly a new row.
 */
#include "mvplugin/controller.h"

#include <sys/stat.h>
#include <tcl.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "hostcommon/ateler.h"
#include "hostcommon/commands.h"
#include "hostcommon/project.h"
#include "hostproj/project.h"
#include "mvdata/apibase.h"
#include "mvdata/category.h"
#include "mvdata/component.h"
#include "mvdata/formula.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualityobject.h"
#include "mvplugin/buildtool.h"
#include "mvplugin/cmdserver.h"
#include "mvplugin/datamodel.h"
#include "mvplugin/dataserver.h"
#include "mvplugin/preferences.h"
#include "mvplugin/qualitymodels.h"
#include "mvplugin/selectfc.h"
#include "mvplugin/tclglue.h"
#include "mvplugin/wrappers.h"
#include "nubbase/format.h"
#include "platform/file.h"
#include "platform/path.h"
#include "tclbridge/tclbridge.h"
#include "winkit/dialog_driver.h"

namespace {

// Both ends belong to the range. The first number is the one the command server passes to
// ActivateDynamicMenu, so the two must change together.
constexpr int kScriptMenuFirst = 34000;
constexpr int kScriptMenuLast = 34500;

enum class Rule { kNone, kQuality, kRules, kTests, kDictionary };

// The script commands, their scripts and enable rules; module: tested on the active API root
// first; active: only the active project's data model counts.
struct ScriptCommand {
  int command;
  const char* script;
  Rule rule;
  const char16_t* module;
  bool active;
};
constexpr ScriptCommand kScripts[] = {
    {32771, "CriteriaEval.tcl", Rule::kQuality, nullptr, false},
    {32772, "FactorEval.tcl", Rule::kQuality, nullptr, false},
    {32774, "QualityReport.tcl", Rule::kQuality, nullptr, true},
    {32775, "ViolationRuleEval.tcl", Rule::kRules, nullptr, false},
    {32779, "ViolationFileEval.tcl", Rule::kRules, nullptr, false},
    {32808, "ViolationSeverityEval.tcl", Rule::kRules, nullptr, false},
    {32785, "ViolationListEval.tcl", Rule::kRules, u"rule", false},
    {32777, "RuleReport.tcl", Rule::kRules, nullptr, true},
    {32778, "MetricDict.tcl", Rule::kDictionary, nullptr, false},
    {32780, "MetricValuesEval.tcl", Rule::kDictionary, nullptr, false},
    {32784, "TestReport.tcl", Rule::kTests, nullptr, true},
    {32786, "TestCov.tcl", Rule::kTests, u"test", false},
};

const ScriptCommand* FindScript(int command) {
  for (const ScriptCommand& entry : kScripts)
    if (entry.command == command) return &entry;
  return nullptr;
}

// Whether a name is taken in the quality model, by the finder of the class made.
template <auto Find>
bool Taken(const CMvQualityModel* model, const char16_t* name) {
  // Each instantiation is a plain function of the same signature, so the table can hold finders
  // that return different types.
  return (model->*Find)(name) != nullptr;
}

// The new object: a metric with its bounds open, type 13 and the name as mnemonic; a criteria or
// factor with its name.
template <class T>
CMvQualityObject* Make(const char16_t* name) {
  // The branch is chosen at compile time because the constructors take different arguments; an
  // ordinary if would have to compile both calls for every type. The caller receives a new object
  // that is not yet linked to a model.
  if constexpr (std::is_base_of_v<CMvMetric, T>)
    return new T(name, u"", -1, -std::numeric_limits<double>::infinity(),
                 std::numeric_limits<double>::infinity(), 13, name, u"");
  else
    return new T(name, u"", -1);
}

// The creation commands: what they make, the scope question asked of the template (a metric, or
// a criterion for factors), the name's prefix (a counter from 1 follows) and its limit.
enum class Made { kMetric, kCriteria, kFactor };
struct Creation {
  int command;
  Made made;
  // Asked of the existing object that the new formula will refer to, not of the object being made.
  // That is why the criteria rows ask about metrics and the factor rows about criteria.
  bool (CMvQualityObject::*fits)() const;
  bool (*taken)(const CMvQualityModel*, const char16_t*);
  CMvQualityObject* (*make)(const char16_t*);
  const char* prefix;
  bool limited;
};
using QM = CMvQualityModel;
using QO = CMvQualityObject;
// Command 32802, for example, makes a class factor: it looks for a class criteria to refer to,
// checks names with FindClassFactor and tries ClassFactor_1 first. The two rows without a name
// limit, 32798 and 32806, are also the two that OnCreate links before setting the formula.
constexpr Creation kCreations[] = {
    {32795, Made::kMetric, &QO::IsApplicationMetric, &Taken<&QM::FindApplicationMetric>,
     &Make<CMvApplicationMetric>, "ApplicationMetric_", true},
    {32807, Made::kMetric, &QO::IsModuleMetric, &Taken<&QM::FindModuleMetric>,
     &Make<CMvModuleMetric>, "ModuleMetric_", true},
    {32796, Made::kMetric, &QO::IsClassMetric, &Taken<&QM::FindClassMetric>, &Make<CMvClassMetric>,
     "ClassMetric_", true},
    {32797, Made::kMetric, &QO::IsFunctionMetric, &Taken<&QM::FindFunctionMetric>,
     &Make<CMvFunctionMetric>, "FunctionMetric_", true},
    {32798, Made::kCriteria, &QO::IsApplicationMetric, &Taken<&QM::FindApplicationCriteria>,
     &Make<CMvApplicationCriteria>, "ApplicationCriteria_", false},
    {32806, Made::kCriteria, &QO::IsModuleMetric, &Taken<&QM::FindModuleCriteria>,
     &Make<CMvModuleCriteria>, "ModuleCriteria_", false},
    {32799, Made::kCriteria, &QO::IsClassMetric, &Taken<&QM::FindClassCriteria>,
     &Make<CMvClassCriteria>, "ClassCriteria_", true},
    {32800, Made::kCriteria, &QO::IsFunctionMetric, &Taken<&QM::FindFunctionCriteria>,
     &Make<CMvFunctionCriteria>, "FunctionCriteria_", true},
    {32801, Made::kFactor, &QO::IsApplicationCriteria, &Taken<&QM::FindApplicationFactor>,
     &Make<CMvApplicationFactor>, "ApplicationFactor_", true},
    {32805, Made::kFactor, &QO::IsModuleCriteria, &Taken<&QM::FindModuleFactor>,
     &Make<CMvModuleFactor>, "ModuleFactor_", true},
    {32802, Made::kFactor, &QO::IsClassCriteria, &Taken<&QM::FindClassFactor>,
     &Make<CMvClassFactor>, "ClassFactor_", true},
    {32803, Made::kFactor, &QO::IsFunctionCriteria, &Taken<&QM::FindFunctionFactor>,
     &Make<CMvFunctionFactor>, "FunctionFactor_", true},
};
constexpr int kNameLimit = 1000;

const Creation* FindCreation(int command) {
  for (const Creation& entry : kCreations)
    if (entry.command == command) return &entry;
  return nullptr;
}

PrjProjectModel* ActiveProject() {
  IAteler* ateler = WkxGetAtelerInterface();
  return ateler ? ateler->GetActiveProject() : nullptr;
}

bool ModuleActive(const char16_t* module) {
  CMvApiBase* root = MrvDataModel::GetActiveApiBase();
  // False both for an inactive module and for missing results; ModuleReason tells the two apart
  // for the user.
  return root && root->ModuleActivated(module);
}

// Without an API root no rule is met, not even kNone. The rules for quality, rules and tests need
// the data itself in the default project and also their module available on the data model.
bool Qualifies(const MrvDataModel* model, Rule rule) {
  CMvApiBase* root = model->GetApiRoot();
  if (!root) return false;
  CMvProject* project = root->GetDefaultProject();
  switch (rule) {
    case Rule::kQuality:
      return project && project->GetQualityModel() && model->IsAvailable(u"audit");
    case Rule::kRules:
      return project && project->GetRuleCount() != 0 && model->IsAvailable(u"rule");
    case Rule::kTests:
      return project && project->GetDynamicFileCount() != 0 && model->IsAvailable(u"test");
    case Rule::kDictionary: {
      // This rule reads the data model's own results project rather than the root's default
      // project, and asks that project about the module.
      CMvProject* results = model->GetMrvProject();
      CMvMetricBase* base = results ? results->GetMetricBase() : nullptr;
      return results && results->ModuleActivated(u"audit") && base &&
             base->GetBasicMetricCount() != 0;
    }
    case Rule::kNone: break;
  }
  return true;
}

bool AnyQualifies(const CMrvDataServer* server, Rule rule, bool activeOnly) {
  PrjProjectModel* active = ActiveProject();
  CProject* activeProject = active ? active->GetObjectW() : nullptr;
  for (const MrvDataModel* model : server->GetLoaded()) {
    // Loaded data models are matched to the active project by their CProject. With activeOnly set
    // and no active project every model is skipped, so the answer is false.
    if (activeOnly && (!activeProject || model->GetProject() != activeProject)) continue;
    if (Qualifies(model, rule)) return true;
  }
  return false;
}

// The first metric (or criterion, for factors) of the scope, else the last one; null for none.
CMvQualityObject* FindTemplate(const CMvQualityModel* model, const Creation& creation) {
  // Factors refer to criteria, metrics and criteria refer to metrics. OnCreate casts the result by
  // the same test on made, so the two must stay in step.
  const bool criteria = creation.made == Made::kFactor;
  MvPosition position =
      criteria ? model->GetFirstCriteriaPosition() : model->GetFirstMetricPosition();
  CMvQualityObject* last = nullptr;
  while (position) {
    CMvQualityObject* object =
        criteria ? static_cast<CMvQualityObject*>(model->GetNextCriteria(position))
                 : model->GetNextMetric(position);
    if (!object) continue;
    // Remembered as the fallback: if a class metric is wanted and the model holds a function
    // metric followed by a module metric, the module metric is returned.
    last = object;
    if ((object->*creation.fits)()) return object;
  }
  return last;
}

std::u16string FreeName(const CMvQualityModel* model, const Creation& creation) {
  for (int counter = 1;; ++counter) {
    const std::u16string name = nub::FromUtf8(creation.prefix + std::to_string(counter));
    // Ends the search for limited rows: the name with 1000 is returned without a look at whether
    // it is taken. Normally the first gap wins, so with ClassMetric_1 and ClassMetric_2 in the
    // model the result is ClassMetric_3.
    if (creation.limited && counter >= kNameLimit) return name;
    if (!creation.taken(model, name.c_str())) return name;
  }
}

// Both ends: the object names its quality model and is in its list.
void LinkQualityModel(CMvQualityObject* object, CMvQualityModel* model) {
  // Each of the three classes has its own LinkQualityModel, so the object's real type has to be
  // found first. An object of another type is left unlinked without a message.
  if (auto* metric = dynamic_cast<CMvMetric*>(object))
    metric->LinkQualityModel(model);
  else if (auto* criteria = dynamic_cast<CMvCriteria*>(object))
    criteria->LinkQualityModel(model);
  else if (auto* factor = dynamic_cast<CMvFactor*>(object))
    factor->LinkQualityModel(model);
}

void WriteMrvLine(const std::string& text) {
  IAtelerOutput* output = WkxGetAtelerOutputInterface();
  if (!output) return;
  int tab = 0;
  if (IAtelerOutputWindow* window = output->GetOutputWindow()) {
    // 0 means that no such tab exists; it is then not activated, and the text is written with tab
    // number 0.
    tab = window->FindTab("MRV");
    if (tab) window->ActivateTab(tab);
  }
  output->WriteTab(tab, text.c_str());
}

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// The kept copy in the file's place: renamed over it, else copied beside it and renamed; the
// kept copy goes only once the file stands in its place.
bool RestoreKeptCopy(const std::string& kept, const std::string& file) {
  struct stat info {};
  // Only a regular file is put back. A folder that happens to have the kept copy's name is
  // refused, so CleanFile reports it and the source stays as it is.
  if (stat(kept.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (std::rename(kept.c_str(), file.c_str()) == 0) return true;
  std::string content;
  if (!plat::ReadWholeFile(kept, content) || !plat::WriteFileAtomically(file, content))
    return false;
  std::remove(kept.c_str());
  return true;
}

// Visitor for MapFileRefs that undoes what a build may have left beside a C or C++ source. For
// /src/a.b.cpp the kept copy is /src/%a.b%.cpp, which goes back over the source, and
// /src/a.b.inst.cpp is deleted.
long CleanFile(CEntity* entity, void*) {
  auto* file = dynamic_cast<CFileRef*>(entity);
  if (!file) return 0;
  const std::u16string language = file->GetToolProp(u"MRV_BUILDER", u"LANGUAGE", nullptr);
  if (language != u"C++" && language != u"C") return 0;
  const std::string path = nub::ToUtf8(file->GetPathName());
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  // Searched in the last path part only, so a dot in a folder name is not taken for a suffix. A
  // file named run without a suffix gives %run% and run.inst.
  const size_t dot = last.rfind('.');
  const std::string suffix = dot == std::string::npos ? std::string() : last.substr(dot);
  const std::string tail = dot == std::string::npos ? last : last.substr(0, dot);
  const std::string kept = folder + "%" + tail + "%" + suffix;
  if (Exists(kept) && !RestoreKeptCopy(kept, path))
    WriteMrvLine("Clean: could not put \"" + kept + "\" back in place of \"" + path + "\".");
  // The result is ignored because the file need not exist.
  std::remove((folder + tail + ".inst" + suffix).c_str());
  return 0;
}

}  // namespace

CMrvController::CMrvController(CMrvCmdServer* server)
    : TsoController(server), m_pDataServer(server->GetDataServer()) {}

CMrvCmdServer* CMrvController::GetMrvCmdServer() const {
  // The cast holds because the constructor accepts nothing but a CMrvCmdServer.
  return static_cast<CMrvCmdServer*>(GetCmdServer());
}

// Returns false for a number it does not know, without touching the ui. For a known command it
// returns true in both modes, even when the command found nothing to do.
bool CMrvController::OnCmdMsg(int command, TsoCmdUI* ui) {
  const ScriptCommand* script = FindScript(command);
  const bool scriptMenu = command >= kScriptMenuFirst && command <= kScriptMenuLast;
  // Must list every case of the switch below: a number missing here is turned away before the
  // switch is reached.
  static constexpr int kOthers[] = {32782, 32776, 32791, 32783, 32787, 32804, 32789, 32788, 32790};
  const bool known =
      script || scriptMenu || FindCreation(command) ||
      std::find(std::begin(kOthers), std::end(kOthers), command) != std::end(kOthers);
  if (!known) return false;
  if (ui) {
    // No reason leaves the ui untouched, that is enabled. An empty text is still a reason and
    // disables the command.
    if (std::optional<std::string> reason = DisabledReason(command))
      ui->Disable(std::move(*reason));
    return true;
  }
  if (script) {
    RunScript(script->script);
  } else if (scriptMenu) {
    OnScriptMenu(command);
  } else if (FindCreation(command)) {
    OnCreate(command);
  } else {
    CMrvBuild* build = m_pDataServer ? m_pDataServer->GetBuild() : nullptr;
    switch (command) {
      case 32782: OnKiviat(); break;
      case 32783: OnClean(); break;
      case 32787: OnBuild(false); break;
      case 32804: OnBuild(true); break;
      case 32789:
        if (build) build->Stop(true);
        break;
      case 32788:
        if (build) build->StartViewer(ActiveProject());
        break;
      case 32790:
        if (build) build->StartCoverageChecker(ActiveProject());
        break;
      case 32791: RunOptionsDialog(ActiveProject()); break;
      case 32776: OnSelectFromProperties(); break;
      default: break;
    }
  }
  return true;
}

namespace {

// Why the module's command is disabled on the active project; nullopt when the module is active.
std::optional<std::string> ModuleReason(const char16_t* module) {
  if (ModuleActive(module)) return std::nullopt;
  // Checked second, because ModuleActive is also false when there are no results at all, and that
  // deserves a different text.
  if (!MrvDataModel::GetActiveApiBase()) return "no results of an active project are loaded";
  return "the module \"" + nub::ToUtf8(module) + "\" is not active in the active project";
}

// An installation's script with nothing to show says why on its first line, "# grayed: <reason>",
// and its command is grayed with that reason. ::MorvaneRunRecordingScripts runs such scripts
// anyway, for the tests that check their call records.
std::optional<std::string> ScriptReason(const char* script) {
  IAtelerTcl* tcl = WkxGetAtelerTclInterface();
  Tcl_Interp* interp = tcl ? tcl->GetInterp() : nullptr;
  // The variable only has to exist: Tcl_GetVar returns null for an unset one, so even the value 0
  // switches the check off.
  if (!interp || Tcl_GetVar(interp, "::MorvaneRunRecordingScripts", TCL_GLOBAL_ONLY))
    return std::nullopt;
  const char* folder = Tcl_GetVar(interp, "::ScriptsDirectory", TCL_GLOBAL_ONLY);
  std::string text;
  // A script that cannot be read gives no reason, so its command stays enabled. The file is read
  // anew on each question, and an edited first line counts at once.
  if (!folder || !plat::ReadWholeFile(plat::path::Join(folder, script), text)) return std::nullopt;
  static constexpr std::string_view kMark = "# grayed: ";
  if (!text.starts_with(kMark)) return std::nullopt;
  const size_t end = text.find('\n');
  // The mark is 10 characters long. In "# grayed: no data" the line break is found at 17, and 17 -
  // 10 = 7 characters give "no data". Without a line break the length is npos and the rest of the
  // text is taken.
  return text.substr(kMark.size(), end == std::string::npos ? end : end - kMark.size());
}

std::string RuleReason(Rule rule, bool activeOnly) {
  // The two halves put the negation in different places: "the active project has no rule
  // violations" but "no loaded project has rule violations".
  const std::string who = activeOnly ? "the active project" : "no loaded project";
  const std::string has = activeOnly ? " has no " : " has ";
  switch (rule) {
    case Rule::kQuality: return who + has + "quality model with the module \"audit\" built";
    case Rule::kRules: return who + has + "rule violations of the module \"rule\"";
    case Rule::kTests: return who + has + "test results (a .dyn file with the module \"test\")";
    case Rule::kDictionary: return who + has + "basic metrics with the module \"audit\"";
    case Rule::kNone: break;
  }
  return std::string();
}

}  // namespace

// The text is shown to the user, so the checks run from the general to the particular and the
// first that fails gives the reason. For a script command these are its module, then suitable
// loaded data, then the script's own first line.
std::optional<std::string> CMrvController::DisabledReason(int command) const {
  if (const ScriptCommand* script = FindScript(command)) {
    if (script->module)
      if (std::optional<std::string> reason = ModuleReason(script->module)) return reason;
    // A missing data server counts as no suitable data.
    if (!m_pDataServer || !AnyQualifies(m_pDataServer, script->rule, script->active))
      return RuleReason(script->rule, script->active);
    return ScriptReason(script->script);
  }
  CMrvBuild* build = m_pDataServer ? m_pDataServer->GetBuild() : nullptr;
  switch (command) {
    case 32782: {
      static const std::string kChoose =
          "select one application, module, class, function, method or component";
      auto* model = dynamic_cast<MrvMapObjectModel*>(GetCmdServer()->GetUniqSelectedModel());
      if (!model || model->GetKind() != MrvMapObjectModel::m_nMrvKind) return kChoose;
      const int kind = model->GetSubKind();
      // Sub-kind 3 goes straight to the script check; the other accepted sub-kinds must wrap a
      // component that is not external.
      if (kind == 3) return ScriptReason("Kiviat.tcl");
      if (kind != 15 && kind != 35 && kind != 46 && kind != 19 && kind != 50) return kChoose;
      const auto* component = dynamic_cast<const CMvComponent*>(model->GetObjectW());
      if (!component) return kChoose;
      if (component->IsExternal()) return "an external component has no Kiviat graph";
      return ScriptReason("Kiviat.tcl");
    }
    case 32776:
      if (std::optional<std::string> reason = ModuleReason(u"audit")) return reason;
      if (m_pDataServer && AnyQualifies(m_pDataServer, Rule::kQuality, false))
        return ScriptReason("SelectFC.tcl");
      return RuleReason(Rule::kQuality, false);
    case 32783: return "Clean is always disabled";
    case 32787:
    case 32804: {
      PrjProjectModel* active = ActiveProject();
      if (!active) return "no active project";
      if (!build) return "no build tool";
      // Build sets this project and OnBuildEnd clears it, so the build commands are blocked and
      // Stop is offered for exactly that time.
      if (build->GetProjectBeingBuilt()) return "a build is running";
      if (!MrvDataModel::GetDataModel(active)) return "the active project is not loaded";
      // A plain build needs nothing more, not even loaded results. A rebuild goes on to the two
      // checks below.
      if (command == 32787) return std::nullopt;
      // Comes before the test of the module, since without results ModuleActive would answer false
      // and the rebuild would be offered.
      if (!MrvDataModel::GetActiveApiBase()) return "no results of the active project are loaded";
      if (ModuleActive(u"test"))
        return "Rebuild All is not offered for a project with the module \"test\"";
      return std::nullopt;
    }
    case 32789:
      if (build && build->GetProjectBeingBuilt()) return std::nullopt;
      return "no build is running";
    case 32788:
      if (ModuleActive(u"audit") || ModuleActive(u"test")) return std::nullopt;
      if (!MrvDataModel::GetActiveApiBase()) return "no results of an active project are loaded";
      return "the active project has neither the module \"audit\" nor the module \"test\"";
    case 32790: return ModuleReason(u"test");
    default:
      // Options, the creation commands and the script menu.
      return std::nullopt;
  }
}

void CMrvController::RunScript(const std::string& name) {
  IAtelerTcl* tcl = WkxGetAtelerTclInterface();
  if (!tcl) return;
  // $ScriptsDirectory is left for the workbench's interpreter to expand when it evaluates the
  // line.
  const std::string script = "source [file join $ScriptsDirectory " + TclWord(name) + "]";
  tcl->Eval(0, script.c_str());
}

void CMrvController::OnScriptMenu(int command) {
  // The text of a script menu entry serves as the script's file name; an entry without text does
  // nothing.
  const std::string text = GetCmdServer()->GetStrCommand(command);
  if (!text.empty()) RunScript(text);
}

void CMrvController::OnKiviat() {
  const std::string id =
      MrvWrappedObjectTclId(GetCmdServer()->GetUniqSelectedModel(), MrvState().tclContext);
  IAtelerTcl* tcl = WkxGetAtelerTclInterface();
  if (!tcl || id.empty()) return;
  // Two commands: the first sources the file that is to define OnKiviat, the second calls it with
  // the id of the selected object. The file is sourced on each call.
  const std::string script =
      "source [file join $ScriptsDirectory Kiviat.tcl]\nOnKiviat " + TclWord(id) + "\n";
  tcl->Eval(0, script.c_str());
}

void CMrvController::OnSelectFromProperties() {
  CSelectFCDlg dialog(nullptr);
  if (m_pDataServer) dialog.SetDataModels(m_pDataServer->GetLoaded());
  if (dialog.DoModal() != winkit::kIdOk) return;
  std::string script;
  // The request is read out of the dialog object after it has closed, so the dialog must still be
  // in scope here.
  dialog.BuildRequestScript(script, MrvState().tclContext);
  IAtelerTcl* tcl = WkxGetAtelerTclInterface();
  if (tcl && !script.empty()) tcl->Eval(0, script.c_str());
}

void CMrvController::OnBuild(bool rebuild) {
  IAteler* ateler = WkxGetAtelerInterface();
  // A result of 0 calls the build off before the output tab is touched. StartProgram in the build
  // tool, by contrast, goes on after a failed save.
  if (!ateler || ateler->SaveAllDocuments(12) == 0) return;
  IAtelerOutput* output = WkxGetAtelerOutputInterface();
  IAtelerOutputWindow* window = output ? output->GetOutputWindow() : nullptr;
  // The tab is added once; its number is kept in the build state and reused by later builds.
  // Without an output window nothing is built.
  if (CMrvBuild::GetOutputTab() == 0 && window)
    CMrvBuild::SetOutputTab(window->AddTab("Build", "Build", 0));
  if (!window) return;
  // The tab in front first: the window clears its front tab.
  window->SelectTab(CMrvBuild::GetOutputTab());
  window->ActivateTab(CMrvBuild::GetOutputTab());
  window->Clear();
  if (CMrvBuild* build = m_pDataServer ? m_pDataServer->GetBuild() : nullptr)
    build->Build(ateler->GetActiveProject(), rebuild);
}

void CMrvController::OnClean() {
  PrjProjectModel* active = ActiveProject();
  CProject* project = active ? active->GetObjectW() : nullptr;
  if (project) project->MapFileRefs(&CleanFile, nullptr);
}

// Makes a new metric, criteria or factor in the selected quality model, with a formula that refers
// to one existing object. For 32799 that is a class metric if there is one, and the result is
// named ClassCriteria_1 if that name is free. The finished object is then handed to
// SubmitCreatedQualityObject.
void CMrvController::OnCreate(int command) {
  const Creation* creation = FindCreation(command);
  MrvQualityModelModel* wrapper = GetMrvCmdServer()->FindQualityModel(nullptr);
  CMvQualityModel* model = wrapper ? wrapper->GetQualityModel() : nullptr;
  if (!creation || !model) return;
  CMvQualityObject* pattern = FindTemplate(model, *creation);
  // Nothing has been allocated yet, so leaving here needs no clean-up. A model without metrics
  // therefore gets no criteria, and one without criteria gets no factor.
  if (!pattern) return;
  CMvIdentifierExpr* formula = nullptr;
  if (creation->made == Made::kFactor) {
    // A criteria is referred to by its name, a metric by its mnemonic. The expression also gets
    // the object itself, so it does not depend on a later lookup.
    auto* reference = new CMvCriteriaExpr(pattern->name.c_str(), false);
    reference->SetCriteria(static_cast<CMvCriteria*>(pattern));
    formula = reference;
  } else {
    auto* reference = new CMvMetricExpr(static_cast<CMvMetric*>(pattern)->mnemonic.c_str(), false);
    reference->SetMetric(static_cast<CMvMetric*>(pattern));
    formula = reference;
  }
  // Chosen before the object is linked, so that the search cannot meet the new object's own name.
  const std::u16string name = FreeName(model, *creation);
  CMvQualityObject* object = creation->make(name.c_str());
  // For these two commands SetFormula runs on an object that already has its quality model, for
  // the others on one that has none yet.
  if (command == 32798 || command == 32806) {
    LinkQualityModel(object, model);
    object->SetFormula(formula);
  } else {
    object->SetFormula(formula);
    LinkQualityModel(object, model);
  }
  // Criteria and factors start with a single category. A metric gets none and keeps the open
  // bounds that Make gave it.
  if (auto* criteria = dynamic_cast<CMvCriteria*>(object))
    criteria->LinkCriteriaCategory(new CMvCriteriaCategory(u"Category_1", 0, 10, 1));
  else if (auto* factor = dynamic_cast<CMvFactor*>(object))
    factor->LinkFactorCategory(new CMvFactorCategory(u"Category_1", 0, 10));
  SubmitCreatedQualityObject(object);
}

// Expects an object already linked to its quality model. It is taken out again and put back by an
// undoable command, after which observers are told of it and a viewer is asked to show it.
void CMrvController::SubmitCreatedQualityObject(CMvQualityObject* object) {
  MrvMapObjectModel* wrapper = MrvMapObjectModel::FromEntity(object);
  if (!wrapper) return;
  // Out of the model until the command puts it in, so that undo and redo take it out and back;
  // the reference FromEntity made stays the object's link to its wrapper.
  wrapper->Deconnect();
  if (IAtelerCommand* commands = WkxGetAtelerCommandInterface()) {
    commands->Execute(new TsoCreateCmd(wrapper, nullptr));
  } else {
    // Without a command interface the object goes back directly and there is no undo step for it.
    wrapper->Reconnect();
  }
  auto* created = new TsoNotification(kTsoMsgCreated, 0);
  // Held across the call, so that an observer that takes and drops its own reference does not
  // destroy the notification while others are still to see it.
  created->AddRef();
  wrapper->UpdateAllObservers(nullptr, created);
  created->Release();
  for (const char* viewer : {"RefEditor", "Quality", ""}) {
    auto* show = new TsoShowNotification(viewer);
    show->AddRef();
    wrapper->UpdateAllObservers(nullptr, show);
    // Read before Release, which may destroy the notification. The viewers are asked in the order
    // of the list, and the first that takes the object ends the loop, so it is not shown twice.
    const bool taken = show->GetTaken() > 0;
    show->Release();
    if (taken) break;
  }
}
