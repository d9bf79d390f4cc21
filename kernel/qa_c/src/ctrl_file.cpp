// The control-graph file "<module>.cgr" of a C or C++ module: the graphs of its functions in
// line mode, one line per node, written through the shared frame.
#include <cstdio>
#include <string>

#include "ctrl_internal.h"
#include "qa_c/ctrl.h"
#include "qa_c/ctrl_frame.h"
#include "qa_c/qa_c.h"
#include "qa_c_internal.h"

namespace qa_c {

namespace {

const char* NodeText(const AuditCtrlNodeS* node) {
  return node->tree != nullptr ? AuditC_MeasureString(node->tree) : "";
}

// C's node lines and the branches of its selections.
const AuditC_CtrlWriterS& Writer() {
  static const AuditC_CtrlWriterS writer{
      [](AuditCtrlNodeS* node, FILE* file) { AuditC_WriteCtrlStatement(node, file); },
      {{1, kCtrlFirstTwoBranches},
       // The first sequence of a loop stays empty; the body is the second.
       {2, kCtrlSecondBranch},
       {4, kCtrlAllBranches},
       {5, kCtrlAllBranches},
       {6, kCtrlAllBranches}}};
  return writer;
}

AuditC_CtrlModuleS ModuleState() {
  const AuditC_ContentsS& c = auditC_contents;
  return {"audit_c",  c.applicationDir, c.dataDir,          c.moduleName,
          c.fileTime, c.cacheNames,     &c.applicationFiles};
}

// The module's graphs in line mode with branch numbers, whatever was built before.
void WriteModule() {
  AuditCCtrl_Free();
  CtrlSetModes(true, true);
  AuditCCtrl_Rebuild();
  AuditC_WriteCtrlFile();
}

}  // namespace

}  // namespace qa_c

using namespace qa_c;

int AuditC_SameNameIndex(const char* module) {
  return AuditC_SameNameIndexIn(&auditC_contents.applicationFiles, module);
}

void AuditC_WriteCtrlStatement(AuditCtrlNodeS* node, FILE* file) {
  if (node->kind == 1) return;
  const TListS& out = node->outgoing;
  const TListS& in = node->incoming;
  int out1 = AuditC_CtrlLinkMark(out, 0), out2 = AuditC_CtrlLinkMark(out, 1);
  int in1 = AuditC_CtrlLinkMark(in, 0);
  unsigned int dest = AuditC_CtrlJumpTarget(node);
  const char* text = NodeText(node);
  auto line = [&](const char* keyword, long number, const char* quoted, long position) {
    AuditC_WriteCtrlLine(file, node->number, keyword, number, quoted, position);
  };
  switch (node->kind) {
    case 0: line("STMT", node->statements, "", node->start); break;
    case 2: line("ENTRY", 0, "", node->start); break;
    case 3: line("IF", out1, text, node->start); break;
    case 4: line("ELSE", in1, "", node->statements); break;
    case 5: line("ENDIF", 0, "", node->end); break;
    case 6: line("SWITCH", 0, text, node->start); break;
    case 7: line("CASE", in1, text, node->start); break;
    case 8: line("ENDSWITCH", 0, "", node->end); break;
    case 9: line("HANDLER", out1, text, node->start); break;
    case 10: line("CATCH", out1, text, node->start); break;
    case 11: line("ENDHANDLER", 0, "", node->end); break;
    case 12: line("FOR", out2, text, node->start); break;
    case 13: line("DO", out2, text, node->start); break;
    case 14: line("BREAK", dest, text, node->start); break;
    case 15: line("CONTINUE", dest, text, node->start); break;
    case 16: line("ENDFOR", in1, "", node->end); break;
    case 17: line("ENDDO", in1, text, node->end); break;
    case 18: line("BRANCH", dest, text, node->start); break;
    case 19: line("RAISE", 0, text, node->start); break;
    case 20: line("EXIT", 0, text, node->end); break;
    case 21: line("PPIF", out1, text, node->start); break;
    case 22: line("PPELSIF", in1, text, node->start); break;
    case 23: line("PPELSE", in1, "", node->statements); break;
    case 24: line("PPENDIF", 0, "", node->end); break;
    case 25: line("ERROR", 0, text, node->start); break;
    default: line("UNKNOWN", node->kind, text, node->end); break;
  }
}

void AuditC_WriteCtrlSelect(AuditCtrlSelectS* select, FILE* file) {
  AuditC_WriteCtrlSelection(select, Writer(), file);
}

void AuditC_WriteCtrlNodes(TListS* sequence, FILE* file) {
  AuditC_WriteCtrlSequence(sequence, Writer(), file);
}

void AuditC_WriteCtrlFunction(AuditCtrlGraphP graph, VTP_TreeP function, FILE* file) {
  int start = 0, end = 0;
  AuditC_TreeCoords(function, &start, &end);
  AuditC_WriteCtrlBlock({graph, start, end}, Writer(), file);
}

void AuditC_WriteCtrlFile() {
  std::vector<AuditC_CtrlFunctionS> functions;
  for (int i = 0; i < CtrlFunctionCount(); ++i) {
    AuditCCtrlFunctionS* record = CtrlFunction(i);
    int start = 0, end = 0;
    AuditC_TreeCoords(record->function, &start, &end);
    functions.push_back({record->graph, start, end});
  }
  AuditC_WriteCtrlFileOf(ModuleState(), functions, Writer());
}

void AuditC_Ctrl(const char* applicationDir, const char* dataDir, const char* filter,
                 const char* listFile) {
  AuditC_CtrlApplication("audit_c", applicationDir, dataDir, filter, listFile, WriteModule);
}
