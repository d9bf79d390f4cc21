// Declarations, the history of messages and small services of the engine.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <vmcore/exception.h>
#include <vmcore/mem.h>
#include <vmcore/msg.h>
#include <vql/vql.h>

#include "engine_internal.h"
#include "tcl_tree.h"

// Keeps the process-wide lists of metrics, standards and contexts, together with the run's message
// history and failure count. Declarations append records to the three lists, and the lookups walk
// them in order of declaration. Audit_Init empties the lists and resets the engine state, so
// declarations and extension callbacks have to come after it. Messages end up in AddHistory, which
// stores the text and prints it when asked or when the verbosity allows; failures pass through
// AddFailure, which counts them first.
audit_EnvironmentS* audit_Environment = nullptr;
TListS audit_Metrics = {};
TListS audit_Standards = {};
TListS audit_Contexts = {};

namespace plat::audit {

// Built on the first call, so code that runs during another source's static initialisation can
// already use it.
EngineState& Engine() {
  static EngineState state;
  return state;
}

std::string ModulePath(const char* applicationDir, const char* module) {
  std::string name = module != nullptr ? module : "";
  // With "/app" or "/app/" as directory, "src/a.c" becomes "/app/src/a.c". An empty name, an
  // absolute one or a missing directory leaves the name as given.
  if (name.empty() || name[0] == '/' || applicationDir == nullptr || *applicationDir == '\0')
    return name;
  std::string dir = applicationDir;
  if (dir.back() != '/') dir += '/';
  return dir + name;
}

std::string LevelName(int level) {
  // The callback may be unset or may return null, and there may be no callback record at all;
  // level 3 then reads as "3".
  const char* name = audit_Environment != nullptr && audit_Environment->levelName != nullptr
                         ? audit_Environment->levelName(level)
                         : nullptr;
  return name != nullptr ? name : std::to_string(level);
}

void AddHistory(const std::string& text, bool show) {
  Engine().history.push_back(text);
  if (show || Engine().verbosity >= 1) std::fprintf(stderr, "%s\n", text.c_str());
}

void AddFailure(const std::string& text) {
  ++Engine().failures;
  AddHistory(text, true);
}

namespace {

// The catalogue's text with its arguments; the key and its arguments when the catalogue lacks
// it, so that nothing is lost from the history.
std::string CatalogueText(const char* key, int count, const char* const* arguments) {
  std::vector<const char*> given;
  // A null argument becomes an empty string, because appending a null pointer to a std::string is
  // undefined. A null array counts as no arguments, whatever count says.
  for (int i = 0; i < count && arguments != nullptr; ++i)
    given.push_back(arguments[i] != nullptr ? arguments[i] : "");
  std::string line;
  // A null key skips the lookup. If the lookup raises, the line is built from the raw parts: key K
  // with arguments a and b gives "K a b".
  if (key == nullptr ||
      !Exception_Protect(
          [&] { line = Msg_Get(nullptr, key, given.data(), static_cast<int>(given.size())); },
          [] {})) {
    line = key != nullptr ? key : "";
    for (const char* a : given) line += std::string(" ") + a;
  }
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

}  // namespace

}  // namespace plat::audit

using plat::audit::Engine;

void Audit_Init(audit_EnvironmentS* block) {
  // The lists hold pointers to the callers' records, so after this a record must be declared again
  // before a lookup can find it.
  for (TListS* list : {&audit_Metrics, &audit_Standards, &audit_Contexts}) {
    TList_Destroy(list);
    *list = TListS{};
  }
  // This also drops the verbosity, the remembered selections and the callbacks set by
  // AuditExtension_Init.
  Engine() = plat::audit::EngineState();
  audit_Environment = block;
  if (block != nullptr) block->interp = plat::audit::EngineInterpreter();
}

void AuditStandard_Declare(AuditStandardS* record, const char* name, AuditStandard_StringF string,
                           AuditStandard_ParameterF parameter, AuditStandard_CheckF check,
                           AuditStandard_FreeF free, AuditStandard_NewF newRecord,
                           AuditStandard_CopyF copy) {
  // The record and name pointers are kept, not copied, so both must stay valid while the list is
  // in use. A name declared twice gives two entries, and the lookup returns the earlier one.
  if (record == nullptr || name == nullptr) return;
  record->string = string;
  record->parameter = parameter;
  record->check = check;
  record->free = free;
  record->newRecord = newRecord;
  record->copy = copy;
  record->name = name;
  // A record that is declared again starts unselected, whatever its previous run left in it.
  record->selected = 0;
  TList_Append(&audit_Standards, record);
}

void AuditMetric_Declare(AuditMetricS* record, const char* name, AuditMetric_StringF string,
                         AuditMetric_ParameterF parameter, AuditMetric_ComputeF compute,
                         AuditMetric_ReleaseF release, AuditMetric_ValueF value,
                         AuditMetric_CheckBoundsF checkBounds, int level, Query_TypeP valueType) {
  if (record == nullptr || name == nullptr) return;
  record->string = string;
  record->parameter = parameter;
  record->compute = compute;
  record->release = release;
  record->value = value;
  record->checkBounds = checkBounds;
  record->name = name;
  record->selected = 0;
  record->level = level;
  record->valueType = valueType;
  TList_Append(&audit_Metrics, record);
}

// The three step callbacks share one type, so the compiler will not notice them passed in the
// wrong order.
void AuditContext_Declare(AuditContextS* record, const char* name, AuditContext_StringF string,
                          AuditContext_ParameterF parameter, AuditContext_StepF start,
                          AuditContext_StepF compute, AuditContext_StepF end) {
  if (record == nullptr || name == nullptr) return;
  record->string = string;
  record->parameter = parameter;
  record->start = start;
  record->compute = compute;
  record->end = end;
  record->name = name;
  record->selected = 0;
  TList_Append(&audit_Contexts, record);
}

AuditMetricS* AuditMetric_FromName(int level, const char* name, void*) {
  if (name == nullptr) return nullptr;
  for (int i = 0; i < audit_Metrics.count; ++i) {
    auto* record = static_cast<AuditMetricS*>(audit_Metrics.items[i]);
    // Level and name together identify a metric: the same name may be declared once per level, and
    // a match at another level is passed over.
    if (record->level == level && std::strcmp(record->name, name) == 0) return record;
  }
  return nullptr;
}

AuditStandardS* AuditStandard_FromName(const char* name, void*) {
  if (name == nullptr) return nullptr;
  for (int i = 0; i < audit_Standards.count; ++i) {
    auto* record = static_cast<AuditStandardS*>(audit_Standards.items[i]);
    if (std::strcmp(record->name, name) == 0) return record;
  }
  return nullptr;
}

AuditContextS* AuditContext_FromName(const char* name, void*) {
  if (name == nullptr) return nullptr;
  for (int i = 0; i < audit_Contexts.count; ++i) {
    auto* record = static_cast<AuditContextS*>(audit_Contexts.items[i]);
    if (std::strcmp(record->name, name) == 0) return record;
  }
  return nullptr;
}

// Each call replaces all three callbacks, so a null argument removes the one set before.
void AuditExtension_Init(AuditExtension_StandardF standard, AuditExtension_MetricF metric,
                         AuditExtension_ContextF context) {
  Engine().userStandard = standard;
  Engine().userMetric = metric;
  Engine().userContext = context;
}

// The texts go first, since their pointers live in the record. The record goes back to _mem_space
// with its exact size, so it must have been allocated there with that size.
void AuditUserViolation_Free(AuditUserViolationS* violation) {
  if (violation == nullptr) return;
  Audit_StrFree(violation->module);
  Audit_StrFree(violation->text);
  Mem_FreeSizeSpace(violation, sizeof(AuditUserViolationS), _mem_space);
}

// Kernel-space texts, the same as the query language's.
char* Audit_StrDup(const char* text) { return VQL_StrDup(text); }

void Audit_StrFree(char* text) { VQL_StrFree(text); }

void AuditHistory_AddMessage(const char* text) {
  plat::audit::AddHistory(text != nullptr ? text : "");
}

void AuditHistory_AddMessage(const char* text, const char* key, int count,
                             const char* const* arguments) {
  std::string line = key != nullptr ? plat::audit::CatalogueText(key, count, arguments) : "";
  // A catalogue line "A" with text "b" becomes "A: b"; with only one of them present, no colon is
  // added.
  if (text != nullptr && *text != '\0') line = line.empty() ? text : line + ": " + text;
  plat::audit::AddHistory(line);
}

void AuditHistory_AddFailure(const char* key, int count, const char* const* arguments) {
  plat::audit::AddFailure(plat::audit::CatalogueText(key, count, arguments));
}

int Audit_FailureCount() { return Engine().failures; }

int Audit_ContextNamed(const char* name) {
  const AuditContextS* context = name != nullptr ? AuditContext_FromName(name, nullptr) : nullptr;
  // The set is keyed by record address, so the name is first resolved to its declared record. An
  // undeclared name gives 0.
  return context != nullptr && Engine().contextsNamed.count(context) != 0 ? 1 : 0;
}

int AuditHistory_Count() { return static_cast<int>(Engine().history.size()); }

// The pointer belongs to the stored string: adding a message may move it and clearing destroys it,
// so copy the text if it must last.
const char* AuditHistory_Message(int index) {
  if (index < 0 || index >= AuditHistory_Count()) return nullptr;
  return Engine().history[static_cast<std::size_t>(index)].c_str();
}

// The failure count is separate and keeps its value.
void AuditHistory_Clear() { Engine().history.clear(); }

const char* Audit_TimeString(std::time_t time) {
  // One buffer serves all calls, so a second call overwrites the text returned by the first. The
  // format needs 19 characters and the terminator.
  static char buffer[32];
  buffer[0] = '\0';
  std::tm parts{};
  // A time of -1 is the C library's error value and gives an empty string, as does a failed
  // conversion to local time.
  if (time == static_cast<std::time_t>(-1) || localtime_r(&time, &parts) == nullptr) return buffer;
  std::strftime(buffer, sizeof buffer, "%Y.%m.%d %H:%M:%S", &parts);
  return buffer;
}

// The result is the argument itself, so it lives as long as the argument and must not be freed
// separately.
const char* Audit_TclConverttoUtf8(const char* text) { return text; }
