// Function signatures: "f (int, long)" names a C++ function in every result, and the metric
// families of the library.
#pragma once

#include <string>

#include <treekit/vtp.h>

// text followed by addition as a fresh text (Audit_StrFree), text freed; a null side counts
// as absent and both null give null.
char* AuditC_AppendText(char* text, const char* addition);
// The signature of a function definition, function declarator or init-declarator; "" for any
// other node. *text must be null on entry and receives a fresh text (Audit_StrFree).
void AuditC_FunctionSignature(VTP_TreeP node, char** text);
std::string AuditC_Signature(VTP_TreeP node);
// The parameter types of a parameter list as a signature writes them between its parentheses
// ("const std::string&, int"); "" for any other node.
std::string AuditC_ParameterTypes(VTP_TreeP list);

// Metric families, each declared once per process by the library's set-up.
void AuditCFuncsig_Declare();
void AuditCIdent_Declare();
void AuditCType_Declare();
void AuditCHals_Declare();
void AuditCLines_Declare();
// The data and call members, then the interface members, of one family.
void AuditCData_Declare();
// C++: the inheritance family, then the class-use family.
void AuditCInheritance_Declare();
void AuditCAppl_Declare();
// C++: ap_mdf, declared among the rules.
void AuditCMdf_Declare();
// The kind of a file from the patterns of the "type" metric; "Unknown" when none matches.
const char* AuditC_FileKind(const char* moduleName);
