// The operators whose evaluation changes a variable, for the rules that look for them at nearly
// every node.
#pragma once

#include "rule_family.h"

namespace qa_c {

// AssignmentOperators and StepOperators in one set: one test answers for a node that is neither,
// as nearly every node is.
const OperatorSet& SideEffectOperators();

}  // namespace qa_c
