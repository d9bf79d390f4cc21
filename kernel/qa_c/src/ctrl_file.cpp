// The control-graph file "<module>.cgr": the graphs of one module's functions in line mode,
// one line per node, for the results side.
#include <cstdarg>
#include <cstdio>
#include <string>

#include <syn_c/c_parse.h>
#include <treekit/parser.h>
#include <vmcore/exception.h>
#include <vmcore/msg.h>
#include <vmcore/path.h>
#include <vql/view_table.h>

#include "platform/file.h"

#include "ctrl_internal.h"
#include "qa_c/ctrl.h"
#include "qa_c/qa_c.h"
#include "qa_c_internal.h"

namespace qa_c {

namespace {

// Texts are written as view tables hold them (doubled quotes, one line), which is what the
// results side reads; the fixed empty fields print the same way.
void PutText(FILE* file, const char* text) {
  std::string quoted = plat::audit::QuoteText(text != nullptr ? text : "");
  std::fputs(quoted.c_str(), file);
}

const char* NodeText(const AuditCtrlNodeS* node) {
  return node->tree != nullptr ? AuditC_MeasureString(node->tree) : "";
}

int LinkMark(const TListS& links, int index) {
  if (index >= links.count) return 0;
  return static_cast<const AuditCtrlLinkS*>(links.items[index])->mark;
}

std::string BaseName(const char* module) {
  if (auditC_contents.cacheNames != nullptr) {
    auto* named =
        static_cast<const char*>(Hash_GetDefault(module, auditC_contents.cacheNames, nullptr));
    if (named != nullptr && *named != '\0') return named;
  }
  std::string base = Path_Lastname(module);
  int index = AuditC_SameNameIndex(module);
  if (index != 0) base += std::to_string(index);
  return base;
}

// A catalogue message with one argument on the message output; the key and the argument when
// the catalogue lacks the key.
void Show(const char* key, const char* argument) {
  if (argument == nullptr) argument = "";
  std::string text;
  if (!Exception_Protect([&] { text = Msg_VGet(key, 1, argument); }, [] {}))
    text = std::string(key) + " " + argument + "\n";
  Msg_Display(text.c_str());
}

bool IsDirectory(const char* path) { return path != nullptr && Path_FileType(path) == S_IFDIR; }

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
  const TListS& files = auditC_contents.applicationFiles;
  std::string last = Path_Lastname(module);
  int index = 0;
  for (int i = 0; i < files.count; ++i) {
    auto* file = static_cast<const char*>(files.items[i]);
    if (std::string(file) == module) return index;
    if (last == Path_Lastname(file)) ++index;
  }
  return index;
}

void AuditC_WriteCtrlStatement(AuditCtrlNodeS* node, FILE* file) {
  if (node->kind == 1) return;
  const TListS& out = node->outgoing;
  const TListS& in = node->incoming;
  int out1 = LinkMark(out, 0), out2 = LinkMark(out, 1), in1 = LinkMark(in, 0);
  unsigned int dest = 0;
  if (out.count == 1) dest = static_cast<AuditCtrlLinkS*>(out.items[0])->destination->number;
  const char* text = NodeText(node);
  std::fprintf(file, "%u ", node->number);
  // "<keyword> <number> <text> <position>"
  auto line = [&](const char* keyword, long number, const char* quoted, long position) {
    std::fprintf(file, "%s %ld ", keyword, number);
    PutText(file, quoted);
    std::fprintf(file, " %ld\n", position);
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
  const TListS& sequences = select->sequences;
  auto sequence = [&](int i) { return static_cast<TListS*>(sequences.items[i]); };
  switch (select->kind) {
    case 1:
      for (int i = 0; i < sequences.count && i < 2; ++i) AuditC_WriteCtrlNodes(sequence(i), file);
      break;
    case 2:
      // The first sequence of a loop stays empty; the body is the second.
      if (sequences.count > 1) AuditC_WriteCtrlNodes(sequence(1), file);
      break;
    case 4:
    case 5:
    case 6:
      for (int i = 0; i < sequences.count; ++i) AuditC_WriteCtrlNodes(sequence(i), file);
      break;
    default: std::fprintf(file, "UNKNOWN SELECT %d \n", select->kind); break;
  }
}

void AuditC_WriteCtrlNodes(TListS* sequence, FILE* file) {
  if (sequence == nullptr) return;
  for (int i = 0; i < sequence->count; ++i) {
    auto* element = static_cast<unsigned char*>(sequence->items[i]);
    if (*element == AUDIT_CTRL_SELECT)
      AuditC_WriteCtrlSelect(reinterpret_cast<AuditCtrlSelectS*>(element), file);
    else
      AuditC_WriteCtrlStatement(reinterpret_cast<AuditCtrlNodeS*>(element), file);
  }
}

void AuditC_WriteCtrlFunction(AuditCtrlGraphP graph, VTP_TreeP function, FILE* file) {
  int start = 0, end = 0;
  AuditC_TreeCoords(function, &start, &end);
  std::fputs("FUNCTION ", file);
  PutText(file, graph->name);
  std::fprintf(file, " %d %d\n", start, end);
  AuditC_WriteCtrlNodes(graph->main, file);
  std::fputs("END FUNCTION\n\n", file);
}

void AuditC_WriteCtrlFile() {
  AuditC_ContentsS& c = auditC_contents;
  if (c.moduleName == nullptr) return;  // no module is current: there is no file to name
  const char* module = c.moduleName;
  std::string path =
      Path_Append(c.dataDir != nullptr ? c.dataDir : ".", (BaseName(module) + ".cgr").c_str());
  // Written beside and renamed into place: a failed write leaves no half-written file.
  plat::FileReplacer out(path);
  FILE* file = out.Stream();
  if (file == nullptr) {
    History("audit_c:OpenFileError", {path.c_str()});
    return;
  }
  std::fputs("AUDIT CONTROL VERSION 1\nDATE string ", file);
  PutText(file, Audit_TimeString(c.fileTime));
  std::fputs("\nAPPLICATION string ", file);
  PutText(file, c.applicationDir);
  std::fputs("\nMODULE string ", file);
  PutText(file, module);
  std::fputs("\nCTRL\n", file);
  for (int i = 0; i < CtrlFunctionCount(); ++i) {
    AuditCCtrlFunctionS* record = CtrlFunction(i);
    AuditC_WriteCtrlFunction(record->graph, record->function, file);
  }
  std::fputs("END CTRL\n", file);
  if (!out.Commit()) History("audit_c:OpenFileError", {path.c_str()});
}

void AuditC_Ctrl(const char* applicationDir, const char* dataDir, const char* filter,
                 const char* listFile) {
  if (!IsDirectory(applicationDir)) {
    Show("audit_c:Arg_Bad_Appl", applicationDir);
    return;
  }
  if (!IsDirectory(dataDir)) {
    Show("audit_c:Arg_Bad_Data", dataDir);
    return;
  }
  std::string probe = Path_Append(dataDir, "audit.lck");
  FILE* lock = utffopen(probe.c_str(), "w");
  if (lock == nullptr) {
    Show("audit_c:DataWriteError", dataDir);
    return;
  }
  std::fclose(lock);
  utfunlink(probe.c_str());
  Exception_Protect(
      [&] {
        audit_Environment->setApplication(applicationDir, dataDir, filter, listFile, nullptr);
        TListS* files = audit_Environment->applicationFiles();
        for (int i = 0; files != nullptr && i < files->count; ++i) {
          std::string file = static_cast<const char*>(files->items[i]);
          Exception_Protect(
              [&] {
                audit_Environment->parseFile(file.c_str(), "ctrl");
                WriteModule();
                audit_Environment->endModule();
              },
              [&] {
                if (_Exception_Raised(&EX_CIO) || _Exception_Raised(&EX_PARSER)) {
                  std::string full = Path_Append(applicationDir, file.c_str());
                  Show("audit_c:Arg_Parse_File", full.c_str());
                } else {
                  Msg_Display(Exception_Text());
                }
              });
        }
      },
      [] { Msg_Display(Exception_Text()); });
}
