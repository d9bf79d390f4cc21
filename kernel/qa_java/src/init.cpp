// Start-up, the run state, the driver's helpers and the record callbacks shared with libqa_c.
#include <qa/audit.h>
#include <qa_c/qa_c.h>
#include <syn_java/java.h>
#include <treekit/vtp.h>

#include "class_model.h"
#include "qa_java/qa_java.h"
#include "qa_java_internal.h"
#include "rules.h"

namespace qa_java {

namespace {

AuditC_LanguageStartS& Start() {
  static AuditC_LanguageStartS start{"audit_java",
                                     "AUDIT_JAVA_HOME",
                                     "AUDIT_JAVA",
                                     "Java",
                                     "AuditJava_InitCustom",
                                     AuditC_ContentsTree<auditJava_contents>,
                                     false,
                                     false};
  return start;
}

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
  DeclareRules();
}

}  // namespace qa_java

using namespace qa_java;

void AuditJava_ShortInit(int flag) {
  if (!AuditC_LanguageShortStart(&Start(), flag)) return;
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
  if (!AuditC_LanguageFullStart(&Start())) return 1;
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
  return AuditC_LanguageExtensions(Start());
}

AUDITC_LANGUAGE_START_DEFINITIONS(Java, auditJava_contents, "audit_java")

// Java's error tree is within any bounds.
int AuditJavaMetric_CheckBounds(AuditMetricS* record, void* item) {
  auto* node = static_cast<VTP_TreeP>(item);
  if (node != nullptr && node->op == JAVA_1_op_errortree) return 1;
  return AuditCMetric_AlwaysCheckBounds(record, item);
}
int AuditJavaMetric_AlwaysCheckBounds(AuditMetricS* record, void* item) {
  return AuditCMetric_AlwaysCheckBounds(record, item);
}
void AuditJava_CopyStringList(TListS* list, int typed, int first, TListS* target) {
  AuditC_CopyStringList(list, typed, first, target);
}
