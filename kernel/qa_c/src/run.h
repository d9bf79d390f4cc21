// The run record of the language library: the run-state record the engine's callbacks share and
// the state of the module being made current, in one record. The library's routines act on the
// record they are handed; the engine's callback slots and the exported entry points, whose forms
// are fixed, act on the default run (whose run-state record is `auditC_contents`).
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <syn_c/c_conf.h>
#include <treekit/vtp.h>
#include <vmcore/cio.h>

#include "parse_inputs.h"
#include "qa_c/qa_c.h"

namespace qa_c {

// A parse that the contexts asked for, kept for the module pass. That pass asks for the same
// file again; when nothing that steers its parse has changed since (the file, the parser and its
// dialect, the type-name tables it can read), it takes this tree instead of parsing the file a
// second time, and the syntax errors the parse met reach the counting handler as a parse would
// tell them.
struct KeptParse {
  VTP_TreeP tree = nullptr;
  std::string source;
  FileStamp stamp, sourceStamp;
  AuditC_ParserF parser = nullptr;
  C_ConfP conf = nullptr;
  int level = 0;
  int lastLine = 0;
  std::vector<std::pair<int, CIO_PositionS>> errors;
  Includes includes;                             // the files the parse may include
  std::string tables;                            // the type-name tables the parse could read
  std::string own;                               // the file's own table as the parse left it
  std::vector<void*> functions, classes;         // the tree's items, as mapped after the parse
  std::vector<int> functionDepths, classDepths;  // the depth the walk gave each item
};

// What making a module current keeps besides the run-state record.
struct ModuleState {
  int errors = 0;
  std::string fullPath;  // of the module being parsed, for the error messages
  std::string failed;    // the file a raised exception names
  char* typeTableFile = nullptr;
  int ownContexts = 0;  // the contexts declared first are the library's own
  KeptParse candidate;  // filled while the current module's parse may be kept
  bool keepCurrent = false;
  std::map<std::string, KeptParse> kept;  // by module name
  off_t keptBytes = 0;                    // source size of the kept trees
  // The functions and the class declarations of the current tree as its walks met them, with
  // their depths: the metrics, the contexts and the rules visit these instead of walking the
  // tree again.
  VTP_TreeP mappedTree = nullptr;
  bool classesMapped = false;  // only the C++ analysis maps the classes
  std::vector<std::pair<VTP_TreeP, int>> functions, classes;
  // Whether a class of the tree is a plain structure: several rules and the class graph ask of
  // every class, and each answer looks through the whole class body.
  std::unordered_map<VTP_TreeP, int> plainStructKinds;
  bool modulePass = false;       // the current module was parsed for the module pass
  bool leaveLastTree = false;    // AuditC_LeaveLastTree
  VTP_TreeP leftTree = nullptr;  // the module pass's last tree, left after its end
};

struct Run {
  AuditC_ContentsS contents{};
  ModuleState module;
};

// The run the engine drives; its contents are `auditC_contents`.
Run& DefaultRun();

// ---- Modules (module.cpp) ----
void ParseOrLoadModule(Run& run, const char* file, const char* mode, AuditC_ParserF parser);
// Ends the current module: saves its parse cache when the list file asks for it, keeps or frees
// its tree, empties the item lists and releases the metrics' and rules' values.
void EndModule(Run& run);
// Counts a syntax error of the module being parsed; the first ones reach the history.
int ParseErrorHandler(Run& run, CIO_PositionS* position);
// Frees the trees kept from the contexts' parse for the module pass.
void DropKeptParse(Run& run);
std::string CacheName(const Run& run, const char* module);
void DependanciesFile(const Run& run, MemBufS* path, const char* module);

}  // namespace qa_c
