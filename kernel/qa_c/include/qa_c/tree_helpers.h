// Classifications and names over syntax trees of the C formalism that many metrics, contexts
// and rules share. All are pure functions of the tree.
#pragma once

#include <treekit/vtp.h>

// external declaration 1, struct declaration 2, member declaration 3, function definition 4,
// macro definition 5, namespace 6, template 7, other declaration 8, explicit instantiation or
// specialization 10, anything else 0.
int AuditC_DeclarationKind(VTP_TreeP node);
// struct 1, union 2, enum 3, class AuditC_ClassSpecKind, other type specifier 5, else 0.
int AuditC_TypeSpecKind(VTP_TreeP node);
// plain struct 1, plain union 2, any other class 4.
int AuditC_ClassSpecKind(VTP_TreeP node);
// A plain struct or union written as a class: 1 for struct, 2 for union; else 0.
int AuditC_PlainStructKind(VTP_TreeP node);
// The parent is a member list 4, a compound statement 6, else 0.
int AuditC_ScopeKind(VTP_TreeP node);
// The access of a member section: 2 public, 1 protected, 0 private or not a section.
int AuditC_SectionAccess(VTP_TreeP section);
// The access of a member: that of the nearest member section holding it; 0 outside any.
int AuditC_MemberAccess(VTP_TreeP node);
int AuditC_IsInitializedDeclarator(VTP_TreeP node);
// No base class and, at any depth of the body, no access label, member function or class
// that is not plain itself.
int AuditC_IsPlainStruct(VTP_TreeP node);
int AuditC_IsDestructorDecl(VTP_TreeP node);
int AuditC_IsConstructorDecl(VTP_TreeP node);
int AuditC_IsOperatorDecl(VTP_TreeP node);

VTP_TreeP AuditC_EnclosingClass(VTP_TreeP node);
// The class name a constructor declaration names (borrowed), or null.
const char* AuditC_ConstructorName(VTP_TreeP node);
// The scope-qualified name as a fresh text (Audit_StrFree), or null.
char* AuditC_QualifiedName(VTP_TreeP node);
