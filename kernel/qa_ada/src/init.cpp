// Start-up, the run state, the driver's helpers and the record callbacks shared with libqa_c.
#include <string>
#include <vector>

#include <qa/audit.h>
#include <qa_c/qa_c.h>
#include <seek/query.h>
#include <treekit/vtp.h>
#include <vmcore/exception.h>
#include <vmcore/fast.h>
#include <vmcore/msg.h>

#include "qa_ada/qa_ada.h"
#include "qa_ada_internal.h"

AuditAdaContents auditAda_contents{};
int auditAda_verbose = 0;

namespace qa_ada {

namespace {

struct InitState {
  bool shortDone = false;
  bool fullDone = false;
};

InitState& Init() {
  static InitState state;
  return state;
}

void NameInstallation() {
  // Without the installation variable the kernel finds the installation from the program.
  Exception_Protect([] { Fast_InstalDirVar("AUDIT_ADA_HOME"); }, [] {});
  Fast_SetAppName("AUDIT_ADA");
}

VTP_TreeP ModuleTree() { return auditAda_contents.moduleTree; }

}  // namespace

void History(const char* key, std::initializer_list<const char*> arguments) {
  std::vector<const char*> a(arguments);
  AuditHistory_AddMessage(nullptr, key, static_cast<int>(a.size()), a.data());
}

// The metric, rule and context families register here as they are added, in the order the
// engine lists them: the identification metrics first, then the unit, declaration, line and
// Halstead metrics, the rules, the views, the control metrics and the exception context.
void DeclareAll() { DeclareIdentification(); }

}  // namespace qa_ada

using namespace qa_ada;

void AuditAda_ShortInit(int flag) {
  InitState& s = Init();
  if (s.shortDone) return;
  s.shortDone = true;
  if (flag == 0) NameInstallation();
  Exception_Protect(
      [] {
        Dic_Load(nullptr, "audit_ada");
        Msg_MessagesLoad(nullptr, "audit_ada");
      },
      [] {});
  VTP_Init();
  ADA_4_Init();
  // The engine keeps the record for the whole process.
  Audit_Init(new audit_EnvironmentS{});
  audit_EnvironmentS* e = audit_Environment;
  e->levelCount = 3;
  e->levelName = AuditAda_LevelName;
  e->setApplication = AuditAda_SetApplication;
  e->endApplication = AuditAda_EndApplication;
  e->applicationDirectory = AuditAda_ApplicationDirectory;
  e->dataDirectory = AuditAda_DataDirectory;
  e->applicationFiles = AuditAda_ApplicationFiles;
  e->parseFile = AuditAda_ParseFile;
  e->endModule = AuditAda_EndModule;
  e->currentModule = AuditAda_CurrentModuleName;
  e->levelItems = AuditAda_LevelItems;
  e->itemFirstList = AuditAda_ItemFirstList;
  e->itemSecondList = AuditAda_ItemSecondList;
  e->userStandardFree = AuditAdaUserStandard_Free;
  e->measureString = AuditAda_MeasureString;
  e->filePosition = AuditAda_FilePosition;
  e->firstLine = AuditAda_FirstLine;
  e->commandName = AuditAda_CommandName;
  e->currentItems = AuditAda_CurrentItems;
}

int AuditAda_Init() {
  InitState& s = Init();
  if (s.fullDone) return 1;
  s.fullDone = true;
  NameInstallation();
  AuditAda_ShortInit(1);
  DeclareAll();
  AuditC_UserExtensionsInit("Ada");
  // The user checks examine the Ada module's tree.
  AuditC_SetModuleTreeFct(ModuleTree);
  return Query_Extend("AUDIT_CUSTOMLIB", "AuditAda_InitCustom");
}

void AuditAda_SetCommand(int count, const char* const* arguments, const char* rulesFile) {
  AuditAdaContents& c = auditAda_contents;
  AuditC_KeepCommand(count, arguments, &c.argumentCount, &c.arguments);
  AuditC_KeepText(&c.rulesFile, rulesFile);
}

const char* AuditAda_InstallDataFile(const char* name) {
  // One buffer for every call: room for any path, so that it never moves.
  static std::string path = [] {
    std::string text;
    text.reserve(4096);
    return text;
  }();
  path = AuditC_InstallDataFileIn("audit_ada", name);
  return path.c_str();
}

const char* AuditAda_CommandName() {
  const AuditAdaContents& c = auditAda_contents;
  return c.argumentCount > 0 && c.arguments != nullptr ? c.arguments[0] : nullptr;
}

// ---- record callbacks: libqa_c's ----

const char* AuditAdaContext_String(AuditContextS* record) { return AuditCContext_String(record); }
int AuditAdaContext_ResetNone(AuditContextS* record, TListS* value, int phase) {
  return AuditCContext_ResetNone(record, value, phase);
}
const char* AuditAdaMetric_Name(AuditMetricS* record) { return AuditCMetric_Name(record); }
const char* AuditAdaMetric_String(AuditMetricS* record) { return AuditCMetric_String(record); }
int AuditAdaMetric_ResetNone(AuditMetricS* record, const char* format, TListS* value, int phase) {
  return AuditCMetric_ResetNone(record, format, value, phase);
}
int AuditAdaMetric_ResetMinmax(AuditMetricS* record, const char* format, TListS* value, int phase) {
  return AuditCMetric_ResetMinmax(record, format, value, phase);
}
int AuditAdaMetric_ResetFormat(AuditMetricS* record, const char* format, int phase) {
  return AuditCMetric_ResetFormat(record, format, phase);
}
int AuditAdaMetric_CheckBounds(AuditMetricS* record, void* item) {
  return AuditCMetric_AlwaysCheckBounds(record, item);
}
const char* AuditAdaStandard_String(AuditStandardS* record) {
  return AuditCStandard_String(record);
}
int AuditAdaStandard_ResetNone(AuditStandardS* record, TListS* value, int phase) {
  return AuditCStandard_ResetNone(record, value, phase);
}
AuditStandardS* AuditAdaStandard_New() { return AuditCStandard_New(); }
void AuditAdaStandard_Free(AuditStandardS* record) { AuditCStandard_Free(record); }
void AuditAdaUserStandard_Free(AuditStandardS* record) { AuditCUserStandard_Free(record); }
