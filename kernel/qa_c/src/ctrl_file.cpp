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

// C's node lines by kind and the branches of its selections.
const AuditC_CtrlWriterS& Writer() {
  // Each line row gives the node kind, the keyword, the source of the number, whether the text is
  // shown and which position ends the line. An IF therefore prints the mark of its first outgoing
  // link and an ELSE that of its first incoming one. Kind 1 needs no row, since
  // AuditC_WriteCtrlNode skips it before the lookup.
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
       {10, "CATCH", kCtrlOut1, true, kCtrlFirst},
       {11, "ENDHANDLER", kCtrlZero, false, kCtrlLast},
       {12, "FOR", kCtrlOut2, true, kCtrlFirst},
       {13, "DO", kCtrlOut2, true, kCtrlFirst},
       {14, "BREAK", kCtrlTarget, true, kCtrlFirst},
       {15, "CONTINUE", kCtrlTarget, true, kCtrlFirst},
       {16, "ENDFOR", kCtrlIn1, false, kCtrlLast},
       {17, "ENDDO", kCtrlIn1, true, kCtrlLast},
       {18, "BRANCH", kCtrlTarget, true, kCtrlFirst},
       {19, "RAISE", kCtrlZero, true, kCtrlFirst},
       {20, "EXIT", kCtrlZero, true, kCtrlLast},
       {21, "PPIF", kCtrlOut1, true, kCtrlFirst},
       {22, "PPELSIF", kCtrlIn1, true, kCtrlFirst},
       {23, "PPELSE", kCtrlIn1, false, kCtrlCount},
       {24, "PPENDIF", kCtrlZero, false, kCtrlLast},
       {25, "ERROR", kCtrlZero, true, kCtrlFirst}},
      AuditC_MeasureString,
      {{1, kCtrlFirstTwoBranches},
       // The first sequence of a loop stays empty; the body is the second.
       {2, kCtrlSecondBranch},
       {4, kCtrlAllBranches},
       {5, kCtrlAllBranches},
       {6, kCtrlAllBranches}}};
  return writer;
}

AuditC_CtrlModuleS ModuleState() {
  // The initialiser is positional, so its order must match the fields of AuditC_CtrlModuleS. The
  // file list goes in by address and is not copied here.
  const AuditC_ContentsS& c = auditC_contents;
  return {"audit_c",  c.applicationDir, c.dataDir,          c.moduleName,
          c.fileTime, c.cacheNames,     &c.applicationFiles};
}

// The module's graphs in line mode with branch numbers, whatever was built before.
void WriteModule() {
  // AuditCCtrl_Free switches both modes off, so it has to come before CtrlSetModes; the rebuild
  // then picks the modes up, and the writer finds nodes with lines, numbers and trees.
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
  // A fresh, empty record is enough: C's table uses neither kCtrlLoopHead nor kCtrlLoopEnd, the
  // two values that touch it.
  AuditC_CtrlLoopMarksS loops;
  AuditC_WriteCtrlNode(node, Writer(), loops, file);
}

void AuditC_WriteCtrlSelect(AuditCtrlSelectS* select, FILE* file) {
  AuditC_CtrlLoopMarksS loops;
  AuditC_WriteCtrlSelection(select, Writer(), loops, file);
}

void AuditC_WriteCtrlNodes(TListS* sequence, FILE* file) {
  AuditC_CtrlLoopMarksS loops;
  AuditC_WriteCtrlSequence(sequence, Writer(), loops, file);
}

void AuditC_WriteCtrlFunction(AuditCtrlGraphP graph, VTP_TreeP function, FILE* file) {
  int start = 0, end = 0;
  AuditC_TreeCoords(function, &start, &end);
  AuditC_WriteCtrlBlock({graph, start, end}, Writer(), file);
}

void AuditC_WriteCtrlFile() {
  // Graph pointers are borrowed from the function records, so these must stay in place until the
  // file is written.
  std::vector<AuditC_CtrlFunctionS> functions;
  for (int i = 0; i < CtrlFunctionCount(); ++i) {
    AuditCCtrlFunctionS* record = CtrlFunction(i);
    int start = 0, end = 0;
    AuditC_TreeCoords(record->function, &start, &end);
    functions.push_back({record->graph, start, end});
  }
  // The result is dropped; a file that could not be opened or committed has been reported through
  // History by then.
  AuditC_WriteCtrlFileOf(ModuleState(), functions, Writer());
}

void AuditC_Ctrl(const char* applicationDir, const char* dataDir, const char* filter,
                 const char* listFile) {
  // WriteModule runs for each file after its parse, while that file is the current module.
  AuditC_CtrlApplication("audit_c", applicationDir, dataDir, filter, listFile, WriteModule);
}
