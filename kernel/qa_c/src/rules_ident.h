// The identifier kinds that the format and length rules classify declared names by.
#pragma once

#include <vector>

#include <pattern/pattern.h>
#include <treekit/vtp.h>

namespace qa_c {

struct IdentKindRow {
  const char* name;
  const char* fallbacks[10];  // tried in order; ends at the first null
};

// The table in kind-number order (kind n is row n - 1).
const IdentKindRow* IdentKinds(int* count);
// 1 to the table's size; 0 for a name not in the table.
int IdentKindNumber(const char* name);
// The kind numbers of a kind's fallbacks, in the order they are tried.
const std::vector<int>& IdentFallbacks(int kind);

// The type kind of a declaration's specifiers: that of the first struct, union, enum or class
// specifier, else that of the last specifier (0 without one).
int DeclarationTypeKind(VTP_TreeP declaration);
// Shows a pattern's compile error with the rule's name, as "audit_c:Stand_Regexp_Err" says it.
void ShowRegexError(const char* rule, int code, const pattern::Regex* regex);

}  // namespace qa_c
