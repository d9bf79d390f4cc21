// The control graphs of the current module, as the metrics build them and the file writer
// walks them.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include <qa/audit.h>
#include <treekit/vtp.h>

namespace qa_ada {

// A decision of the MC/DC section: its conditions and the vectors ("0", "1", "-" a cell) that
// make it true and false.
struct CtrlDecision {
  VTP_TreeP tree = nullptr;
  std::vector<VTP_TreeP> conditions;
  std::vector<std::string> whenTrue;
  std::vector<std::string> whenFalse;
  bool tooLarge = false;  // written with its conditions and no vectors
  int branch = 0;
  int line = 0;
};

// One per unit with a body block, in the order of ADA_MapFunctions.
struct CtrlUnit {
  CtrlUnit() = default;
  CtrlUnit(const CtrlUnit&) = delete;
  CtrlUnit& operator=(const CtrlUnit&) = delete;
  ~CtrlUnit() { AuditCtrlGraph_Destroy(graph); }

  VTP_TreeP unit = nullptr;
  AuditCtrlGraphP graph = nullptr;
  std::deque<CtrlDecision> decisions;
  int nest = 0;
  int depth = 0;
  int decis = 0;
  int loop = 0;
  int bran = 0;
  int gotos = 0;
  int exit = 0;
  int node = 0;
  int edge = 0;
  int cyclo = 1;
  int degree = 0;
};

// A decision's vectors are not made beyond this many, true and false together, nor for more
// conditions than this (a chain of "and then" has few vectors, each as long as the chain).
constexpr double kMaxDecisionVectors = 16384;
constexpr int kMaxDecisionConditions = 256;

const std::vector<CtrlUnit*>& CtrlUnits();
// Line mode (positions are lines; nodes keep their trees and carry numbers; decisions are
// collected with mcdc), decision numbers, for the next build; AuditAdaCtrl_Free clears them.
void CtrlSetModes(bool lineMode, bool numbering, bool mcdc);
// Builds the module's graphs in the modes set, writing no file; -1 after a coverage mismatch.
int CtrlBuildModule();
// The true and false vectors a decision's table would hold, saturating at twice the limit.
void CtrlCountVectors(VTP_TreeP decision, double* whenTrue, double* whenFalse);
// The conditions of a decision.
int CtrlCountConditions(VTP_TreeP decision);

}  // namespace qa_ada
