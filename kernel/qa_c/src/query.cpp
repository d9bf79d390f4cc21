// Query functions for summary scripts, and user checks written in Tcl, declared for the
// engine with callbacks that forward to the Tcl side.
#include <cstdio>
#include <string>

#include <vmcore/exception.h>
#include <vmcore/path.h>
#include <vql/vql.h>

#include "qa_c/qa_c.h"
#include "qa_c_internal.h"

namespace {

// The text lives in a static string so that the returned pointer stays valid after the return; the
// next call overwrites it. A check named "Loops" gives "user check Loops failed", and a null name
// leaves the middle empty.
const char* UserCheckText(const Exception_ObjectS*, const void* name) {
  static std::string text;
  text = std::string("user check ") + (name != nullptr ? static_cast<const char*>(name) : "") +
         " failed";
  return text.c_str();
}

const Exception_HandlerTableS kUserCheckTable[] = {{EX_HANDLER_STRING, UserCheckText},
                                                   {nullptr, nullptr}};

EXCEPTION_DEFINE(EX_AUDITC_USER_CHECK, ExceptionFunc_EX_ANY, kUserCheckTable);

}  // namespace

namespace qa_c {

namespace {

// The record comes first, so its address is also the address of the whole struct: the engine
// handles only the record, and StandardCopy casts it back to reach tcl. Keep the record as the
// first member.
struct UserStandardS {
  AuditStandardS record;
  AuditTclStandardPartS tcl;
};
struct UserMetricS {
  AuditMetricS record;
  AuditTclMetricPartS tcl;
};
struct UserContextS {
  AuditContextS record;
  AuditTclContextPartS tcl;
};

VTP_TreeP CModuleTree() { return auditC_contents.tree; }

// languageSet tells a null language from an empty one, which the string alone cannot do.
// moduleTree is never null, so ModuleTree calls it without a test, while currentModule may be null
// and is tested before its call.
struct QueryState {
  AuditC_CurrentModuleF currentModule = nullptr;
  AuditC_ModuleTreeF moduleTree = CModuleTree;
  std::string language;
  bool languageSet = false;
};

QueryState& Q() {
  static QueryState state;
  return state;
}

// The engine keeps the name it is given and hands over a text of its own reading: a declared
// record, never freed, holds a copy.
const char* KeptName(const char* name) { return Audit_StrDup(name != nullptr ? name : ""); }

// The pointer is borrowed from the shared state: the next AuditC_UserExtensionsInit may change or
// free the text behind it.
const char* Language() { return Q().languageSet ? Q().language.c_str() : nullptr; }

VQL_ValueU ViewFile(VQL_ExprP* arguments) {
  return AuditC_JoinedPathValue(arguments, auditC_contents.dataDir);
}
VQL_ValueU ApplicationFile(VQL_ExprP* arguments) {
  return AuditC_JoinedPathValue(arguments, auditC_contents.applicationDir);
}
// Without a callback, or when the callback gives null, the script gets the undefined string.
VQL_ValueU CurrentModuleQuery(VQL_ExprP*) {
  return AuditC_TextValue(Q().currentModule != nullptr ? Q().currentModule() : nullptr);
}

VTP_TreeP ModuleTree() { return Q().moduleTree(); }

// ---- forwarders of user checks ----

const char* StandardString(AuditStandardS* r) { return Vuvodi_StandardString(r); }
int StandardParameter(AuditStandardS* r, TListS* v, int p) { return Vuvodi_StandardReset(r, v, p); }
// A user check that failed is raised to the engine, which records the rule as failed (not as
// checked with nothing found), as it does for the library's own rules.
void StandardCheck(AuditStandardS* r) {
  // The tree is asked for at each check, so a function set later by AuditC_SetModuleTreeFct also
  // serves rules declared before it. Any result but 0 counts as failure.
  if (Vuvodi_StandardCompute(r, ModuleTree(), &r->violations) != 0)
    _Exception_Raise(&EX_AUDITC_USER_CHECK, r->name);
}
void StandardFree(AuditStandardS* r) { Vuvodi_StandardFree(r); }
AuditStandardS* StandardNew() { return &(new UserStandardS{})->record; }

void SetUserStandard(UserStandardS* user, const char* definition) {
  user->record.tclPart = &user->tcl;
  Keep(&user->record.definition, definition);
}

// The fresh record must be one that StandardNew made, since the cast relies on a UserStandardS
// around it. The Tcl part is not copied but built anew from the source's definition text, with the
// language set at the time of the copy. On failure 0 is returned before tclPart and the definition
// are set.
int StandardCopy(AuditStandardS* fresh, AuditStandardS* source) {
  auto* user = reinterpret_cast<UserStandardS*>(fresh);
  if (!AuditTclStandard_Init(&user->tcl, fresh->name, Language(), source->definition)) return 0;
  SetUserStandard(user, source->definition);
  return 1;
}

const char* MetricString(AuditMetricS* r) { return Vuvodi_MetricString(r); }
int MetricParameter(AuditMetricS* r, const char* f, TListS* v, int p) {
  return Vuvodi_MetricReset(r, f, v, p);
}
void MetricCompute(AuditMetricS* r) { Vuvodi_MetricCompute(r, ModuleTree()); }
void MetricRelease(AuditMetricS* r) { Vuvodi_MetricFree(r); }
Audit_Word MetricValue(AuditMetricS* r, void* item) { return Vuvodi_MetricMeasureValue(r, item); }
int MetricBounds(AuditMetricS* r, void* item) { return Vuvodi_MetricCheckBounds(r, item); }

const char* ContextString(AuditContextS* r) { return Vuvodi_ContextString(r); }
int ContextParameter(AuditContextS* r, TListS* v, int p) { return Vuvodi_ContextReset(r, v, p); }
void ContextStart(AuditContextS* r) { Vuvodi_ContextRestart(r); }
void ContextCompute(AuditContextS* r) { Vuvodi_ContextCompute(r, ModuleTree()); }
void ContextEnd(AuditContextS* r) { Vuvodi_ContextFree(r); }

}  // namespace

}  // namespace qa_c

using namespace qa_c;

VQL_ValueU AuditC_JoinedPathValue(VQL_ExprP* arguments, const char* directory) {
  VQL_ValueU value = VQL_ExprEval(arguments[0]);
  if (VQL_stringType->isUndefined(value)) {
    std::printf("ARG_UNDEF\n");
    std::fflush(stdout);
    return VQL_stringType->undefined();
  }
  const char* joined = nullptr;
  // joined stays null when Path_Append raises before giving a path, and the query then answers
  // undefined. The result is duplicated before the argument's value is freed, so it does not
  // depend on that text.
  Exception_Protect([&] { joined = Path_Append(directory, value.string); }, [] {});
  char* copy = joined != nullptr ? VQL_StrDup(joined) : nullptr;
  VQL_ExprFreeValue(arguments[0], value);
  if (copy == nullptr) return VQL_stringType->undefined();
  vql_valueUnion.string = copy;
  return vql_valueUnion;
}

// The shared vql_valueUnion is only a carrier: it is overwritten by each call and returned by
// value, with a copy of the text made by VQL_StrDup.
VQL_ValueU AuditC_TextValue(const char* text) {
  if (text == nullptr) return VQL_stringType->undefined();
  vql_valueUnion.string = VQL_StrDup(text);
  return vql_valueUnion;
}

// Null brings back the default, the tree in auditC_contents.
void AuditC_SetModuleTreeFct(AuditC_ModuleTreeF function) {
  Q().moduleTree = function != nullptr ? function : CModuleTree;
}

// The declared argument counts match what the callbacks read: the two path functions evaluate
// arguments[0], the module query touches none.
void AuditC_VQLInit() {
  static const VQL_TypeP types[1] = {VQL_stringType};
  VQL_DeclareFunction(ViewFile, "AuditCViewFile", VQL_stringType, 1, types);
  VQL_DeclareFunction(ApplicationFile, "AuditCApplicationFile", VQL_stringType, 1, types);
  VQL_DeclareFunction(CurrentModuleQuery, "AuditCCurrentModule", VQL_stringType, 0, nullptr);
}

// Returns the function just set, not the one it replaces.
AuditC_CurrentModuleF AuditC_SetCurrentModuleFct(AuditC_CurrentModuleF function) {
  Q().currentModule = function;
  return function;
}

// User checks take the language when they are declared or copied; a later call here does not reach
// the Tcl parts already built.
void AuditC_UserExtensionsInit(const char* language) {
  AuditExtension_Init(AuditC_DeclareUserStandard, AuditC_DeclareUserMetric,
                      AuditC_DeclareUserContext);
  Q().languageSet = language != nullptr;
  Q().language = language != nullptr ? language : "";
}

AuditStandardS* AuditC_DeclareUserStandard(const char* name, const char* definition) {
  auto* user = new UserStandardS{};
  // The Tcl part is built before the engine hears of the record, so a failure here can still
  // delete it. Once declared, the record must stay allocated.
  if (!AuditTclStandard_Init(&user->tcl, name, Language(), definition)) {
    delete user;
    return nullptr;
  }
  AuditStandard_Declare(&user->record, KeptName(name), StandardString, StandardParameter,
                        StandardCheck, StandardFree, StandardNew, StandardCopy);
  SetUserStandard(user, definition);
  return &user->record;
}

AuditMetricS* AuditC_DeclareUserMetric(const char* name, int level, const char* definition) {
  auto* user = new UserMetricS{};
  if (!AuditTclMetric_Init(&user->tcl, name, Language(), definition)) {
    delete user;
    return nullptr;
  }
  AuditMetric_Declare(&user->record, KeptName(name), MetricString, MetricParameter, MetricCompute,
                      MetricRelease, MetricValue, MetricBounds, level, query_IntegerType);
  user->record.tclPart = &user->tcl;
  // The check receives only the record and so needs tclPart attached first. By now the metric is
  // declared, so a failing one is deselected instead of deleted, and the caller gets null.
  if (Vuvodi_MetricCheck(&user->record) == 0) {
    user->record.selected = 0;
    return nullptr;
  }
  return &user->record;
}

// Unlike a user standard, a context keeps no definition text and has no copy callback.
AuditContextS* AuditC_DeclareUserContext(const char* name, const char* definition) {
  auto* user = new UserContextS{};
  if (!AuditTclContext_Init(&user->tcl, name, Language(), definition)) {
    delete user;
    return nullptr;
  }
  AuditContext_Declare(&user->record, KeptName(name), ContextString, ContextParameter, ContextStart,
                       ContextCompute, ContextEnd);
  user->record.tclPart = &user->tcl;
  return &user->record;
}
