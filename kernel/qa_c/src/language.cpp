// The start-up steps every language library on libqa_c's module handling shares.
#include "qa_c/language.h"

#include <seek/query.h>
#include <treekit/vtp.h>
#include <vmcore/exception.h>
#include <vmcore/fast.h>
#include <vmcore/msg.h>

namespace {

void NameInstallation(const AuditC_LanguageStartS& start) {
  // Without the installation variable the kernel finds the installation from the program.
  const char* variable = start.homeVariable;
  Exception_Protect([variable] { Fast_InstalDirVar(variable); }, [] {});
  Fast_SetAppName(start.appName);
}

}  // namespace

bool AuditC_LanguageShortStart(AuditC_LanguageStartS* start, int flag) {
  // The guard is set before any step runs, so a repeated call returns false and loads nothing
  // again, even when an earlier step did not succeed.
  if (start->shortDone) return false;
  start->shortDone = true;
  // A nonzero flag leaves the installation and application name as they are; the messages and tree
  // kit are still started.
  if (flag == 0) NameInstallation(*start);
  const char* catalogue = start->catalogue;
  Exception_Protect(
      [catalogue] {
        Dic_Load(nullptr, catalogue);
        Msg_MessagesLoad(nullptr, catalogue);
      },
      [] {});
  VTP_Init();
  return true;
}

bool AuditC_LanguageFullStart(AuditC_LanguageStartS* start) {
  // This guard is separate from shortDone: a full start after a short start with flag 0 names the
  // installation a second time.
  if (start->fullDone) return false;
  start->fullDone = true;
  NameInstallation(*start);
  return true;
}

int AuditC_LanguageExtensions(const AuditC_LanguageStartS& start) {
  AuditC_UserExtensionsInit(start.language);
  AuditC_SetModuleTreeFct(start.moduleTree);
  return Query_Extend("AUDIT_CUSTOMLIB", start.customInit);
}
