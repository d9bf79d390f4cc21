// Operator functions and member declarators: the operator kinds the class metrics count and the
// rules test, and the declarator descents they share.
#pragma once

#include <treekit/vtp.h>

// The operator of the C formalism that an operator's text names ("=", "new[]", "()" ...), or
// null for a text it does not know. A null formalism means the C formalism.
VTP_OperatorP AuditC_OperatorByText(const char* text, VTP_FormalismP formalism);
// 2 when the token's operator is in the current assignment list, else 4 when it is in the
// current special list, else 1.
int AuditC_OperatorCategory(VTP_TreeP token);
// 0 not an operator function, 3 a conversion operator, else the category of its operator.
int AuditC_OperatorKind(VTP_TreeP node);
int AuditC_IsConversionOperator(VTP_TreeP node);
int AuditC_HasExceptionSpec(VTP_TreeP node);
int AuditC_IsConstMemberFunction(VTP_TreeP node);
// 2 for a function declarator declared "= 0", 1 otherwise.
int AuditC_VirtualKind(VTP_TreeP node);
int AuditC_IsClassName(const char* name);
// The text of a name, parts of qualified names joined by "::", in a buffer that the next call
// overwrites.
const char* AuditC_NameText(VTP_TreeP node);

// The class metrics (C++).
void AuditCClass_Declare();
