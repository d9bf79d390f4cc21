// The control-graph records the builder, the metrics and the file writer share.
#pragma once

#include <qa/audit.h>
#include <treekit/vtp.h>

// One per function definition with a body, in the order of C_MapFunctions.
struct AuditCCtrlFunctionS {
  AuditCCtrlFunctionS() = default;
  AuditCCtrlFunctionS(const AuditCCtrlFunctionS&) = delete;
  AuditCCtrlFunctionS& operator=(const AuditCCtrlFunctionS&) = delete;
  ~AuditCCtrlFunctionS() { AuditCtrlGraph_Destroy(graph); }

  VTP_TreeP function = nullptr;
  AuditCtrlGraphP graph = nullptr;
  int depth = 0;
  int nest = 0;
  int decis = 0;
  int loop = 0;
  int bran = 0;
  int gotos = 0;
  int breaks = 0;
  int raise = 0;
  int exit = 0;
  int node = 0;
  int edge = 0;
  int cyclo = 1;
  int tries = 0;
  int degree = 0;
};

namespace qa_c {

// The function records of the current module, in walk order.
int CtrlFunctionCount();
AuditCCtrlFunctionS* CtrlFunction(int index);
// Line mode (node positions are lines; nodes carry numbers and trees) and branch numbers for
// the next build; AuditCCtrl_Free switches both off.
void CtrlSetModes(bool lineMode, bool branchNumbers);

}  // namespace qa_c
