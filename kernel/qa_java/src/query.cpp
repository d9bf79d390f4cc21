// Query functions for scripts over a Java analysis: file names made full, the current module.
#include <qa_c/language.h>

#include "qa_java/qa_java.h"

namespace {

AuditJava_CurrentModuleF currentModule = nullptr;

using Queries = AuditC_FileQueries<auditJava_contents, currentModule>;

}  // namespace

void AuditJava_VQLInit() {
  Queries::Declare("AuditJavaViewFile", "AuditJavaApplicationFile", "AuditJavaCurrentModule");
}

void AuditJava_SetCurrentModuleFct(AuditJava_CurrentModuleF function) { currentModule = function; }
