// What the library's source files share and do not export.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <adafront/adafront.h>
#include <qa/audit.h>
#include <qa_c/qa_c.h>
#include <treekit/parser.h>
#include <treekit/vtp.h>

namespace qa_ada {

// Adds a catalogue key with its arguments to the engine's history of messages.
void History(const char* key, std::initializer_list<const char*> arguments);
// Declares the families, in the engine's order.
void DeclareAll();
void DeclareIdentification();
void DeclareSignatures();
void DeclareData();
void DeclareCounts();
void DeclareInterface();
void DeclareHalstead();
void DeclareControl();

// ---- Tree shapes ----

// The walks over a module's tree recurse down it, so a tree that nests deeper than this many
// levels (a few hundred nested statements, a chain of some thousand conditions) is refused after
// the parse as a module that does not parse: EX_PARSER with this code and the place of the
// first node too deep.
constexpr int kMaxTreeDepth = 1000;
constexpr int kTooDeepCode = -1000;
// Raises that refusal when the tree nests deeper than kMaxTreeDepth.
void RefuseDeepTree(VTP_TreeP tree);
// The catalogue key that tells a parse failure, a syntax error or a refused tree, and its
// arguments after the file's name: line, column (and the depth).
const char* ParseFailureKey(const Parser_ErrorS& error);

inline bool Is(VTP_TreeP node, VTP_OperatorP op) { return node != nullptr && node->op == op; }
inline bool IsAtom(VTP_TreeP node) { return node != nullptr && VTP_OperatorIsAtom(node->op); }
inline bool IsList(VTP_TreeP node) { return node != nullptr && VTP_OperatorIsList(node->op); }
// The number of children, 0 for an atom or none.
inline int Length(VTP_TreeP node) {
  return node != nullptr && !IsAtom(node) ? VTP_TreeLength(node) : 0;
}
inline bool Has(VTP_TreeP node, VTP_OperatorP op, int children) {
  return Is(node, op) && Length(node) == children;
}
// The child of that rank (from 0), null when there is none.
inline VTP_TreeP Kid(VTP_TreeP node, int rank) {
  if (rank < 0 || rank >= Length(node)) return nullptr;
  return VTP_TreeDown(node, rank);
}
inline bool IsAny(VTP_TreeP node, std::initializer_list<VTP_OperatorP> ops) {
  for (VTP_OperatorP op : ops)
    if (Is(node, op)) return true;
  return false;
}
// Calls each(child) for each child of the node in order. each may add or remove children of the
// node: the walk goes on after the processed child wherever it now is, at its index when it left
// the node, and its end moves by the change.
template <typename Each>
void EachChild(VTP_TreeP node, Each each) {
  int index = 0;
  int length = Length(node);
  while (index < length) {
    VTP_TreeP child = VTP_TreeDown(node, index);
    each(child);
    const int now = Length(node);
    if (now == length) {
      ++index;
      continue;
    }
    int found = -1;
    for (int i = 0; i < now && found < 0; ++i)
      if (VTP_TreeDown(node, i) == child) found = i;
    index = found >= 0 ? found + 1 : index;
    length = now;
  }
}
// An identifier, operator symbol or literal: the atoms that name or give a value.
inline bool IsItemAtom(VTP_TreeP node) {
  return IsAny(node, {ADA_4_op_identifier, ADA_4_op_operator, ADA_4_op_string_literal,
                      ADA_4_op_character_literal, ADA_4_op_numeric_literal});
}
// The text of a string atom, null for anything else.
inline const char* AtomText(VTP_TreeP node) {
  if (!IsAtom(node) || VTP_TreeAtomType(node) != vtp_at_string) return nullptr;
  return static_cast<const char*>(VTP_TreeAtomValue(node));
}

// ---- Names ----

// The upper-case name joined by "." ("" without one).
std::string FullName(VTP_TreeP node);
// The signature of a subprogram, entry or unit: its name (name in place of the declared one
// when given), " (" and the type of each declared parameter name joined by ", ", ")", and
// " RETURN " with the result type for a function; a package, task or protected unit by its full
// name; "" for anything else.
std::string Signature(VTP_TreeP node, const char* name = nullptr);
// 1 plus the enclosing subprogram and task declarations and bodies.
int FunctionDepth(VTP_TreeP node);

// The qualified name of the scope being walked: "." and each pushed name in upper case.
struct ScopeName {
  // cutParameters: a push first cuts the parameter list that ends the enclosing name.
  explicit ScopeName(bool cutParameters) : cutParameters(cutParameters) {}
  bool cutParameters;
  std::string text;
  std::vector<std::size_t> lengths;  // of each pushed name, without its "."

  // A leading "." of the name is left out.
  void Push(std::string_view name);
  void Pop();
};

// ---- Views ----

// The run state's record for libqa_c's shared module handling and views.
const AuditC_LanguageModuleS& LanguageModule();
// A qualified name as the views write it: without its leading ".", without its empty parameter
// lists " ()" when strip is set, in UTF-8.
std::string WrittenName(const std::string& name, bool strip);
// "<word> (<application directory>)".
std::string ViewTitle(const char* word);

}  // namespace qa_ada

// The contexts, declared in the engine's order by the start-up.
void AuditAdaContext_Declare_browser();
void AuditAdaBrowser_Start(AuditContextS* record);
void AuditAdaBrowser_Module(AuditContextS* record);
void AuditAdaBrowser_End(AuditContextS* record);
// Records the named entities under the node; enclosing is the nearest enclosing declaration.
void AuditAda_BrowseNode(VTP_TreeP node, VTP_TreeP enclosing);
void AuditAda_WriteBrowserView();

void AuditAdaContext_Declare_units_graph();
void AuditAdaUnitsGraph_Start(AuditContextS* record);
void AuditAdaUnitsGraph_Module(AuditContextS* record);
void AuditAdaUnitsGraph_End(AuditContextS* record);
// Resolves the links and writes units.graph.
void AuditAda_WriteUnitsView();

void AuditAdaContext_Declare_call_graph();
void AuditAdaCallGraph_Start(AuditContextS* record);
void AuditAdaCallGraph_Module(AuditContextS* record);
void AuditAdaCallGraph_End(AuditContextS* record);
// Resolves the calls, numbers the nodes and writes functions.graph.
void AuditAda_WriteCallGraphView();

// The exception context: the exceptions of the package specifications, for "raisedef".
void AuditAdaContext_Declare_excep();
void AuditAdaExcep_Start(AuditContextS* record);
void AuditAdaExcep_Module(AuditContextS* record);
void AuditAdaExcep_End(AuditContextS* record);
namespace qa_ada {
// The exception table holds the upper-case name under the package's key (".P.Q").
bool DeclaredException(const char* package, const char* name);
}  // namespace qa_ada
