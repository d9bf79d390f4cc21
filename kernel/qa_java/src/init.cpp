// Start-up, the run state, the driver's helpers and the record callbacks shared with libqa_c.
#include <string>

#include <qa/audit.h>
#include <qa_c/qa_c.h>
#include <seek/query.h>
#include <syn_java/java.h>
#include <treekit/vtp.h>
#include <vmcore/exception.h>
#include <vmcore/fast.h>
#include <vmcore/msg.h>

#include "class_model.h"
#include "qa_java/qa_java.h"
#include "qa_java_internal.h"

AuditJavaContents auditJava_contents{};
int auditJava_verbose = 0;

namespace qa_java {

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
  Exception_Protect([] { Fast_InstalDirVar("AUDIT_JAVA_HOME"); }, [] {});
  Fast_SetAppName("AUDIT_JAVA");
}

VTP_TreeP ModuleTree() { return auditJava_contents.moduleTree; }

}  // namespace

// The metric, rule and context families register here as they are added, in the order the
// engine lists them: contexts, the identification metrics, "methsig", the line, import, class,
// control, inheritance and use metrics, then the rules.
void DeclareAll() {
  DeclareIdentification();
  DeclareMethsig();
  DeclareLineMetrics();
  DeclareImportMetrics();
  DeclareClassMetrics();
  AuditJava_CtrlInit();
  DeclareBrowser();
  DeclareClassGraphs();
  DeclareClassUseMetrics();
}

}  // namespace qa_java

using namespace qa_java;

void AuditJava_ShortInit(int flag) {
  InitState& s = Init();
  if (s.shortDone) return;
  s.shortDone = true;
  if (flag == 0) NameInstallation();
  Exception_Protect(
      [] {
        Dic_Load(nullptr, "audit_java");
        Msg_MessagesLoad(nullptr, "audit_java");
      },
      [] {});
  VTP_Init();
  JAVA_1_Init();
  JAVA_SetErrorHandler(AuditJava_ParseErrorHandler);
  // The engine keeps the record for the whole process.
  Audit_Init(new audit_EnvironmentS{});
  audit_EnvironmentS* e = audit_Environment;
  e->setApplication = AuditJava_SetApplication;
  e->endApplication = AuditJava_EndApplication;
  e->applicationFiles = AuditJava_ApplicationFiles;
  e->parseFile = AuditJava_ParseFile;
  e->endModule = AuditJava_EndModule;
  e->measureString = AuditJava_MeasureString;
  e->filePosition = AuditJava_FilePosition;
  e->firstLine = AuditJava_FirstLine;
  e->currentItems = AuditJava_CurrentItems;
  e->buildCtrl = AuditJavaCtrl_Build;
  e->getCtrl = AuditJavaCtrl_GetGraph;
}

int AuditJava_Init() {
  InitState& s = Init();
  if (s.fullDone) return 1;
  s.fullDone = true;
  NameInstallation();
  AuditJava_ShortInit(1);
  audit_EnvironmentS* e = audit_Environment;
  e->levelCount = 4;
  e->levelName = AuditJava_LevelName;
  e->applicationDirectory = AuditJava_ApplicationDirectory;
  e->dataDirectory = AuditJava_DataDirectory;
  e->currentModule = AuditJava_CurrentModuleName;
  e->levelItems = AuditJava_LevelItems;
  e->itemFirstList = AuditJava_ItemFirstList;
  e->itemSecondList = AuditJava_ItemSecondList;
  e->userStandardFree = AuditJavaUserStandard_Free;
  e->commandName = AuditJava_CommandName;
  DeclareAll();
  AuditC_UserExtensionsInit("Java");
  // The user checks examine the Java module's tree.
  AuditC_SetModuleTreeFct(ModuleTree);
  return Query_Extend("AUDIT_CUSTOMLIB", "AuditJava_InitCustom");
}

void AuditJava_SetCommand(int count, const char* const* arguments, const char* rulesFile) {
  AuditJavaContents& c = auditJava_contents;
  AuditC_KeepCommand(count, arguments, &c.argumentCount, &c.arguments);
  AuditC_KeepText(&c.rulesFile, rulesFile);
}

const char* AuditJava_InstallDataFile(const char* name) {
  // One buffer for every call: room for any path, so that it never moves.
  static std::string path = [] {
    std::string text;
    text.reserve(4096);
    return text;
  }();
  path = AuditC_InstallDataFileIn("audit_java", name);
  return path.c_str();
}

const char* AuditJava_CommandName() {
  const AuditJavaContents& c = auditJava_contents;
  return c.argumentCount > 0 && c.arguments != nullptr ? c.arguments[0] : nullptr;
}

// ---- record callbacks: libqa_c's, Java's error tree for the bounds ----

const char* AuditJavaContext_String(AuditContextS* record) { return AuditCContext_String(record); }
int AuditJavaContext_ResetNone(AuditContextS* record, TListS* value, int phase) {
  return AuditCContext_ResetNone(record, value, phase);
}
const char* AuditJavaMetric_Name(AuditMetricS* record) { return AuditCMetric_Name(record); }
const char* AuditJavaMetric_String(AuditMetricS* record) { return AuditCMetric_String(record); }
int AuditJavaMetric_ResetNone(AuditMetricS* record, const char* format, TListS* value, int phase) {
  return AuditCMetric_ResetNone(record, format, value, phase);
}
int AuditJavaMetric_ResetMinmax(AuditMetricS* record, const char* format, TListS* value,
                                int phase) {
  return AuditCMetric_ResetMinmax(record, format, value, phase);
}
int AuditJavaMetric_ResetFormat(AuditMetricS* record, const char* format, int phase) {
  return AuditCMetric_ResetFormat(record, format, phase);
}
int AuditJavaMetric_CheckBounds(AuditMetricS* record, void* item) {
  auto* node = static_cast<VTP_TreeP>(item);
  if (node != nullptr && node->op == JAVA_1_op_errortree) return 1;
  return AuditCMetric_AlwaysCheckBounds(record, item);
}
int AuditJavaMetric_AlwaysCheckBounds(AuditMetricS* record, void* item) {
  return AuditCMetric_AlwaysCheckBounds(record, item);
}
const char* AuditJavaStandard_String(AuditStandardS* record) {
  return AuditCStandard_String(record);
}
int AuditJavaStandard_ResetNone(AuditStandardS* record, TListS* value, int phase) {
  return AuditCStandard_ResetNone(record, value, phase);
}
AuditStandardS* AuditJavaStandard_New() { return AuditCStandard_New(); }
void AuditJavaStandard_Free(AuditStandardS* record) { AuditCStandard_Free(record); }
void AuditJavaUserStandard_Free(AuditStandardS* record) { AuditCUserStandard_Free(record); }
void AuditJava_CopyStringList(TListS* list, int typed, int first, TListS* target) {
  AuditC_CopyStringList(list, typed, first, target);
}
