// The definition commands that the installation's metric script calls, and the two ways of
// running that script.
#include <tcl.h>

#include "mvdata/diagnostics.h"
#include "mvdata/metricbase.h"
#include "nubbase/format.h"

namespace {

// Lets a Tcl script fill the metric base. The script's commands arrive in the callbacks, which
// find the language in the base, create the rule, metric or alias, add it and link it. PrepareTcl
// installs the commands in a caller's interpreter, where they stay until WithdrawTcl, whereas
// LoadTcl runs the script in a temporary interpreter of its own. Each command holds the base as a
// raw pointer, so the base must outlive it. Languages must be in the base before the script runs.
constexpr const char* kRulesCommand = "listRulesCallback";
constexpr const char* kMetricsCommand = "listMetricsCallback";
constexpr const char* kAliasCommand = "listAliasCallback";
// The script reads ::ScriptsDirectory. LoadTcl sets it first, but PrepareTcl does not, so a
// caller's interpreter must already have it.
constexpr const char* kSourceScript =
    "source [file join $::ScriptsDirectory environment metric_base.tcl]\n";

SString Text(Tcl_Obj* obj) { return SString(nub::FromUtf8(Tcl_GetString(obj))); }

// Returns TCL_ERROR so that callbacks can leave with one statement. They also use it for an
// unknown language or alias target, so this message can appear when the number of arguments is
// right.
int WrongArgs(Tcl_Interp* interp, const char* command, const char* usage) {
  Tcl_SetObjResult(interp, Tcl_ObjPrintf("wrong args: should be \"%s %s\"", command, usage));
  return TCL_ERROR;
}

// A mnemonic defined for several scopes of one language is worth a warning, even while the
// diagnostics are off.
void ReportConflicts(CMvMetricBase& base, const SString& mnemonic, int scope,
                     const CMvLanguage* language) {
  // Runs after the new entity is added, so its own scope has to be skipped. For scope 1 it asks
  // about 0, then 2 and upwards, and gives one warning for each other scope that has the mnemonic.
  for (int other = 0; other < CMvMetricBase::kScopeCount; ++other) {
    if (other == scope || !base.FindBasicMetric(mnemonic.c_str(), other, language)) continue;
    SString mine, theirs, text;
    CMvMetricBase::scope2String(scope, mine);
    CMvMetricBase::scope2String(other, theirs);
    text.Format(u"Conflict for %s. Defined for %s and %s\n", mnemonic, mine, theirs);
    // The switch is put back after each report, so the caller's setting still holds for later
    // diagnostics.
    const bool saved = GetDiagnosticsSwitch();
    SetDiagnosticsSwitch(true);
    ReportDiagnostic(MV_DIAG_WARNING, 0, u"", -1, -1, text.c_str());
    SetDiagnosticsSwitch(saved);
  }
}

int MetricsCallback(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  constexpr const char* usage = "(C|C++|ADA|JAVA) mnemonic name description scope";
  // objc counts the command word too, so 6 means five arguments.
  if (objc != 6) return WrongArgs(interp, kMetricsCommand, usage);
  int scope;
  // Tcl has already left its own message about the bad integer in the interpreter, so none is set
  // here.
  if (Tcl_GetIntFromObj(interp, objv[5], &scope) != TCL_OK) return TCL_ERROR;
  auto& base = *static_cast<CMvMetricBase*>(data);
  CMvLanguage* language = base.FindLanguage(Text(objv[1]).c_str());
  // All checks come before the metric is allocated, so a refused command leaves nothing behind in
  // the base.
  if (!language || scope < 0 || scope >= CMvMetricBase::kScopeCount)
    return WrongArgs(interp, kMetricsCommand, usage);
  const SString mnemonic = Text(objv[2]);
  auto* metric =
      new CMvBasicMetric(0, mnemonic.c_str(), Text(objv[3]).c_str(), Text(objv[4]).c_str(), scope);
  base.AddEntity(metric);
  metric->LinkLanguage(language);
  // The language is not part of this request: C and ADA metrics with the same mnemonic and scope
  // ask for their index with the same key.
  metric->SetValueIndex(base.GetBasicMetricIndex(mnemonic.c_str(), scope, true));
  ReportConflicts(base, mnemonic, scope, language);
  Tcl_ResetResult(interp);
  return TCL_OK;
}

int RulesCallback(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  constexpr const char* usage = "(C|C++|ADA|JAVA) mnemonic name description level";
  if (objc != 6) return WrongArgs(interp, kRulesCommand, usage);
  auto& base = *static_cast<CMvMetricBase*>(data);
  CMvLanguage* language = base.FindLanguage(Text(objv[1]).c_str());
  if (!language) return WrongArgs(interp, kRulesCommand, usage);
  auto* rule =
      new CMvBasicRule(0, Text(objv[2]).c_str(), Text(objv[3]).c_str(), Text(objv[4]).c_str());
  // The level is kept as text and set separately, as the constructor call does not take it.
  rule->SetLevel(Text(objv[5]).c_str());
  base.AddEntity(rule);
  rule->LinkLanguage(language);
  Tcl_ResetResult(interp);
  return TCL_OK;
}

int AliasCallback(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  constexpr const char* usage = "language mnemonic dst-mnemonic scope";
  if (objc != 5) return WrongArgs(interp, kAliasCommand, usage);
  int scope;
  if (Tcl_GetIntFromObj(interp, objv[4], &scope) != TCL_OK) return TCL_ERROR;
  auto& base = *static_cast<CMvMetricBase*>(data);
  CMvLanguage* language = base.FindLanguage(Text(objv[1]).c_str());
  if (!language) return WrongArgs(interp, kAliasCommand, usage);
  // The target must already exist for this language and scope, so the script has to list a metric
  // before its aliases.
  CMvBasicMetric* target = base.FindBasicMetric(Text(objv[3]).c_str(), scope, language);
  if (!target) return WrongArgs(interp, kAliasCommand, usage);
  const SString mnemonic = Text(objv[2]);
  auto* alias = new CMvAliasMetric(0, mnemonic.c_str());
  base.AddEntity(alias);
  target->LinkAliasMetric(alias);
  // The conflict check uses the alias's own mnemonic, not the target's.
  ReportConflicts(base, mnemonic, scope, language);
  Tcl_ResetResult(interp);
  return TCL_OK;
}

// Reads the interpreter's current result, so it must run before another evaluation replaces that
// text or the interpreter is deleted.
void ReportTclFailure(Tcl_Interp* interp) {
  SString text(nub::FromUtf8(Tcl_GetStringResult(interp)));
  text += u"\n";
  ReportError(text.c_str());
}

}  // namespace

void CMvMetricBase::PrepareTcl(Tcl_Interp* interp) {
  if (!interp) return;
  Tcl_CreateObjCommand(interp, kRulesCommand, RulesCallback, this, nullptr);
  Tcl_CreateObjCommand(interp, kMetricsCommand, MetricsCallback, this, nullptr);
  Tcl_CreateObjCommand(interp, kAliasCommand, AliasCallback, this, nullptr);
  // Tcl_Preserve keeps the interpreter's memory valid even if its owner deletes it, so WithdrawTcl
  // can still examine the stored pointer. Preparing one interpreter twice stores it twice, and the
  // two releases match the two preserves.
  Tcl_Preserve(interp);
  m_interps.push_back(interp);
  // A script failure is only reported. The commands and the stored interpreter remain until
  // WithdrawTcl.
  if (Tcl_Eval(interp, kSourceScript) != TCL_OK) ReportTclFailure(interp);
}

void CMvMetricBase::WithdrawTcl() {
  for (Tcl_Interp* interp : m_interps) {
    if (!Tcl_InterpDeleted(interp)) {
      for (const char* name : {kRulesCommand, kMetricsCommand, kAliasCommand}) {
        Tcl_CmdInfo info;
        // The client data is compared because another base may have registered the same command
        // names in this interpreter since; its commands are left alone.
        if (Tcl_GetCommandInfo(interp, name, &info) && info.objClientData == this)
          Tcl_DeleteCommand(interp, name);
      }
    }
    Tcl_Release(interp);
  }
  m_interps.clear();
}

CMvLanguage* CMvMetricBase::LoadTcl(const SPathName& binDir, const char16_t* language) {
  Tcl_Interp* interp = Tcl_CreateInterp();
  Tcl_Preserve(interp);
  int status = TCL_OK;
  if (binDir.empty()) {
    if (!Tcl_GetNameOfExecutable()) Tcl_FindExecutable("/proc/self/exe");
    // Goes up two levels from the executable: /opt/x/bin/prog gives /opt/x/Scripts.
    status = Tcl_Eval(interp,
                      "set ::ScriptsDirectory [file join [file dirname [file dirname "
                      "[info nameofexecutable]]] Scripts]");
  } else {
    // The base's last element is dropped: an empty one keeps the program directory whole.
    SPathName dir(binDir);
    // With /opt/x/bin as binDir, ../Scripts becomes /opt/x/Scripts. Without the empty element, bin
    // itself would be dropped and the result would be one level too high.
    dir.AddPathElement(u"");
    SPathName scripts(u"../Scripts");
    scripts.MakeAbsolutePath(dir);
    // Setting the variable directly, not through a script, keeps spaces, brackets or dollar signs
    // in the path from being interpreted by Tcl.
    Tcl_SetVar2Ex(interp, "::ScriptsDirectory", nullptr,
                  Tcl_NewStringObj(AString(scripts).c_str(), -1), TCL_GLOBAL_ONLY);
  }
  Tcl_CreateObjCommand(interp, kRulesCommand, RulesCallback, this, nullptr);
  Tcl_CreateObjCommand(interp, kMetricsCommand, MetricsCallback, this, nullptr);
  // Each step runs only after the previous one succeeded, so the interpreter's result still holds
  // the first error when it is reported.
  if (status == TCL_OK) status = Tcl_Eval(interp, kSourceScript);
  if (status == TCL_OK) {
    // The language travels as one word of its own, whatever characters it holds.
    Tcl_Obj* call[2] = {Tcl_NewStringObj("listRulesAndMetrics", -1),
                        Tcl_NewStringObj(AString(language ? language : u"").c_str(), -1)};
    // New Tcl objects start with a count of zero. Tcl_EvalObjv needs the words held during the
    // call, and the decrement afterwards frees them.
    for (Tcl_Obj* word : call) Tcl_IncrRefCount(word);
    status = Tcl_EvalObjv(interp, 2, call, 0);
    for (Tcl_Obj* word : call) Tcl_DecrRefCount(word);
  }
  if (status != TCL_OK) ReportTclFailure(interp);
  // Evaluated code may have deleted the interpreter already, hence the test. The memory itself
  // lasts until the Tcl_Release that follows.
  if (!Tcl_InterpDeleted(interp)) Tcl_DeleteInterp(interp);
  Tcl_Release(interp);
  // The lookup happens whatever the script's status, so a non-null result does not prove that the
  // script succeeded.
  return language ? FindLanguage(language) : nullptr;
}
