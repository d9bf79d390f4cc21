// Query functions for scripts over a Java analysis: file names made full, the current module.
#include <qa_c/qa_c.h>
#include <vql/vql.h>

#include "qa_java/qa_java.h"

namespace {

AuditJava_CurrentModuleF& CurrentModuleFct() {
  static AuditJava_CurrentModuleF function = nullptr;
  return function;
}

VQL_ValueU ViewFile(VQL_ExprP* arguments) {
  return AuditC_JoinedPathValue(arguments, auditJava_contents.dataDirectory);
}

VQL_ValueU ApplicationFile(VQL_ExprP* arguments) {
  return AuditC_JoinedPathValue(arguments, auditJava_contents.applicationDirectory);
}

VQL_ValueU CurrentModule(VQL_ExprP*) {
  AuditJava_CurrentModuleF function = CurrentModuleFct();
  return AuditC_TextValue(function != nullptr ? function() : nullptr);
}

}  // namespace

void AuditJava_VQLInit() {
  static const VQL_TypeP types[1] = {VQL_stringType};
  VQL_DeclareFunction(ViewFile, "AuditJavaViewFile", VQL_stringType, 1, types);
  VQL_DeclareFunction(ApplicationFile, "AuditJavaApplicationFile", VQL_stringType, 1, types);
  VQL_DeclareFunction(CurrentModule, "AuditJavaCurrentModule", VQL_stringType, 0, nullptr);
}

void AuditJava_SetCurrentModuleFct(AuditJava_CurrentModuleF function) {
  CurrentModuleFct() = function;
}
