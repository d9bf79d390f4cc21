// Start-up, the run state, the driver's helpers and the record callbacks shared with libqa_c.
#include <vector>

#include <qa/audit.h>
#include <qa_c/qa_c.h>
#include <treekit/vtp.h>

#include "qa_ada/qa_ada.h"
#include "qa_ada_internal.h"
#include "rules.h"

namespace qa_ada {

namespace {

AuditC_LanguageStartS& Start() {
  static AuditC_LanguageStartS start{"audit_ada",
                                     "AUDIT_ADA_HOME",
                                     "AUDIT_ADA",
                                     "Ada",
                                     "AuditAda_InitCustom",
                                     AuditC_ContentsTree<auditAda_contents>,
                                     false,
                                     false};
  return start;
}

}  // namespace

void History(const char* key, std::initializer_list<const char*> arguments) {
  std::vector<const char*> a(arguments);
  AuditHistory_AddMessage(nullptr, key, static_cast<int>(a.size()), a.data());
}

// The metric, rule and context families register here as they are added, in the order the
// engine lists them: the identification metrics first, then the unit, declaration, line and
// Halstead metrics, then the rule catalogue, which holds the views, the control metrics and the
// exception context at their places among the rules.
void DeclareAll() {
  DeclareIdentification();
  DeclareSignatures();
  DeclareData();
  DeclareCounts();
  DeclareInterface();
  DeclareHalstead();
  DeclareRules();
}

}  // namespace qa_ada

using namespace qa_ada;

void AuditAda_ShortInit(int flag) {
  if (!AuditC_LanguageShortStart(&Start(), flag)) return;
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
  e->buildCtrl = AuditAdaCtrl_Build;
  e->getCtrl = AuditAdaCtrl_GetGraph;
}

int AuditAda_Init() {
  if (!AuditC_LanguageFullStart(&Start())) return 1;
  AuditAda_ShortInit(1);
  DeclareAll();
  return AuditC_LanguageExtensions(Start());
}

AUDITC_LANGUAGE_START_DEFINITIONS(Ada, auditAda_contents, "audit_ada")

int AuditAdaMetric_CheckBounds(AuditMetricS* record, void* item) {
  return AuditCMetric_AlwaysCheckBounds(record, item);
}
