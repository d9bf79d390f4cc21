// Queries on trees of the C formalism: declarator predicates, names, qualified names and
// scopes, storage classes, qualifiers and type specifiers, and the text helpers shared with
// the type-name tables and the audit libraries. Queries never change a tree; a shape they do
// not know answers 0 or null.
//
// Texts: "new" texts are blocks of the default memory space of their length plus one, freed
// by the caller with Mem_FreeSizeSpace; "borrowed" texts belong to an atom or an interned name.
#pragma once

#include <treekit/trans.h>
#include <treekit/vtp.h>
#include <vmcore/list.h>

// Operator sets (null-terminated arrays of addresses of C_1_op_* variables, tested with
// _Trans_PhylumHasOp); empty until C_InitQueryTables runs.
extern VTP_OperatorP* C_DeclaratorNameOps[9];
extern VTP_OperatorP* C_NamedSpecifierOps[13];
extern VTP_OperatorP* C_AggregateOps[4];
extern VTP_OperatorP* C_TemplateTargetOps[6];
extern VTP_OperatorP* C_DeclarationOps[16];
extern VTP_OperatorP* C_StatementOps[44];

void C_InitQueryTables();

// ---- declarator predicates ----
int C_IsFunction(VTP_TreeP declarator);
// 1 pointer, 2 reference, 3 pointer to member, 0 none of them.
int C_IsPointer(VTP_TreeP declarator);
int C_IsArray(VTP_TreeP declarator);
int C_IsCstPointer(VTP_TreeP declarator);
int C_IsCstPtrToMember(VTP_TreeP declarator);
int C_IsDeclaratorName(VTP_TreeP tree);
// A node of the tree; for a shape without parameters a new `none` node owned by the caller.
VTP_TreeP C_FunctionParameters(VTP_TreeP tree);

// ---- names ----
VTP_TreeP C_TreeId(VTP_TreeP tree);
const char* C_TreeName(VTP_TreeP tree);  // borrowed
// Borrowed for a single name; otherwise a text kept for the rest of the run. Never freed.
const char* C_ClassFullName(VTP_TreeP classSpecifier);
// Stores the declared qualified name (new text) and the kind ("func_def", "func_decl",
// "class", "pp_define") when it finds them; answers the name or null.
char* C_DeclNameType(VTP_TreeP tree, char** name, const char** kind);
char* C_DeclQualifiedName(VTP_TreeP name);  // new
char* C_QualifiedName(VTP_TreeP name);      // new
char* C_QualifiedScope(VTP_TreeP name);     // new
// New TListS of new texts: the qualified names of a class head's base classes.
TListS* C_BaseClassNames(VTP_TreeP classHead);

// ---- specifiers ----
int C_HasStorageClass(VTP_TreeP tree, const char* text);
int C_HasQualifier(VTP_TreeP tree, const char* text);
int C_GetTypes(VTP_TreeP tree, TListS* list);

// ---- texts ----
// The text as the body of a C string literal, in the shared buffer (valid until the next call
// of C_CString, C_StrCat2 or C_StrCat3).
const char* C_CString(const char* text);
char* C_StrCat2(const char* a, const char* b);                 // new; null counts as empty
char* C_StrCat3(const char* a, const char* b, const char* c);  // new; null counts as empty
// Frees a new text.
void C_FreeText(char* text);
// A new copy of a text (null gives null).
char* C_CopyText(const char* text);
