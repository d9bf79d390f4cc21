// A function's decisions as the checker lists them, and the condition texts that head their
// vector tables.
#pragma once

#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/statement.h"
#include "nubbase/containers.h"
#include "nubbase/strings.h"

// The function's decisions, statement by statement, each statement's in list order.
template <class F>
void ForEachDecision(const CMvFctComponent& component, F f) {
  for (MvPosition p = component.GetFirstStatementPosition(); p;) {
    const CMvStatement* s = component.GetNextStatement(p);
    for (MvPosition d = s->GetFirstDecisionPosition(); d;) f(*s, *s->GetNextDecision(d));
  }
}

// The decision's conditions; a lone one without its parentheses, negations and blanks.
SVector<SString> DecisionConditions(const CMvDecision& decision);
