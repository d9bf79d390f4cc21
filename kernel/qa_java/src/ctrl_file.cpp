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

// Java's node lines by kind and the branches of its selections.
const AuditC_CtrlWriterS& Writer() {
  static const AuditC_CtrlWriterS writer{
      {{0, "STMT", kCtrlStatements, false, kCtrlFirst},
       {2, "ENTRY", kCtrlZero, false, kCtrlFirst},
       {3, "IF", kCtrlOut1, true, kCtrlFirst},
       {4, "ELSE", kCtrlIn1, false, kCtrlCount},
       {5, "ENDIF", kCtrlZero, false, kCtrlLast},
       {6, "SWITCH", kCtrlZero, true, kCtrlFirst},
       {7, "CASE", kCtrlIn1, true, kCtrlFirst},
       {8, "ENDSWITCH", kCtrlZero, false, kCtrlLast},
       {9, "HANDLER", kCtrlOut1, true, kCtrlFirst},
       {10, "RAISE", kCtrlZero, true, kCtrlFirst},
       {11, "CATCH", kCtrlOut1, true, kCtrlFirst},
       {12, "FINALLY", kCtrlOut1, true, kCtrlFirst},
       {13, "ENDHANDLER", kCtrlZero, false, kCtrlLast},
       {14, "FOR", kCtrlLoopHead, true, kCtrlFirst},
       {15, "DO", kCtrlLoopHead, true, kCtrlFirst},
       {16, "BREAK", kCtrlTarget, true, kCtrlFirst},
       {17, "CONTINUE", kCtrlTarget, true, kCtrlFirst},
       {18, "ENDFOR", kCtrlLoopEnd, false, kCtrlLast},
       {19, "ENDDO", kCtrlLoopEnd, true, kCtrlLast},
       {20, "EXIT", kCtrlZero, true, kCtrlLast},
       {21, "START", kCtrlZero, true, kCtrlFirst},
       {22, "STOP", kCtrlZero, false, kCtrlLast},
       {23, "ERROR", kCtrlZero, true, kCtrlFirst}},
      AuditJava_MeasureString,
      {{1, kCtrlFirstTwoBranches},
       // The first sequence of a loop stays empty; the body is the second.
       {2, kCtrlSecondBranch},
       {4, kCtrlAllBranches},
       {5, kCtrlAllBranches},
       {6, kCtrlFirstBranch},
       {7, kCtrlFirstBranch}}};
  return writer;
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
  AuditC_WriteCtrlFileOf(module, functions, Writer());
}

void AuditJava_Ctrl(const char* applicationDirectory, const char* dataDirectory, const char* filter,
                    const char* listFile) {
  AuditC_CtrlApplication("audit_java", applicationDirectory, dataDirectory, filter, listFile,
                         WriteModule);
}
