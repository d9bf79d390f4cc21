/*
 * Lists a decision's conditions; a lone one loses its parentheses, "!" and spaces, so "!( a )"
 * becomes "a".
 */
#include "cover/decisions.h"

#include <algorithm>

SVector<SString> DecisionConditions(const CMvDecision& decision) {
  SVector<SString> conditions;
  decision.GetConditions(conditions);
  if (conditions.size() == 1) {
    SString& text = conditions.front();
    std::erase_if(text,
                  [](char16_t c) { return c == u'(' || c == u')' || c == u'!' || c == u' '; });
  }
  return conditions;
}
