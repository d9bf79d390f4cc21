// The control-graph file's frame, shared by the language libraries: its name, header, function
// blocks and the batch over a whole application. The node lines are the language's.
#include <algorithm>
#include <cstdio>
#include <string>

#include <treekit/parser.h>
#include <vmcore/exception.h>
#include <vmcore/msg.h>
#include <vmcore/path.h>
#include <vql/view_table.h>

#include "platform/file.h"

#include "qa_c/batch.h"
#include "qa_c/ctrl_frame.h"
#include "qa_c_internal.h"

namespace qa_c {

namespace {

// Texts are written as view tables hold them (doubled quotes, one line), which is what the
// results side reads; the fixed empty fields print the same way.
void PutText(FILE* file, const char* text) {
  // A null text prints as an empty one, so the line keeps its number of fields.
  std::string quoted = plat::audit::QuoteText(text != nullptr ? text : "");
  std::fputs(quoted.c_str(), file);
}

// The decision number of a node's index-th link (0 without that link).
int LinkMark(const TListS& links, int index) {
  if (index < 0 || index >= links.count) return 0;
  return static_cast<const AuditCtrlLinkS*>(links.items[index])->mark;
}

}  // namespace

}  // namespace qa_c

using namespace qa_c;

int AuditC_SameNameIndexIn(const TListS* files, const char* module) {
  std::string last = Path_Lastname(module);
  int index = 0;
  // The exact match is tested before the count goes up, so a file does not count itself: with
  // a/x.c and b/x.c listed in that order, a/x.c gets 0 and b/x.c gets 1. A module absent from the
  // list gets the number of files sharing its last name, and a null list gives 0.
  for (int i = 0; files != nullptr && i < files->count; ++i) {
    auto* file = static_cast<const char*>(files->items[i]);
    if (std::string(file) == module) return index;
    if (last == Path_Lastname(file)) ++index;
  }
  return index;
}

std::string AuditC_CtrlBaseName(const AuditC_CtrlModuleS& module) {
  // A non-empty name from cacheNames wins over the derived one.
  if (module.cacheNames != nullptr) {
    auto* named =
        static_cast<const char*>(Hash_GetDefault(module.moduleName, module.cacheNames, nullptr));
    if (named != nullptr && *named != '\0') return named;
  }
  std::string base = Path_Lastname(module.moduleName);
  int index = AuditC_SameNameIndexIn(module.applicationFiles, module.moduleName);
  // Index 0 adds nothing; index 1 turns x.c into x.c1, which keeps equal last names from different
  // directories apart.
  if (index != 0) base += std::to_string(index);
  return base;
}

void AuditC_WriteCtrlNode(AuditCtrlNodeS* node, const AuditC_CtrlWriterS& writer,
                          AuditC_CtrlLoopMarksS& loops, FILE* file) {
  // Kind 1 produces no line, not even an UNKNOWN one.
  if (node->kind == 1) return;
  const AuditC_CtrlLineS* row = nullptr;
  for (const AuditC_CtrlLineS& line : writer.lines)
    if (line.kind == node->kind) row = &line;
  const char* text = node->tree != nullptr && writer.text != nullptr ? writer.text(node->tree) : "";
  if (row == nullptr) {
    // A kind without a row still leaves a line, with its kind number in place of the value and the
    // node's end as the place.
    std::fprintf(file, "%u UNKNOWN %d ", node->number, node->kind);
    PutText(file, text);
    std::fprintf(file, " %d\n", node->end);
    return;
  }
  long value = 0;
  switch (row->value) {
    case kCtrlZero: break;
    case kCtrlStatements: value = node->statements; break;
    case kCtrlOut1: value = LinkMark(node->outgoing, 0); break;
    case kCtrlOut2: value = LinkMark(node->outgoing, 1); break;
    case kCtrlLoopHead:
      // Remembers for the matching loop end whether this head has a second exit. The entries form
      // a stack, so inner loops close before outer ones; this works because one loops object is
      // passed by reference through the whole recursion.
      loops.numbered.push_back(node->outgoing.count > 1);
      value = node->outgoing.count > 1 ? LinkMark(node->outgoing, 1) : 0;
      break;
    case kCtrlIn1: value = LinkMark(node->incoming, 0); break;
    case kCtrlLoopEnd:
      // An end written without its head, as when a single node is printed, finds the stack empty
      // and prints 0.
      if (!loops.numbered.empty()) {
        if (loops.numbered.back()) value = LinkMark(node->incoming, 0);
        loops.numbered.pop_back();
      }
      break;
    case kCtrlTarget:
      // Prints the number of the node jumped to; with no link or several it stays 0.
      if (node->outgoing.count == 1)
        value = static_cast<const AuditCtrlLinkS*>(node->outgoing.items[0])->destination->number;
      break;
  }
  const long place = row->place == kCtrlFirst  ? node->start
                     : row->place == kCtrlLast ? node->end
                                               : node->statements;
  // Node 3 with keyword IF, mark 2 and start 12 prints 3 IF 2, then its text, then 12. A row
  // without text still writes an empty one, so the field count holds.
  std::fprintf(file, "%u %s %ld ", node->number, row->keyword, value);
  PutText(file, row->text ? text : "");
  std::fprintf(file, " %ld\n", place);
}

void AuditC_WriteCtrlSelection(AuditCtrlSelectS* select, const AuditC_CtrlWriterS& writer,
                               AuditC_CtrlLoopMarksS& loops, FILE* file) {
  const TListS& sequences = select->sequences;
  auto sequence = [&](int i) { return static_cast<TListS*>(sequences.items[i]); };
  for (const AuditC_CtrlSelectRuleS& rule : writer.selects) {
    // The first rule for the kind decides; a kind with no rule ends in the UNKNOWN SELECT line.
    if (rule.kind != select->kind) continue;
    int first = rule.branches == kCtrlSecondBranch ? 1 : 0;
    int last = sequences.count;
    if (rule.branches == kCtrlFirstTwoBranches) last = std::min(last, 2);
    // With first at 1 this writes the second sequence alone, and nothing when there is just one.
    if (rule.branches == kCtrlSecondBranch) last = std::min(last, 2);
    if (rule.branches == kCtrlFirstBranch) last = std::min(last, 1);
    for (int i = first; i < last; ++i) AuditC_WriteCtrlSequence(sequence(i), writer, loops, file);
    return;
  }
  std::fprintf(file, "UNKNOWN SELECT %d \n", select->kind);
}

void AuditC_WriteCtrlSequence(TListS* sequence, const AuditC_CtrlWriterS& writer,
                              AuditC_CtrlLoopMarksS& loops, FILE* file) {
  if (sequence == nullptr) return;
  for (int i = 0; i < sequence->count; ++i) {
    // The first byte tells selections from nodes, so both record types must begin with that tag
    // for the casts below to hold.
    auto* element = static_cast<unsigned char*>(sequence->items[i]);
    if (*element == AUDIT_CTRL_SELECT)
      AuditC_WriteCtrlSelection(reinterpret_cast<AuditCtrlSelectS*>(element), writer, loops, file);
    else
      AuditC_WriteCtrlNode(reinterpret_cast<AuditCtrlNodeS*>(element), writer, loops, file);
  }
}

void AuditC_WriteCtrlBlock(const AuditC_CtrlFunctionS& function, const AuditC_CtrlWriterS& writer,
                           FILE* file) {
  std::fputs("FUNCTION ", file);
  PutText(file, function.graph->name);
  std::fprintf(file, " %d %d\n", function.start, function.end);
  // New for each function, so a loop left open cannot shift the marks of the next function.
  AuditC_CtrlLoopMarksS loops;
  AuditC_WriteCtrlSequence(function.graph->main, writer, loops, file);
  std::fputs("END FUNCTION\n\n", file);
}

bool AuditC_WriteCtrlFileOf(const AuditC_CtrlModuleS& module,
                            const std::vector<AuditC_CtrlFunctionS>& functions,
                            const AuditC_CtrlWriterS& writer,
                            const std::function<void(FILE*)>& tail) {
  if (module.moduleName == nullptr) return false;  // no module is current: no file to name
  // No data directory means the current one.
  const char* data = module.dataDirectory != nullptr ? module.dataDirectory : ".";
  std::string path = Path_Append(data, (AuditC_CtrlBaseName(module) + ".cgr").c_str());
  // One message serves both a failed open and a failed commit.
  const std::string openError = std::string(module.catalogue) + ":OpenFileError";
  // Written beside and renamed into place: a failed write leaves no half-written file.
  plat::FileReplacer out(path);
  FILE* file = out.Stream();
  if (file == nullptr) {
    History(openError.c_str(), {path.c_str()});
    return false;
  }
  std::fputs("AUDIT CONTROL VERSION 1\nDATE string ", file);
  PutText(file, Audit_TimeString(module.moduleTime));
  std::fputs("\nAPPLICATION string ", file);
  PutText(file, module.applicationDirectory);
  std::fputs("\nMODULE string ", file);
  PutText(file, module.moduleName);
  std::fputs("\nCTRL\n", file);
  for (const AuditC_CtrlFunctionS& function : functions)
    AuditC_WriteCtrlBlock(function, writer, file);
  std::fputs("END CTRL\n", file);
  // Calling an empty std::function throws, so the optional tail is tested first; its text follows
  // END CTRL.
  if (tail) tail(file);
  if (out.Commit()) return true;
  History(openError.c_str(), {path.c_str()});
  return false;
}

void AuditC_WriteCtrlText(FILE* file, const char* text) { PutText(file, text); }

void AuditC_CtrlApplication(const char* catalogue, const char* applicationDir, const char* dataDir,
                            const char* filter, const char* listFile,
                            const std::function<void()>& writeModule) {
  // The directories are checked before anything is set up, and the first failing check shows its
  // message and ends the batch.
  if (!AuditC_IsDirectory(applicationDir)) {
    AuditC_ShowMessage(catalogue, "Arg_Bad_Appl", applicationDir);
    return;
  }
  if (!AuditC_IsDirectory(dataDir)) {
    AuditC_ShowMessage(catalogue, "Arg_Bad_Data", dataDir);
    return;
  }
  if (!AuditC_CanWriteIn(dataDir)) {
    AuditC_ShowMessage(catalogue, "DataWriteError", dataDir);
    return;
  }
  Exception_Protect(
      [&] {
        audit_Environment->setApplication(applicationDir, dataDir, filter, listFile, nullptr);
        TListS* files = audit_Environment->applicationFiles();
        for (int i = 0; files != nullptr && i < files->count; ++i) {
          // An own copy, so that the handler can still name the file whatever the parse does to
          // the list.
          std::string file = static_cast<const char*>(files->items[i]);
          // Each file has its own guard: a failure is shown and the loop goes on with the next
          // file, while the outer guard covers setting up the application.
          Exception_Protect(
              [&] {
                audit_Environment->parseFile(file.c_str(), "ctrl");
                writeModule();
                audit_Environment->endModule();
              },
              [&] {
                // Input and parse errors name the file's full path; others show just the exception
                // text.
                if (_Exception_Raised(&EX_CIO) || _Exception_Raised(&EX_PARSER)) {
                  std::string full = Path_Append(applicationDir, file.c_str());
                  AuditC_ShowMessage(catalogue, "Arg_Parse_File", full.c_str());
                } else {
                  Msg_Display(Exception_Text());
                }
              });
        }
      },
      [] { Msg_Display(Exception_Text()); });
}
