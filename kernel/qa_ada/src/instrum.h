// The instrumenter's model and probes: what the first pass learns of an application (its call
// model and its Boolean names), the numbering of its subprograms, and the rewriting of each
// module's tree in the second pass so that a run records entries, branches, conditions,
// decisions and calls through the probe package Audit_Instrum.
#pragma once

#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include <treekit/vtp.h>

#include "call_model.h"

namespace qa_ada {

struct CallSite {
  int start = 0, end = 0;
  int callee = 0;  // the called subprogram's number
};

struct SubprogramRecord {
  int number = 0;
  int mark = 0;
  int branches = 0;    // the next branch number to hand out
  int callProbes = 0;  // call probes inserted
  int decisions = 0;   // of the last body instrumented under the key
  std::vector<CallSite> sites;
  bool inModule = false;
  // The character span of the first body instrumented under the key, as the coverage data
  // names the unit; -1 before.
  int start = -1, end = -1;
};

// Subprogram key to record, in the order the keys were entered (the order the probe package
// registers them in).
struct NumberingTable {
  std::vector<std::string> keys;
  std::unordered_map<std::string, SubprogramRecord> records;

  SubprogramRecord* Find(const std::string& key);
  // The record under the key, made (with the number, mark and module flag given) when missing.
  SubprogramRecord& Take(const std::string& key, int number, int mark, bool inModule);
};

// Module name ("" for the subprograms outside any module) to its table, in the order made.
struct Numbering {
  std::vector<std::string> modules;
  std::unordered_map<std::string, NumberingTable> tables;

  NumberingTable* Find(const std::string& module);
  NumberingTable& Take(const std::string& module);
};

struct BooleanName {
  std::string scope;  // ".PKG.PROC": "." and the upper-case name of each enclosing unit
  std::string name;   // upper case
};

// One instrumenting run over an application.
struct InstrumRun {
  InstrumRun();
  CallModel model;
  Numbering numbering;
  // By name, the scopes that declare it Boolean (an entry per declaration met).
  std::unordered_multimap<std::string, std::string> booleanNames;
  int nextDummy = 1;             // Adt_Dummy_<n>, never reset within the run
  bool booleanOperands = false;  // decisions only with an operand known to be Boolean
};

// ---- Making nodes of the Ada formalism ----

VTP_TreeP AtomOf(VTP_OperatorP op, const std::string& text);
VTP_TreeP Id(const char* text);
VTP_TreeP Number(int value);  // a numeric literal
VTP_TreeP Void();
VTP_TreeP Make(VTP_OperatorP op, std::initializer_list<VTP_TreeP> children);
VTP_TreeP MakeList(VTP_OperatorP op, const std::vector<VTP_TreeP>& children);

// ---- First pass and numbering ----

// Adds the Boolean objects, functions and parameters that the tree declares.
void InstrumCollectBooleanNames(InstrumRun* run, VTP_TreeP tree);
// Adds the tree's units, subprograms, calls and references to the call model.
void InstrumAddModule(InstrumRun* run, const char* moduleName, VTP_TreeP tree);
// Resolves the calls, holds the callees found nowhere and fills the numbering tables.
void InstrumNumber(InstrumRun* run);

// ---- Second pass ----

// Rewrites the module's tree: `with Audit_Instrum;` in every context clause, then the probes of
// every subprogram the numbering knows in the module's table.
void InstrumModule(InstrumRun* run, const char* moduleName, VTP_TreeP tree);

}  // namespace qa_ada
