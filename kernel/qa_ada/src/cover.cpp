// The uncovered-items table: the units, branches, loops, handlers and alternatives that the
// coverage data of instrumented runs never reached, read probe by probe in the order in which
// the instrumenter numbered them, unit by unit.
#include <cstdio>
#include <string>

#include <adafront/adafront.h>
#include <qa/audit.h>
#include <qa_c/batch.h>
#include <seek/query.h>
#include <treekit/vtp.h>
#include <vmcore/exception.h>
#include <vmcore/msg.h>
#include <vmcore/path.h>
#include <vql/view_table.h>

#include "platform/file.h"
#include "qa_ada/qa_ada.h"
#include "qa_ada_internal.h"

namespace qa_ada {

namespace {

// Replays the instrumenter's numbering over one unit's body. next is the number of the next probe,
// so each construct must take exactly as many numbers as it was given, in the same order; one too
// many or too few would shift the results of everything after it in the unit. Rows go to out as
// the walk meets the probes that were not reached.
struct UnitWalk {
  FILE* out;
  const char* module;
  void* function;
  int next = 0;
  const char* label = "";

  // Reading a probe also uses up its number, so a call must not be repeated or skipped to save
  // work.
  bool Reached() { return AuditCover_GetCtrl(function, next++) != 0; }

  // A node the parser gave no coordinates (an if statement's clause) spans its children.
  static void Span(VTP_TreeP node, int* start, int* end) {
    // When the node has no coordinates, the start comes from its first child and the end from its
    // last, going down as far as needed. A childless node without coordinates stays at 0, 0.
    AuditAda_TreeCoords(node, start, end);
    if (*start != 0 || *end != 0 || Length(node) == 0) return;
    int ignored = 0;
    Span(Kid(node, 0), start, &ignored);
    Span(Kid(node, Length(node) - 1), &ignored, end);
  }

  // Writes one line with the five columns that WriteTable announces; the two must change together.
  // It takes no probe number, so it may be called in any order.
  void Row(VTP_TreeP node, const char* branch) const {
    int start = 0, end = 0;
    Span(node, &start, &end);
    const std::string line = plat::audit::QuoteText(module) + "\t" + std::to_string(start) + "\t" +
                             std::to_string(end) + "\t" + plat::audit::QuoteText(branch) + "\t" +
                             plat::audit::QuoteText(label) + "\n";
    std::fputs(line.c_str(), out);
  }
  void Probe(VTP_TreeP node, const char* branch) {
    if (!Reached()) Row(node, branch);
  }

  // For an empty list the list itself is returned, so that the row still has a node to take its
  // place from.
  static VTP_TreeP First(VTP_TreeP statements) {
    return Length(statements) > 0 ? Kid(statements, 0) : statements;
  }
  // The statement after the node in its list, the node itself when it is the last.
  static VTP_TreeP NextOrSelf(VTP_TreeP node) {
    VTP_TreeP list = VTP_TreeUp(node);
    if (!Is(list, ADA_4_op_statements_list)) return node;
    // In a list of 5, the statement of rank 2 gives the one of rank 3, and rank 4 gives itself.
    const int rank = VTP_TreeRank(node);
    return rank + 1 < Length(list) ? Kid(list, rank + 1) : node;
  }
  // Where a loop stands in its list: the loop, its named statement, the label around either.
  static VTP_TreeP LoopPlace(VTP_TreeP loop) {
    VTP_TreeP place = loop;
    // The name is tried before the label because the label stands outside: a labeled, named loop
    // climbs two levels, a loop with a label alone climbs one.
    if (Has(VTP_TreeUp(place), ADA_4_op_named_statement, 2)) place = VTP_TreeUp(place);
    if (Has(VTP_TreeUp(place), ADA_4_op_labeled_statement, 2)) place = VTP_TreeUp(place);
    return place;
  }

  // Rows written inside the handlers carry the label "exception". The old value is put back
  // afterwards, since a handler may hold a block with handlers of its own and the outer one still
  // has rows to write.
  void Handlers(VTP_TreeP handlers) {
    const char* saved = label;
    label = "exception";
    Walk(handlers);
    label = saved;
  }

  // The alternative's probe comes first, then the statements of the accept, then those after it.
  void SelectClause(VTP_TreeP clause) {
    if (!Has(clause, ADA_4_op_select_clause, 2)) return;
    VTP_TreeP alternative = Kid(clause, 1);
    if (Has(alternative, ADA_4_op_accept_alternative, 2)) {
      VTP_TreeP accept = Kid(alternative, 0);
      Probe(alternative, "ucv_select_alt");
      if (Has(accept, ADA_4_op_accept_statement, 4) && Is(Kid(accept, 2), ADA_4_op_statements_list))
        Walk(Kid(accept, 2));
      Walk(Kid(alternative, 1));
    } else if (Has(alternative, ADA_4_op_delay_alternative, 2)) {
      Probe(alternative, "ucv_select_alt");
      Walk(Kid(alternative, 1));
    } else if (Is(alternative, ADA_4_op_terminate_alternative)) {
      // A terminate alternative has a number but gives no row; the number is passed over to keep
      // the later ones in step.
      ++next;
    }
  }

  // An if statement reads one number per clause, in order, and one more when it has no else.
  void IfStatement(VTP_TreeP node) {
    // With one elsif, no else and nothing nested, three numbers are used: two for the clauses and
    // one for the missing else, whose row is placed at the last clause. Probes nested in a clause
    // come between its number and the next clause's.
    VTP_TreeP last = nullptr;
    for (int i = 0; i < Length(node); ++i) {
      VTP_TreeP clause = Kid(node, i);
      if (!Has(clause, ADA_4_op_conditional_clause, 2)) continue;
      last = clause;
      const bool otherwise = Is(Kid(clause, 0), ADA_4_op_void);
      Probe(First(Kid(clause, 1)), otherwise ? "ucv_else" : "ucv_then");
      Walk(Kid(clause, 1));
    }
    if (last != nullptr && !Is(Kid(last, 0), ADA_4_op_void)) Probe(last, "ucv_else");
  }

  // The order of calls in each branch is the order of the probe numbers, so it can't be
  // rearranged. Nodes that match no branch take no number and are not searched further.
  void Walk(VTP_TreeP n) {
    if (n == nullptr || IsAtom(n)) return;
    if (Has(n, ADA_4_op_block_statement, 3)) {
      // The block's statements are numbered before its handlers. Its first child is not walked, so
      // nothing in it takes a number here.
      Walk(Kid(n, 1));
      Handlers(Kid(n, 2));
    } else if (Is(n, ADA_4_op_statements_list)) {
      for (int i = 0; i < Length(n); ++i) Walk(Kid(n, i));
    } else if (Is(n, ADA_4_op_exception_alternatives_list)) {
      for (int i = 0; i < Length(n); ++i) {
        VTP_TreeP handler = Kid(n, i);
        if (!Has(handler, ADA_4_op_exception_alternative, 3)) continue;
        Probe(Kid(handler, 2), "ucv_exc_handler");
        Walk(Kid(handler, 2));
      }
    } else if (Has(n, ADA_4_op_case_statement, 2)) {
      VTP_TreeP alternatives = Kid(n, 1);
      for (int i = 0; i < Length(alternatives); ++i) {
        VTP_TreeP alternative = Kid(alternatives, i);
        if (!Has(alternative, ADA_4_op_alternative, 2)) continue;
        Probe(Kid(alternative, 0), "ucv_case_alt");
        Walk(Kid(alternative, 1));
      }
    } else if (Has(n, ADA_4_op_selective_accept, 2)) {
      VTP_TreeP clauses = Kid(n, 0);
      for (int i = 0; i < Length(clauses); ++i) SelectClause(Kid(clauses, i));
      if (Is(Kid(n, 1), ADA_4_op_statements_list)) {
        Probe(Kid(n, 1), "ucv_select_else");
        Walk(Kid(n, 1));
      }
    } else if (Has(n, ADA_4_op_accept_statement, 4)) {
      // An accept statement outside a select has no probe of its own; only its statements are
      // walked.
      Walk(Kid(n, 2));
    } else if (Has(n, ADA_4_op_conditional_entry_call, 3) ||
               Has(n, ADA_4_op_asynchronous_select, 3)) {
      // Two probes: one for the call being taken, followed by what the statements after it hold,
      // and one for the other part, followed by its contents.
      Probe(Kid(n, 0), "ucv_select_call");
      Walk(Kid(n, 1));
      Probe(Kid(n, 2), "ucv_select_else");
      Walk(Kid(n, 2));
    } else if (Has(n, ADA_4_op_timed_entry_call, 3) &&
               Has(Kid(n, 2), ADA_4_op_delay_alternative, 2)) {
      Probe(Kid(n, 0), "ucv_select_call");
      Walk(Kid(n, 1));
      Probe(Kid(n, 2), "ucv_select_or");
      Walk(Kid(Kid(n, 2), 1));
    } else if (Has(n, ADA_4_op_exit_statement, 2) && !Is(Kid(n, 1), ADA_4_op_void)) {
      // Both numbers are read before any row is written, so that they are used up whatever the
      // results. The first tells whether the exit was taken, the second whether the flow went past
      // it.
      const bool taken = Reached();
      const bool passed = Reached();
      if (!taken) Row(n, "ucv_exit_when");
      if (!passed) Row(NextOrSelf(n), "ucv_after_exit");
    } else if (Is(n, ADA_4_op_if_statement)) {
      IfStatement(n);
    } else if (Has(n, ADA_4_op_labeled_statement, 2) || Has(n, ADA_4_op_named_statement, 2)) {
      Walk(Kid(n, 1));
    } else if (Has(n, ADA_4_op_loop_statement, 2)) {
      if (!Is(Kid(n, 0), ADA_4_op_void)) {
        // The number for the loop's end comes before the one for its entry, while the rows are
        // written the other way round. The locals keep the two orders apart. A loop without a
        // scheme takes no numbers.
        const bool ended = Reached();
        const bool entered = Reached();
        VTP_TreeP place = LoopPlace(n);
        if (!entered) Row(place, "ucv_loop");
        if (!ended) Row(NextOrSelf(place), "ucv_end_loop");
      }
      Walk(Kid(n, 1));
    }
  }
};

// The body inside a subunit decides the label. For other kinds the result is null and UnitStep
// writes no row for the unit itself.
const char* BodyLabel(VTP_TreeP unit) {
  VTP_TreeP body = Has(unit, ADA_4_op_subunit, 2) ? Kid(unit, 1) : unit;
  if (Is(body, ADA_4_op_package_body)) return "ucv_package";
  if (Is(body, ADA_4_op_subprogram_body)) return "ucv_subprogram";
  if (Is(body, ADA_4_op_task_body)) return "ucv_task";
  return nullptr;
}

// Finds the unit's coverage data by module name and coordinates, and leaves out units with no body
// block or no data. Returning 1 in these cases too is what the other steps do, so one missing unit
// is treated like the rest.
int UnitStep(VTP_TreeP unit, void* data) {
  VTP_TreeP block = AuditAda_UnitBlock(unit);
  if (block == nullptr) return 1;
  FILE* out = static_cast<FILE*>(data);
  const char* module = auditAda_contents.moduleName;
  int start = 0, end = 0;
  AuditAda_TreeCoords(unit, &start, &end);
  Query_FilePositionP position = Query_FilePositionMake(module, start, end);
  void* function = AuditCover_GetFunction(&position);
  Query_FilePositionDestroy(position);
  if (function == nullptr) return 1;
  UnitWalk walk{out, module, function};
  // Number 0 belongs to the unit itself. It must be read before the walk, which goes on from
  // number 1, even when the unit has no label.
  if (!walk.Reached())
    if (const char* label = BodyLabel(unit)) walk.Row(unit, label);
  walk.Walk(block);
  return 1;
}

// With a null directory the application already set in the environment is used and left open;
// otherwise it is set here and ended at the bottom.
void WriteTable(FILE* out, const char* applicationDirectory, const char* filter) {
  std::fputs(
      "VQL VIEW\nCOLUMNS 5\nmodule\tstart\tstop\tbranch\tlabel\n"
      "string\tinteger\tinteger\tstring\tstring\nDATA\n",
      out);
  if (applicationDirectory != nullptr)
    audit_Environment->setApplication(applicationDirectory, nullptr, filter, nullptr, nullptr);
  const char* directory = audit_Environment->applicationDirectory();
  TListS* files = audit_Environment->applicationFiles();
  for (int i = 0; files != nullptr && i < files->count; ++i) {
    const std::string file = static_cast<const char*>(files->items[i]);
    // The protection is around one file, so a file that fails is reported by its full path and the
    // loop goes on with the next.
    if (!Exception_Protect(
            [&] {
              audit_Environment->parseFile(file.c_str(), "cover");
              ADA_MapFunctions(auditAda_contents.moduleTree, UnitStep, out);
              audit_Environment->endModule();
            },
            [] {})) {
      const std::string full = Path_Append(directory, file.c_str());
      AuditC_ShowMessage("audit_ada", "Arg_Parse_File", full.c_str());
    }
  }
  if (applicationDirectory != nullptr) audit_Environment->endApplication();
}

}  // namespace

}  // namespace qa_ada

using namespace qa_ada;

// Returns 0 when the table was written and 1 otherwise. The coverage file is read only when a
// directory is given; with a null directory the coverage data and mode stay as the caller left
// them. A null outputFile means standard output.
int AuditAda_CoverToVQL(const char* applicationDirectory, const char* coverageFile,
                        const char* filter, const char* outputFile) {
  if (applicationDirectory != nullptr) {
    if (!AuditC_IsDirectory(applicationDirectory)) {
      AuditC_ShowMessage("audit_ada", "Arg_Bad_Appl", applicationDirectory);
      return 1;
    }
    if (AuditCover_Load(coverageFile) != 0) {
      AuditC_ShowMessage("audit_ada", "OpenFileError", coverageFile);
      return 1;
    }
    AuditCover_SetMode(1);
  }
  bool completed = true;
  if (outputFile == nullptr) {
    completed = Exception_Protect([&] { WriteTable(stdout, applicationDirectory, filter); },
                                  [] { Msg_Display(Exception_Text()); });
    std::fflush(stdout);
    return completed ? 0 : 1;
  }
  plat::FileReplacer out(outputFile);
  if (!out.IsOpen()) {
    AuditC_ShowMessage("audit_ada", "Arg_Bad_File", outputFile);
    return 1;
  }
  completed = Exception_Protect([&] { WriteTable(out.Stream(), applicationDirectory, filter); },
                                [] { Msg_Display(Exception_Text()); });
  // Commit is tried only after a complete table. A walk that stopped or a commit that failed both
  // lead to Abandon and a message.
  if (completed && out.Commit()) return 0;
  out.Abandon();
  AuditC_ShowMessage("audit_ada", "Arg_Bad_File", outputFile);
  return 1;
}
