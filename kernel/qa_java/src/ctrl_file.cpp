// The control-graph file "<module>.cgr" of a Java module: its methods' graphs in line mode, one
// line per node, written through libqa_c's frame; and the batch over a whole application.
#include <cstdio>
#include <vector>

#include <qa_c/ctrl_frame.h>
#include <treekit/vtp.h>

#include "ctrl_internal.h"
#include "qa_java/qa_java.h"

namespace qa_java {

namespace {

const char* NodeText(const AuditCtrlNodeS* node) {
  return node->tree != nullptr ? AuditJava_MeasureString(node->tree) : "";
}

void WriteNode(AuditCtrlNodeS* node, FILE* file, AuditC_CtrlLoopMarksS& loops) {
  if (node->kind == 1) return;
  const int out1 = AuditC_CtrlLinkMark(node->outgoing, 0);
  const int out2 = node->outgoing.count > 1 ? AuditC_CtrlLinkMark(node->outgoing, 1) : 0;
  const int in1 = AuditC_CtrlLinkMark(node->incoming, 0);
  const char* text = NodeText(node);
  auto line = [&](const char* keyword, long value, const char* shown, long position) {
    AuditC_WriteCtrlLine(file, node->number, keyword, value, shown, position);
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
    case 10: line("RAISE", 0, text, node->start); break;
    case 11: line("CATCH", out1, text, node->start); break;
    case 12: line("FINALLY", out1, text, node->start); break;
    case 13: line("ENDHANDLER", 0, "", node->end); break;
    case 14:
    case 15:
      AuditC_CtrlLoopHead(loops, node);
      line(node->kind == 14 ? "FOR" : "DO", out2, text, node->start);
      break;
    case 16: line("BREAK", AuditC_CtrlJumpTarget(node), text, node->start); break;
    case 17: line("CONTINUE", AuditC_CtrlJumpTarget(node), text, node->start); break;
    case 18: line("ENDFOR", AuditC_CtrlLoopEnd(loops, node), "", node->end); break;
    case 19: line("ENDDO", AuditC_CtrlLoopEnd(loops, node), text, node->end); break;
    case 20: line("EXIT", 0, text, node->end); break;
    case 21: line("START", 0, text, node->start); break;
    case 22: line("STOP", 0, "", node->end); break;
    case 23: line("ERROR", 0, text, node->start); break;
    default: line("UNKNOWN", node->kind, text, node->end); break;
  }
}

// Java's node lines, with the loop marks of one file, and the branches of its selections.
AuditC_CtrlWriterS Writer(AuditC_CtrlLoopMarksS& loops) {
  return {[&loops](AuditCtrlNodeS* node, FILE* file) { WriteNode(node, file, loops); },
          {{1, kCtrlFirstTwoBranches},
           // The first sequence of a loop stays empty; the body is the second.
           {2, kCtrlSecondBranch},
           {4, kCtrlAllBranches},
           {5, kCtrlAllBranches},
           {6, kCtrlFirstBranch},
           {7, kCtrlFirstBranch}}};
}

// The module's graphs in line mode with decision numbers, whatever was built before.
void WriteModule() {
  AuditJavaCtrl_Free();
  CtrlSetModes(true, true);
  CtrlBuildModule();
  AuditJava_WriteCtrlFile();
}

}  // namespace

}  // namespace qa_java

using namespace qa_java;

void AuditJava_WriteCtrlFile() {
  const AuditJavaContents& c = auditJava_contents;
  const AuditC_CtrlModuleS module{"audit_java",       c.applicationDirectory, c.dataDirectory,
                                  c.moduleName,       c.moduleTime,           c.fileModules,
                                  &c.applicationFiles};
  std::vector<AuditC_CtrlFunctionS> functions;
  for (int i = 0; i < CtrlMethodCount(); ++i) {
    const CtrlMethod* record = CtrlMethodAt(i);
    int start = 0, end = 0;
    AuditJava_TreeCoords(record->method, &start, &end);
    functions.push_back({record->graph, start, end});
  }
  AuditC_CtrlLoopMarksS loops;
  AuditC_WriteCtrlFileOf(module, functions, Writer(loops));
}

void AuditJava_Ctrl(const char* applicationDirectory, const char* dataDirectory, const char* filter,
                    const char* listFile) {
  AuditC_CtrlApplication("audit_java", applicationDirectory, dataDirectory, filter, listFile,
                         WriteModule);
}
