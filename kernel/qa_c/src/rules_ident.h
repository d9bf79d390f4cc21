// The identifier kinds that the format and length rules classify declared names by.
#pragma once

#include <vector>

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

}  // namespace qa_c
