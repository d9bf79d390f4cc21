// What the three parts of the ZIROR compiler share: the module state, error reports, reading
// the description tree and writing output files whole.
#pragma once

#include <string>
#include <vector>

#include <treekit/rarodc.h>
#include <treekit/vtp.h>
#include <treekit/ziror.h>

namespace rarodc {

// {text as written, symbol} of the grammar's token and symbol tables.
struct Symbol {
  std::string text;
  std::string symbol;
};

struct RecoverEntry {
  std::string name;    // the non-terminal
  std::string symbol;  // its symbol
  enum class End { None, As, Symbol } end = End::None;
  std::string target;  // the recover-as target's name, or the end's symbol
};

struct Variable {
  std::string name;
  bool nonTerminal = false;
  int position = 0;    // in the right side, from 0, every element counted
  int occurrence = 0;  // earlier variables of the same name
  bool used = false;
};

struct Bound {
  bool present = false;
  bool token = false;
  int position = 0;    // of a token
  std::string name;    // of a non-terminal
  int occurrence = 0;  // of a non-terminal
};

struct PendingInclusion {
  VTP_PhylumP phylum = nullptr;
  VTP_TreeP declaration = nullptr;
  std::vector<VTP_PhylumP> included;  // not yet merged
};

// Everything the compiler keeps between its entry points, for one description.
struct State {
  VTP_TreeP axiom = nullptr;
  std::string cPrefix;  // empty: the formalism's name
  std::vector<PendingInclusion> pending;

  std::vector<Symbol> entries, keywords, terminals, generics, nonTerminals;
  std::vector<RecoverEntry> recovers;
  bool conflictStart = false;
  bool conflictEnd = false;

  // The rule being written.
  std::vector<Variable> variables;
  Bound first, last;
  int firstToken = 0;  // from 1; 0 when the right side has no token

  std::string report;    // value of EX_RAROD_C
  std::string fileName;  // value of EX_VTP_FILE raised again under the final name

  void ResetParserTables() {
    entries.clear();
    keywords.clear();
    terminals.clear();
    generics.clear();
    nonTerminals.clear();
    recovers.clear();
    conflictStart = conflictEnd = false;
    variables.clear();
    first = last = Bound{};
    firstToken = 0;
  }
};

State& Module();

// Raises EX_RAROD_C with the report of code; node (may be null) gives the position line.
[[noreturn]] void Fail(int code, VTP_TreeP node, const std::string& text = "");
// The report's position line for node ("" for none), shared by the description compilers.
std::string PositionLine(VTP_TreeP node);
[[noreturn]] void CannotOpen(const std::string& path);

// Child i of node, which must exist and be of operator op (TR_ILLEGAL at node otherwise).
VTP_TreeP Child(VTP_TreeP node, int i, VTP_OperatorP op);
// Child i of node, of any operator.
VTP_TreeP AnyChild(VTP_TreeP node, int i);
// The text of an ident or xident node (TR_ILLEGAL for any other node).
std::string Name(VTP_TreeP node);
// The text of an atom of string type ("" for others).
std::string AtomText(VTP_TreeP node);
bool Is(VTP_TreeP node, VTP_OperatorP op);

// The declaration items of a definition in document order: rule, prec_rule, recover,
// operator, phylum and frame nodes found through the body's zones and chapters.
std::vector<VTP_TreeP> Items(VTP_TreeP root);

// The C name prefix for a formalism: "<prefix>_<version>".
std::string CName(VTP_FormalismP formalism);

// Writes text to path under a temporary name, then renames it ("cannot open" on failure).
void WriteWhole(const std::string& path, const std::string& text);

// printf into a string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace rarodc
