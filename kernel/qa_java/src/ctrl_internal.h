// The control graphs of the current module, as the metrics build them and the file writer
// walks them.
#pragma once

#include <qa/audit.h>
#include <treekit/vtp.h>

namespace qa_java {

// One per method with a body, in the order of JAVA_MapMethods.
struct CtrlMethod {
  CtrlMethod() = default;
  CtrlMethod(const CtrlMethod&) = delete;
  CtrlMethod& operator=(const CtrlMethod&) = delete;
  ~CtrlMethod() { AuditCtrlGraph_Destroy(graph); }

  VTP_TreeP method = nullptr;
  AuditCtrlGraphP graph = nullptr;
  int nest = 0;
  int depth = 0;
  int decis = 0;
  int loop = 0;
  int bran = 0;
  int raise = 0;
  int exit = 0;
  int node = 0;
  int edge = 0;
  int tries = 0;
  int cyclo = 1;
  int degree = 0;
};

int CtrlMethodCount();
const CtrlMethod* CtrlMethodAt(int index);
// Line mode (node positions are lines; nodes keep their trees and carry numbers) and decision
// numbers for the next build; AuditJavaCtrl_Free turns both off.
void CtrlSetModes(bool lineMode, bool numbering);
// Builds the module's graphs in the modes set, writing no file.
void CtrlBuildModule();

}  // namespace qa_java
