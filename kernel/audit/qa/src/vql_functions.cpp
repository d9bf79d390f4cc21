// The engine's own query functions: what scripts may ask about the analysis that is running.
#include <vql/vql.h>

#include "qa/audit.h"

namespace {

template <const char* (*Query)()>
VQL_ValueU Answer(VQL_ExprP*) {
  vql_valueUnion.string = VQL_StrDup(Query());
  return vql_valueUnion;
}

}  // namespace

void Audit_VQLInit() {
  // Every one takes no argument and gives the undefined value between analyses.
  const struct {
    const char* name;
    VQL_FunctionF function;
  } functions[] = {
      {"AuditFileName", Answer<Audit_FileName>},
      {"AuditFileFullName", Answer<Audit_FileFullName>},
      {"AuditApplication", Answer<Audit_Application>},
      {"AuditFirstFile", Answer<Audit_FirstFile>},
      {"AuditLastFile", Answer<Audit_LastFile>},
      {"AuditRepository", Answer<Audit_Repository>},
      {"AuditFunctionList", Answer<Audit_FunctionList>},
  };
  for (const auto& f : functions)
    VQL_DeclareFunction(f.function, f.name, VQL_stringType, 0, nullptr);
}
