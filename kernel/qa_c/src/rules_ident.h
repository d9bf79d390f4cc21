// The identifier kinds that the format and length rules classify declared names by.
#pragma once

#include <vector>

#include <pattern/pattern.h>
#include <qa_c/rule_kit.h>
#include <treekit/vtp.h>

namespace qa_c {

// The C and C++ kinds, in kind-number order.
const IdentKindTable& CIdentKinds();
// The table's rows (kind n is row n - 1).
const IdentKindRow* IdentKinds(int* count);
// 1 to the table's size; 0 for a name not in the table.
int IdentKindNumber(const char* name);
// The kind numbers of a kind's fallbacks, in the order they are tried.
const std::vector<int>& IdentFallbacks(int kind);

// The type kind of a declaration's specifiers: that of the first struct, union, enum or class
// specifier, else that of the last specifier (0 without one).
int DeclarationTypeKind(VTP_TreeP declaration);
// Shows a pattern's compile error with the rule's name, as "audit_c:Stand_Regexp_Err" says it.
inline void ShowRegexError(const char* rule, int code, const pattern::Regex* regex) {
  ShowRegexError("audit_c", rule, code, regex);
}

}  // namespace qa_c
