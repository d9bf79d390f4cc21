// The walk over a function's decisions, statement by statement, shared by the function's own
// searches and the coverage passes.
#pragma once

#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/statement.h"

template <class F>
void ForEachDecision(const CMvFctComponent& function, F f) {
  for (MvPosition p = function.GetFirstStatementPosition(); p;) {
    const CMvStatement* s = function.GetNextStatement(p);
    for (MvPosition d = s->GetFirstDecisionPosition(); d;) f(s->GetNextDecision(d));
  }
}
