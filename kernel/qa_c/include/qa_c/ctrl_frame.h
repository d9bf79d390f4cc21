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

// The number a node line gives after its keyword.
enum AuditC_CtrlValueE {
  kCtrlZero,
  kCtrlStatements,
  kCtrlOut1,      // the decision number of its first outgoing link
  kCtrlOut2,      // of its second
  kCtrlLoopHead,  // of its second when it has more than one, else 0; opens a loop mark
  kCtrlIn1,       // of its first incoming link
  kCtrlLoopEnd,   // closes the loop mark: of its first incoming link when the head's was numbered
  kCtrlTarget     // the node number its only outgoing link leads to (0 unless one)
};
// The position a node line ends with.
enum AuditC_CtrlPlaceE { kCtrlFirst, kCtrlLast, kCtrlCount };
// A line by kind: "<number> <keyword> <value> <text> <position>", the text the node's (its
// tree's measure string) or empty.
struct AuditC_CtrlLineS {
  int kind;
  const char* keyword;
  AuditC_CtrlValueE value;
  bool text;
  AuditC_CtrlPlaceE place;
};

// A language's lines: kind 1 (an empty branch) has none, a kind without row writes
// "UNKNOWN <kind> <text> <last>"; the selection kinds it knows (another kind writes
// "UNKNOWN SELECT <kind> ").
struct AuditC_CtrlWriterS {
  std::vector<AuditC_CtrlLineS> lines;
  const char* (*text)(void* tree);
  std::vector<AuditC_CtrlSelectRuleS> selects;
};

// Loop lines pair through a stack, one per function block.
struct AuditC_CtrlLoopMarksS {
  std::vector<bool> numbered;
};

// How many application files before the module's own entry share its last path component.
int AuditC_SameNameIndexIn(const TListS* files, const char* module);
// The file's base name: the module's cache name when it has one, else its last name with the
// count of earlier equal last names when above 0.
std::string AuditC_CtrlBaseName(const AuditC_CtrlModuleS& module);
// Writes <data directory>/<base>.cgr through a temporary file renamed into place; a file that
// cannot be written is reported under the catalogue's OpenFileError. False then. A language's
// own sections follow END CTRL from tail.
bool AuditC_WriteCtrlFileOf(const AuditC_CtrlModuleS& module,
                            const std::vector<AuditC_CtrlFunctionS>& functions,
                            const AuditC_CtrlWriterS& writer,
                            const std::function<void(FILE*)>& tail = {});
// A text as the file's texts are written: in double quotes, inner ones doubled, on one line.
void AuditC_WriteCtrlText(FILE* file, const char* text);
// One function block: the FUNCTION line, the lines of the main sequence, END FUNCTION.
void AuditC_WriteCtrlBlock(const AuditC_CtrlFunctionS& function, const AuditC_CtrlWriterS& writer,
                           FILE* file);
// The elements of a sequence: nodes by the writer's lines, selections by their kind's rule.
void AuditC_WriteCtrlSequence(TListS* sequence, const AuditC_CtrlWriterS& writer,
                              AuditC_CtrlLoopMarksS& loops, FILE* file);
void AuditC_WriteCtrlSelection(AuditCtrlSelectS* select, const AuditC_CtrlWriterS& writer,
                               AuditC_CtrlLoopMarksS& loops, FILE* file);
void AuditC_WriteCtrlNode(AuditCtrlNodeS* node, const AuditC_CtrlWriterS& writer,
                          AuditC_CtrlLoopMarksS& loops, FILE* file);

// Writes the control-graph file of every application file: checks the directories (the
// catalogue's Arg_Bad_Appl, Arg_Bad_Data, DataWriteError), sets the application, and for each
// file parses it with the mode "ctrl", runs writeModule and ends the module; a file that cannot
// be read or parsed is shown as Arg_Parse_File with its full path, and the next one follows.
void AuditC_CtrlApplication(const char* catalogue, const char* applicationDir, const char* dataDir,
                            const char* filter, const char* listFile,
                            const std::function<void()>& writeModule);
