// The frame of a control-graph file ("<module>.cgr", "AUDIT CONTROL VERSION 1") that every
// language library writes: its name, header, one block per function graph and its end. The
// language gives the module's state, its node lines and which branches of a selection it writes.
#pragma once

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <qa/audit.h>
#include <vmcore/hash.h>
#include <vmcore/list.h>

// The module a control-graph file is written for.
struct AuditC_CtrlModuleS {
  const char* catalogue;  // of the messages: "audit_c", "audit_java"...
  const char* applicationDirectory;
  const char* dataDirectory;
  const char* moduleName;
  std::time_t moduleTime;
  Hash_TableP cacheNames;          // module -> base name of its files; null: none
  const TListS* applicationFiles;  // of texts, for the count of equal last names
};

// One function block: the graph and the function's first and last character.
struct AuditC_CtrlFunctionS {
  AuditCtrlGraphP graph;
  int start;
  int end;
};

// Which branch sequences of a selection a language writes.
enum AuditC_CtrlBranchesE {
  kCtrlAllBranches,
  kCtrlFirstTwoBranches,
  kCtrlSecondBranch,
  kCtrlFirstBranch
};
struct AuditC_CtrlSelectRuleS {
  int kind;
  AuditC_CtrlBranchesE branches;
};

// A language's lines: one per node (a node may have none), the selection kinds it knows (another
// kind writes "UNKNOWN SELECT <kind> ").
struct AuditC_CtrlWriterS {
  std::function<void(AuditCtrlNodeS* node, FILE* file)> node;
  std::vector<AuditC_CtrlSelectRuleS> selects;
};

// How many application files before the module's own entry share its last path component.
int AuditC_SameNameIndexIn(const TListS* files, const char* module);
// The file's base name: the module's cache name when it has one, else its last name with the
// count of earlier equal last names when above 0.
std::string AuditC_CtrlBaseName(const AuditC_CtrlModuleS& module);
// Writes <data directory>/<base>.cgr through a temporary file renamed into place; a file that
// cannot be written is reported under the catalogue's OpenFileError. False then.
bool AuditC_WriteCtrlFileOf(const AuditC_CtrlModuleS& module,
                            const std::vector<AuditC_CtrlFunctionS>& functions,
                            const AuditC_CtrlWriterS& writer);
// One function block: the FUNCTION line, the lines of the main sequence, END FUNCTION.
void AuditC_WriteCtrlBlock(const AuditC_CtrlFunctionS& function, const AuditC_CtrlWriterS& writer,
                           FILE* file);
// The elements of a sequence: nodes through the node writer, selections by their kind's rule.
void AuditC_WriteCtrlSequence(TListS* sequence, const AuditC_CtrlWriterS& writer, FILE* file);
void AuditC_WriteCtrlSelection(AuditCtrlSelectS* select, const AuditC_CtrlWriterS& writer,
                               FILE* file);

// Node lines: "<number> <keyword> <value> <text> <position>", the text quoted as view tables
// quote texts.
void AuditC_WriteCtrlLine(FILE* file, unsigned int number, const char* keyword, long value,
                          const char* text, long position);
// The decision number of a node's index-th link (0 without that link).
int AuditC_CtrlLinkMark(const TListS& links, int index);
// The node number of the only outgoing link's target; 0 unless there is exactly one.
unsigned int AuditC_CtrlJumpTarget(const AuditCtrlNodeS* node);
// Loop lines pair through a stack: a loop head pushes whether it has more than one outgoing link,
// a loop end pops it and prints the number of its first incoming link when the head had, else 0.
struct AuditC_CtrlLoopMarksS {
  std::vector<bool> numbered;
};
void AuditC_CtrlLoopHead(AuditC_CtrlLoopMarksS& marks, const AuditCtrlNodeS* head);
int AuditC_CtrlLoopEnd(AuditC_CtrlLoopMarksS& marks, const AuditCtrlNodeS* end);

// Writes the control-graph file of every application file: checks the directories (the
// catalogue's Arg_Bad_Appl, Arg_Bad_Data, DataWriteError), sets the application, and for each
// file parses it with the mode "ctrl", runs writeModule and ends the module; a file that cannot
// be read or parsed is shown as Arg_Parse_File with its full path, and the next one follows.
void AuditC_CtrlApplication(const char* catalogue, const char* applicationDir, const char* dataDir,
                            const char* filter, const char* listFile,
                            const std::function<void()>& writeModule);
