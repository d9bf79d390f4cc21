// The control-graph file "<module>.cgr" of an Ada module: its units' graphs in line mode, one
// line per node, written through libqa_c's frame, then the MC/DC section with one line per
// decision; and the batch over a whole application.
#include <cstdio>
#include <string>
#include <vector>

#include <qa_c/ctrl_frame.h>
#include <qa_c/qa_c.h>
#include <treekit/vtp.h>

#include "ctrl_internal.h"
#include "qa_ada/qa_ada.h"
#include "qa_ada_internal.h"

namespace qa_ada {

namespace {

// Ada's node lines by kind and the branches of its selections.
const AuditC_CtrlWriterS& Writer() {
  // Built once, at the first call, and shared by all later ones, so the reference handed out stays
  // valid until the process ends.
  static const AuditC_CtrlWriterS writer{
      {{0, "STMT", kCtrlStatements, false, kCtrlFirst},
       {2, "ENTRY", kCtrlZero, false, kCtrlFirst},
       {3, "IF", kCtrlOut1, true, kCtrlFirst},
       {4, "ELSIF", kCtrlIn1, true, kCtrlFirst},
       {5, "ELSE", kCtrlIn1, false, kCtrlCount},
       {6, "ENDIF", kCtrlZero, false, kCtrlLast},
       {7, "SWITCH", kCtrlZero, true, kCtrlFirst},
       {8, "CASE", kCtrlIn1, true, kCtrlFirst},
       {9, "ENDSWITCH", kCtrlZero, false, kCtrlLast},
       {10, "ACCEPT", kCtrlZero, true, kCtrlFirst},
       {11, "HANDLER", kCtrlOut1, true, kCtrlFirst},
       {12, "RAISE", kCtrlTarget, true, kCtrlFirst},
       {13, "CATCH", kCtrlOut1, true, kCtrlFirst},
       {14, "ENDHANDLER", kCtrlZero, false, kCtrlLast},
       {15, "FOR", kCtrlLoopHead, true, kCtrlFirst},
       {16, "BREAK", kCtrlTarget, true, kCtrlFirst},
       {17, "ENDFOR", kCtrlLoopEnd, false, kCtrlLast},
       {18, "BRANCH", kCtrlTarget, true, kCtrlFirst},
       {19, "EXIT", kCtrlZero, true, kCtrlLast},
       {20, "ERROR", kCtrlZero, true, kCtrlFirst}},
      AuditAda_MeasureString,
      {{1, kCtrlAllBranches},
       // The first sequence of a loop stays empty; the body is the second.
       {2, kCtrlSecondBranch},
       {4, kCtrlAllBranches},
       {5, kCtrlAllBranches}}};
  return writer;
}

std::string Printed(VTP_TreeP tree) { return AuditC_PrintedText(ADA_4_PP_Dispatch, tree); }

// "<branch>:<n>:<condition>:...:<true count>:<vector>:...:<false count>:<vector>:...<text>".
std::string DecisionValue(const CtrlDecision& d) {
  // Each count comes before its items, so a reader knows how many fields follow, and the whole
  // decision's text goes last with no colon after it. Branch 1 with conditions A and B, true
  // vector "11" and false vectors "0-" and "10" gives "1:2:A:B:1:11:2:0-:10:" and then the
  // decision's text.
  std::string value = std::to_string(d.branch) + ":" + std::to_string(d.conditions.size()) + ":";
  for (VTP_TreeP condition : d.conditions) value += Printed(condition) + ":";
  // True vectors go before false ones. An empty list still writes its count, so a decision without
  // vectors has "0:0:" here and keeps the same layout.
  for (const std::vector<std::string>* vectors : {&d.whenTrue, &d.whenFalse}) {
    value += std::to_string(vectors->size()) + ":";
    for (const std::string& v : *vectors) value += v + ":";
  }
  return value + Printed(d.tree);
}

// Pairs functions and units by index. This holds because AuditAda_WriteCtrlFile pushes exactly one
// function per entry of CtrlUnits(), in that order; a filtered or sorted list would put decisions
// under the wrong function.
void WriteDecisions(const std::vector<AuditC_CtrlFunctionS>& functions, FILE* file) {
  std::fputs("\n\nMCDC\n", file);
  const std::vector<CtrlUnit*>& units = CtrlUnits();
  for (std::size_t i = 0; i < functions.size() && i < units.size(); ++i) {
    std::fputs("FUNCTION ", file);
    AuditC_WriteCtrlText(file, functions[i].graph->name);
    std::fprintf(file, " %d %d\n", functions[i].start, functions[i].end);
    // Numbering starts again at 1 in every function.
    int number = 0;
    for (const CtrlDecision& d : units[i]->decisions) {
      ++number;
      std::fprintf(file, "%d MCDC %d ", number, number);
      AuditC_WriteCtrlText(file, DecisionValue(d).c_str());
      std::fprintf(file, " %d\n", d.line);
    }
    std::fputs("END FUNCTION\n\n", file);
  }
  std::fputs("END MCDC\n", file);
}

// The module's graphs in line mode with decision numbers, whatever was built before.
void WriteModule() {
  // The order matters: freeing also clears the modes, so it has to come before CtrlSetModes, and
  // the modes have to be set before the build that uses them.
  AuditAdaCtrl_Free();
  // Without MC/DC no decisions are collected, and the section then holds only the FUNCTION and END
  // FUNCTION lines.
  CtrlSetModes(true, true, auditAda_contents.mcdcEnabled != 0);
  CtrlBuildModule();
  AuditAda_WriteCtrlFile();
}

}  // namespace

}  // namespace qa_ada

using namespace qa_ada;

// Writes the units as they stand in CtrlUnits() and builds nothing itself, so the graphs must have
// been built in the wanted modes beforehand, as WriteModule does.
void AuditAda_WriteCtrlFile() {
  const AuditAdaContents& c = auditAda_contents;
  const AuditC_CtrlModuleS module{"audit_ada",
                                  c.applicationDirectory,
                                  c.dataDirectory,
                                  c.moduleName,
                                  static_cast<std::time_t>(c.moduleTime),
                                  c.fileModules,
                                  &c.applicationFiles};
  std::vector<AuditC_CtrlFunctionS> functions;
  for (const CtrlUnit* record : CtrlUnits()) {
    int start = 0, end = 0;
    AuditAda_TreeCoords(record->unit, &start, &end);
    // The graph is only borrowed: its CtrlUnit owns it and destroys it, so this list must not be
    // used after the units are freed.
    functions.push_back({record->graph, start, end});
  }
  // The callback holds the function list by reference, so it may only run during this call.
  AuditC_WriteCtrlFileOf(module, functions, Writer(),
                         [&](FILE* file) { WriteDecisions(functions, file); });
}

void AuditAda_Ctrl(const char* applicationDirectory, const char* dataDirectory, const char* filter,
                   const char* listFile) {
  // WriteModule takes no arguments and reads its settings from auditAda_contents, which therefore
  // has to describe the current module each time the batch calls it.
  AuditC_CtrlApplication("audit_ada", applicationDirectory, dataDirectory, filter, listFile,
                         WriteModule);
}
