// User checks: each definition runs in a safe interpreter of its own, which also offers the
// tree-kit package, and is reached from its record through a numbered table of live checks.
#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <treetcl/morvane.h>
#include <vmcore/mem.h>

#include "tclqa/tclqa.h"

namespace {

// The bounds of one evaluation.
struct Limits {
  double seconds = 30;
  long commands = 100000000;
};
Limits& CurrentLimits() {
  static Limits limits;
  return limits;
}

// The longest text a check may make in one command or hand back: values beyond it come from a
// runaway check, and copying them would exhaust the memory of the whole run.
constexpr Tcl_WideInt kMaxValue = 64 << 20;
// What a message quotes of a check's text.
constexpr std::size_t kQuoted = 200;

std::string Quote(const char* text) {
  std::string quoted(text != nullptr ? text : "");
  if (quoted.size() > kQuoted) quoted = quoted.substr(0, kQuoted) + "...";
  return quoted;
}

// A command of the safe interpreter replaced by one that refuses results beyond kMaxValue
// before the original makes them.
struct Guarded {
  Tcl_ObjCmdProc* original;
  ClientData data;
};

// string repeat text count
int GuardedRepeat(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  const auto* guarded = static_cast<const Guarded*>(data);
  Tcl_WideInt count = 0;
  if (objc == 3 && Tcl_GetWideIntFromObj(nullptr, objv[2], &count) == TCL_OK && count > 0 &&
      static_cast<Tcl_WideInt>(Tcl_GetCharLength(objv[1])) > kMaxValue / count) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj("string repeat: the result would be too long", -1));
    return TCL_ERROR;
  }
  return guarded->original(guarded->data, interp, objc, objv);
}

// lrepeat count element...
int GuardedListRepeat(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
  const auto* guarded = static_cast<const Guarded*>(data);
  Tcl_WideInt count = 0;
  if (objc >= 3 && Tcl_GetWideIntFromObj(nullptr, objv[1], &count) == TCL_OK && count > 0 &&
      static_cast<Tcl_WideInt>(objc - 2) > kMaxValue / 8 / count) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj("lrepeat: the list would be too long", -1));
    return TCL_ERROR;
  }
  return guarded->original(guarded->data, interp, objc, objv);
}

// Holds a reference to a Tcl object for as long as it lives.
class ObjRef {
 public:
  explicit ObjRef(Tcl_Obj* obj) : obj_(obj) {
    if (obj_ != nullptr) Tcl_IncrRefCount(obj_);
  }
  ~ObjRef() {
    if (obj_ != nullptr) Tcl_DecrRefCount(obj_);
  }
  ObjRef(const ObjRef&) = delete;
  ObjRef& operator=(const ObjRef&) = delete;
  Tcl_Obj* get() const { return obj_; }

 private:
  Tcl_Obj* obj_;
};

class UserCheck {
 public:
  explicit UserCheck(std::string name) : name_(std::move(name)) {}
  ~UserCheck() {
    if (interp_ != nullptr) Tcl_DeleteInterp(interp_);
  }
  UserCheck(const UserCheck&) = delete;
  UserCheck& operator=(const UserCheck&) = delete;

  // Runs the definition; false, with the reason in the history, when it fails.
  bool Load(const char* language, const char* definition) {
    interp_ = Tcl_CreateInterp();
    if (Morvane_Init(interp_) != TCL_OK || Tcl_MakeSafe(interp_) != TCL_OK ||
        !Guard("::tcl::string::repeat", GuardedRepeat, repeat_) ||
        !Guard("::lrepeat", GuardedListRepeat, listRepeat_) ||
        Tcl_GetCommandInfo(interp_, "::tcl::info::cmdcount", &cmdCount_) == 0) {
      Report("setup");
      return false;
    }
    // Outside texts become variables, never part of a script.
    Tcl_SetVar2Ex(interp_, "name", nullptr, Tcl_NewStringObj(name_.c_str(), -1), 0);
    Tcl_SetVar2Ex(interp_, "language", nullptr,
                  Tcl_NewStringObj(language != nullptr ? language : "", -1), 0);
    Arm();
    if (Tcl_EvalEx(interp_, definition != nullptr ? definition : "", -1, TCL_EVAL_GLOBAL) !=
        TCL_OK) {
      Report("definition");
      return false;
    }
    return true;
  }

  bool Has(const char* proc) const {
    Tcl_CmdInfo info;
    return Tcl_GetCommandInfo(interp_, (std::string("::") + proc).c_str(), &info) != 0;
  }

  // The procedure's result, or null when it is not defined or failed (reported). A check that
  // has run past its limits is not run again.
  std::unique_ptr<ObjRef> Call(const char* proc, std::vector<Tcl_Obj*> arguments) {
    if (exhausted_ || !Has(proc)) {
      for (Tcl_Obj* argument : arguments) ObjRef drop(argument);
      return nullptr;
    }
    std::vector<std::unique_ptr<ObjRef>> words;
    words.push_back(std::make_unique<ObjRef>(Tcl_NewStringObj(proc, -1)));
    for (Tcl_Obj* argument : arguments) words.push_back(std::make_unique<ObjRef>(argument));
    std::vector<Tcl_Obj*> objv;
    for (const auto& word : words) objv.push_back(word->get());
    Arm();
    if (Tcl_EvalObjv(interp_, static_cast<int>(objv.size()), objv.data(), TCL_EVAL_GLOBAL) !=
        TCL_OK) {
      Report(proc);
      return nullptr;
    }
    auto result = std::make_unique<ObjRef>(Tcl_GetObjResult(interp_));
    int length = 0;
    Tcl_GetStringFromObj(result->get(), &length);
    if (length > kMaxValue) {
      Tcl_SetObjResult(interp_, Tcl_NewStringObj("the result is too long", -1));
      Report(proc);
      return nullptr;
    }
    return result;
  }

  Tcl_Obj* Tree(void* tree) const {
    Tcl_Obj* handle = Morvane_NewHandleObj(interp_, tree, "_VTP_TreeP");
    return handle != nullptr ? handle : Tcl_NewStringObj("NULL", -1);
  }

  void Report(const char* what) {
    std::string reason = interp_ != nullptr ? Quote(Tcl_GetStringResult(interp_)) : "";
    if (interp_ != nullptr && Tcl_LimitExceeded(interp_)) {
      exhausted_ = true;
      reason += " (the check is not run again)";
    }
    std::string message = "user check " + name_ + ": " + what + ": " + reason;
    AuditHistory_AddMessage(message.c_str());
  }

  // The describe procedure's text, else the name; valid until the next call.
  const char* String() {
    auto text = Call("describe", {});
    text_ = text ? Tcl_GetString(text->get()) : name_;
    return text_.c_str();
  }

  const std::string& Name() const { return name_; }
  bool bounded = false;

 private:
  // Replaces a command by its guard, which calls the original through saved.
  bool Guard(const char* command, Tcl_ObjCmdProc* guard, Guarded& saved) {
    Tcl_CmdInfo info;
    if (Tcl_GetCommandInfo(interp_, command, &info) == 0 || info.objProc == nullptr) return false;
    saved = {info.objProc, info.objClientData};
    info.objProc = guard;
    info.objClientData = &saved;
    return Tcl_SetCommandInfo(interp_, command, &info) != 0;
  }

  // Sets the limits of the next evaluation from now. The command count is read through the
  // implementation of "info cmdcount" found when the interpreter was made, which the check's
  // own procedures cannot replace.
  void Arm() {
    const Limits& limits = CurrentLimits();
    Tcl_Obj* word = Tcl_NewStringObj("cmdcount", -1);
    Tcl_IncrRefCount(word);
    long done = 0;
    if (cmdCount_.objProc(cmdCount_.objClientData, interp_, 1, &word) == TCL_OK)
      Tcl_GetLongFromObj(nullptr, Tcl_GetObjResult(interp_), &done);
    Tcl_DecrRefCount(word);
    Tcl_ResetResult(interp_);
    Tcl_Time until;
    Tcl_GetTime(&until);
    const auto micros = static_cast<long>(limits.seconds * 1e6);
    until.sec += micros / 1000000 + (until.usec + micros % 1000000) / 1000000;
    until.usec = (until.usec + micros % 1000000) % 1000000;
    Tcl_LimitSetTime(interp_, &until);
    Tcl_LimitSetCommands(interp_,
                         static_cast<int>(std::min<long>(done + limits.commands, INT_MAX)));
    Tcl_LimitTypeSet(interp_, TCL_LIMIT_TIME | TCL_LIMIT_COMMANDS);
  }

  std::string name_;
  std::string text_;
  Tcl_Interp* interp_ = nullptr;
  Guarded repeat_{}, listRepeat_{};
  Tcl_CmdInfo cmdCount_{};
  bool exhausted_ = false;
};

// Every user check made in the process, numbered from 1; they live until the process ends.
std::vector<std::unique_ptr<UserCheck>>& Checks() {
  static std::vector<std::unique_ptr<UserCheck>> checks;
  return checks;
}

int Make(const char* name, const char* language, const char* definition) {
  auto check = std::make_unique<UserCheck>(name != nullptr ? name : "");
  if (!check->Load(language, definition)) return 0;
  Checks().push_back(std::move(check));
  return static_cast<int>(Checks().size());
}

UserCheck* Find(const void* part) {
  if (part == nullptr) return nullptr;
  int id = *static_cast<const int*>(part);  // every part starts with the check's number
  if (id < 1 || id > static_cast<int>(Checks().size())) return nullptr;
  return Checks()[static_cast<std::size_t>(id - 1)].get();
}

// The typed values of a parameter (the items after the selected name) as a Tcl list of
// {kind value...}.
Tcl_Obj* Values(TListS* value) {
  Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
  for (int i = 1; value != nullptr && i < value->count; ++i) {
    auto* typed = static_cast<TListS*>(value->items[i]);
    if (typed == nullptr || typed->count < 1) continue;
    std::string kind = static_cast<const char*>(typed->items[0]);
    Tcl_Obj* item = Tcl_NewListObj(0, nullptr);
    Tcl_ListObjAppendElement(nullptr, item, Tcl_NewStringObj(kind.c_str(), -1));
    for (int j = 1; j < typed->count; ++j) {
      void* word = typed->items[j];
      Tcl_Obj* element = nullptr;
      if (kind == "MINMAX") {
        element = Tcl_NewDoubleObj(Audit_ItemFloat(word));
      } else if (kind == "LIST") {
        auto* inner = static_cast<TListS*>(word);
        element = Tcl_NewStringObj(
            inner != nullptr && inner->count > 1 ? static_cast<const char*>(inner->items[1]) : "",
            -1);
      } else {
        element = Tcl_NewStringObj(word != nullptr ? static_cast<const char*>(word) : "", -1);
      }
      Tcl_ListObjAppendElement(nullptr, item, element);
    }
    Tcl_ListObjAppendElement(nullptr, list, item);
  }
  return list;
}

// The parameter procedure decides when there is one; otherwise only a selection without
// parameters is accepted.
int Reset(UserCheck* check, TListS* value, int phase) {
  if (check == nullptr) return 1;
  if (check->Has("parameter")) {
    auto result = check->Call("parameter", {Values(value), Tcl_NewIntObj(phase)});
    int refused = 1;
    if (!result || Tcl_GetIntFromObj(nullptr, result->get(), &refused) != TCL_OK) return 1;
    return refused != 0 ? 1 : 0;
  }
  if (phase == 2) return 0;
  return value != nullptr && value->count == 1 ? 0 : 1;
}

bool Integer(Tcl_Obj* obj, long* out) { return Tcl_GetLongFromObj(nullptr, obj, out) == TCL_OK; }

AuditUserViolationS* Violation(UserCheck& check, Tcl_Obj* item) {
  int count = 0;
  Tcl_Obj** parts = nullptr;
  long start = 0, end = 0, line = 0;
  if (Tcl_ListObjGetElements(nullptr, item, &count, &parts) != TCL_OK || count < 3 || count > 4 ||
      !Integer(parts[0], &start) || !Integer(parts[1], &end) || !Integer(parts[2], &line) ||
      start < 0 || end < start || end > INT_MAX || line < 0 || line > INT_MAX) {
    std::string message =
        "user check " + check.Name() + ": check: not a violation: " + Quote(Tcl_GetString(item));
    AuditHistory_AddMessage(message.c_str());
    return nullptr;
  }
  auto* violation = static_cast<AuditUserViolationS*>(
      Mem_AllocSizeSpace(sizeof(AuditUserViolationS), _mem_space));
  violation->module = nullptr;  // the current module
  violation->start = static_cast<int>(start);
  violation->end = static_cast<int>(end);
  violation->line = static_cast<int>(line);
  violation->text = Audit_StrDup(count == 4 ? Tcl_GetString(parts[3]) : "");
  return violation;
}

}  // namespace

void Vuvodi_Initialize(const char* programPath) { Tcl_FindExecutable(programPath); }

void Vuvodi_SetLimits(double seconds, long commands) { CurrentLimits() = {seconds, commands}; }

int AuditTclStandard_Init(AuditTclStandardPartS* part, const char* name, const char* language,
                          const char* definition) {
  *part = {Make(name, language, definition), 0};
  return part->check != 0 ? 1 : 0;
}

int AuditTclMetric_Init(AuditTclMetricPartS* part, const char* name, const char* language,
                        const char* definition) {
  *part = {Make(name, language, definition), {0, 0}};
  return part->check != 0 ? 1 : 0;
}

int AuditTclContext_Init(AuditTclContextPartS* part, const char* name, const char* language,
                         const char* definition) {
  *part = {Make(name, language, definition)};
  return part->check != 0 ? 1 : 0;
}

// ---- Standards ----------------------------------------------------------------------------

const char* Vuvodi_StandardString(AuditStandardS* record) {
  UserCheck* check = Find(record->tclPart);
  return check != nullptr ? check->String() : record->name;
}

int Vuvodi_StandardReset(AuditStandardS* record, TListS* value, int phase) {
  return Reset(Find(record->tclPart), value, phase);
}

int Vuvodi_StandardCompute(AuditStandardS* record, void* tree, TListS*) {
  UserCheck* check = Find(record->tclPart);
  if (check == nullptr) return 1;
  if (record->computed != 0) return 0;
  record->computed = 1;
  auto result = check->Call("check", {check->Tree(tree)});
  if (!result) return 1;
  int count = 0;
  Tcl_Obj** items = nullptr;
  if (Tcl_ListObjGetElements(nullptr, result->get(), &count, &items) != TCL_OK) {
    check->Report("check: the result is not a list");
    return 1;
  }
  for (int i = 0; i < count; ++i)
    if (AuditUserViolationS* violation = Violation(*check, items[i]))
      TList_Append(&record->userViolations, violation);
  return 0;
}

void Vuvodi_StandardFree(AuditStandardS* record) {
  record->violations.count = 0;
  for (int i = 0; i < record->userViolations.count; ++i)
    AuditUserViolation_Free(static_cast<AuditUserViolationS*>(record->userViolations.items[i]));
  record->userViolations.count = 0;
  record->computed = 0;
}

// ---- Metrics --------------------------------------------------------------------------------

int Vuvodi_MetricCheck(AuditMetricS* record) {
  UserCheck* check = Find(record->tclPart);
  return check != nullptr && check->Has("value") ? 1 : 0;
}

const char* Vuvodi_MetricString(AuditMetricS* record) {
  UserCheck* check = Find(record->tclPart);
  return check != nullptr ? check->String() : record->name;
}

int Vuvodi_MetricReset(AuditMetricS* record, const char* format, TListS* value, int phase) {
  UserCheck* check = Find(record->tclPart);
  if (check == nullptr) return 1;
  if (check->Has("parameter")) {
    if (Reset(check, value, phase) != 0) return 1;
  } else if (phase == 2) {
    record->currentMin = record->defaultMin;
    record->currentMax = record->defaultMax;
  } else if (value != nullptr && value->count == 2) {
    // Bounds: the integers of a MINMAX value, truncated toward zero.
    auto* typed = static_cast<TListS*>(value->items[1]);
    if (typed == nullptr || typed->count != 3 ||
        std::string(static_cast<const char*>(typed->items[0])) != "MINMAX")
      return 1;
    float low = Audit_ItemFloat(typed->items[1]);
    float high = Audit_ItemFloat(typed->items[2]);
    // 2^31 itself does not fit an int; NaN fails every comparison.
    constexpr float kLimit = 2147483648.0f;
    if (!(low >= -kLimit && low < kLimit && high >= -kLimit && high < kLimit)) return 1;
    record->currentMin.i = static_cast<int>(low);
    record->currentMax.i = static_cast<int>(high);
    if (phase == 0) {
      record->defaultMin = record->currentMin;
      record->defaultMax = record->currentMax;
    }
    check->bounded = true;
  } else if (value == nullptr || value->count != 1) {
    return 1;
  }
  // The output format: phase 0 keeps the text, 1 uses it once, 2 goes back to the kept one.
  if (phase == 0) {
    Audit_StrFree(record->formatText);
    record->formatText = Audit_StrDup(format);
  }
  QueryFormat_Destroy(record->format);
  const char* text = phase == 1 ? format : record->formatText;
  record->format = record->valueType != nullptr ? record->valueType->makeFormat(text) : nullptr;
  return 0;
}

void Vuvodi_MetricCompute(AuditMetricS* record, void* tree) {
  if (UserCheck* check = Find(record->tclPart)) check->Call("compute", {check->Tree(tree)});
}

void Vuvodi_MetricFree(AuditMetricS* record) {
  if (UserCheck* check = Find(record->tclPart)) check->Call("release", {});
}

Audit_Word Vuvodi_MetricMeasureValue(AuditMetricS* record, void* item) {
  UserCheck* check = Find(record->tclPart);
  if (check == nullptr) return 0;
  auto result = check->Call("value", {check->Tree(item)});
  long value = 0;
  if (result && !Integer(result->get(), &value)) {
    check->Report("value: not an integer");
    value = 0;
  }
  return static_cast<Audit_Word>(static_cast<int>(value));
}

int Vuvodi_MetricCheckBounds(AuditMetricS* record, void* item) {
  UserCheck* check = Find(record->tclPart);
  if (check == nullptr || !check->bounded) return 1;
  auto value = static_cast<int>(Vuvodi_MetricMeasureValue(record, item));
  return record->currentMin.i <= value && value <= record->currentMax.i ? 1 : 0;
}

// ---- Contexts -------------------------------------------------------------------------------

const char* Vuvodi_ContextString(AuditContextS* record) {
  UserCheck* check = Find(record->tclPart);
  return check != nullptr ? check->String() : record->name;
}

int Vuvodi_ContextReset(AuditContextS* record, TListS* value, int phase) {
  return Reset(Find(record->tclPart), value, phase);
}

void Vuvodi_ContextRestart(AuditContextS* record) {
  if (UserCheck* check = Find(record->tclPart)) check->Call("start", {});
}

void Vuvodi_ContextCompute(AuditContextS* record, void* tree) {
  if (UserCheck* check = Find(record->tclPart)) check->Call("compute", {check->Tree(tree)});
}

void Vuvodi_ContextFree(AuditContextS* record) {
  if (UserCheck* check = Find(record->tclPart)) check->Call("end", {});
}
