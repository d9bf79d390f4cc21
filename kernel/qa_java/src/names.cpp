// Names of modules, classes and methods, coordinates, measure strings and method signatures,
// with the "methsig" metric that reports the signatures.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <qa/audit.h>
#include <qa_c/qa_c.h>
#include <syn_java/java.h>
#include <syn_java/java_query.h>
#include <treekit/vtp.h>

#include "java_tree.h"
#include "qa_java/qa_java.h"
#include "qa_java_internal.h"

namespace qa_java {

namespace {

// Turns tree nodes into the texts that the engine shows for modules, classes and methods, and
// supplies the "methsig" metric. Signature is the centre: it writes a method's name and parameter
// types with WriteType and WriteBrackets, and both AuditJava_MethodName and the methsig table use
// it. The returned texts have different lifetimes: class names may sit in one static buffer,
// method names are copies that the caller frees, and signatures belong to the table until it is
// cleared. For methsig, compute must run before values are asked for, and free ends the life of
// those values.
std::string& NameBuffer() {
  static std::string name;
  return name;
}

// The type as a signature writes it; nothing for a type it does not know.
void WriteType(VTP_TreeP type, std::string& out) {
  if (type == nullptr) return;
  // The table holds the addresses of the operator variables, so their current values are read at
  // each comparison and not fixed when the table is first built.
  static const std::pair<VTP_OperatorP*, const char*> keywords[] = {
      {&JAVA_1_op_boolean, "boolean"}, {&JAVA_1_op_byte, "byte"},
      {&JAVA_1_op_char, "char"},       {&JAVA_1_op_short, "short"},
      {&JAVA_1_op_int, "int"},         {&JAVA_1_op_float, "float"},
      {&JAVA_1_op_long, "long"},       {&JAVA_1_op_double, "double"},
      {&JAVA_1_op_void_type, "void"}};
  for (const auto& [op, keyword] : keywords)
    if (type->op == *op) {
      out += keyword;
      return;
    }
  // Unwraps a typed_identifier to its identifier; gives null if no identifier is found, and the
  // callers then write nothing for it.
  auto name = [](VTP_TreeP id) -> const char* {
    if (Is(id, JAVA_1_op_typed_identifier)) id = Kid(id, 0);
    return Is(id, JAVA_1_op_identifier) ? JAVA_TreeName(id) : nullptr;
  };
  if (Is(type, JAVA_1_op_identifier) || Is(type, JAVA_1_op_typed_identifier)) {
    if (const char* text = name(type)) out += text;
  } else if (Is(type, JAVA_1_op_array_type)) {
    // The element type is written first and the brackets after it: an int element with an
    // array_dcltr of two children gives int[][]. Without an array_dcltr one pair is written.
    WriteType(Kid(type, 0), out);
    VTP_TreeP brackets = Kid(type, 1);
    const int n = Is(brackets, JAVA_1_op_array_dcltr) ? VTP_TreeLength(brackets) : 1;
    for (int i = 0; i < n; ++i) out += "[]";
  } else if (Is(type, JAVA_1_op_qualified_id)) {
    VTP_TreeP scope = Kid(type, 0);
    const int n = Is(scope, JAVA_1_op_scope) ? VTP_TreeLength(scope) : 0;
    // The dot follows each part of the scope, so the parts java and util give "java.util." and the
    // last name completes java.util.List.
    for (int i = 0; i < n; ++i) {
      if (const char* text = name(VTP_TreeDown(scope, i))) out += text;
      out += ".";
    }
    if (const char* text = name(Kid(type, 1))) out += text;
  }
}

// One "[]" per bracket pair of an array declarator (none for anything else).
void WriteBrackets(VTP_TreeP declarator, std::string& out) {
  if (!Is(declarator, JAVA_1_op_array_dcltr)) return;
  for (int i = 0; i < VTP_TreeLength(declarator); ++i) out += "[]";
}

// Builds for example f(int,String[]) from void f(int a, String b[]). The return type is not
// written. A node that is not a method of the expected shape gives an empty string.
std::string Signature(VTP_TreeP node) {
  std::string out;
  if (!Is(node, JAVA_1_op_method_decl) || VTP_TreeLength(node) != 6) return out;
  VTP_TreeP declarator = Kid(node, 3);
  if (!Is(declarator, JAVA_1_op_method_dcltr) || VTP_TreeLength(declarator) != 3) return out;
  const char* id = JAVA_TreeName(Kid(declarator, 0));
  out += id != nullptr ? id : "";
  out += "(";
  VTP_TreeP parameters = Kid(declarator, 1);
  bool first = true;
  const int n = Is(parameters, JAVA_1_op_parameter_list) ? VTP_TreeLength(parameters) : 0;
  for (int i = 0; i < n; ++i) {
    VTP_TreeP parameter = VTP_TreeDown(parameters, i);
    // A child that is no complete parameter is skipped before the comma is written; the comma
    // depends on first and not on i, so no stray one appears.
    if (!VTP_PhylumHasOperator(JAVA_1_ph_PARAMETER, parameter->op) ||
        VTP_TreeLength(parameter) != 3)
      continue;
    if (!first) out += ",";
    first = false;
    WriteType(Kid(parameter, 1), out);
    // int a[] is an int[]: the brackets of the parameter's declarator belong to its type.
    WriteBrackets(Kid(Kid(parameter, 2), 1), out);
  }
  out += ")";
  // Java allows brackets after the parameter list, as in int f()[], and they are kept: f()[].
  WriteBrackets(Kid(declarator, 2), out);
  return out;
}

// ---- "methsig" ----

struct MethsigTable {
  // The nodes are borrowed from the module's tree and the strings are owned here;
  // AuditJava_MethsigValue hands out pointers into them.
  std::vector<std::pair<VTP_TreeP, std::string>> pairs;
  // Compute works only while this is true and free only while it is false, so repeating either
  // call directly has no effect.
  bool recompute = true;
};

MethsigTable& Methsig() {
  static MethsigTable table;
  return table;
}

}  // namespace

void DeclareMethsig() {
  // The record lives for the whole process, as the engine keeps it.
  auto* metric = new AuditMetricS{};
  Methsig().recompute = true;
  // query_StringType goes with AuditJava_MethsigValue, which returns a character pointer inside an
  // Audit_Word.
  AuditMetric_Declare(metric, "methsig", AuditJavaMetric_Name, AuditJava_MethsigParameter,
                      AuditJava_MethsigCompute, AuditJava_MethsigFree, AuditJava_MethsigValue,
                      AuditJavaMetric_CheckBounds, 2, query_StringType);
}

}  // namespace qa_java

using namespace qa_java;

const char* AuditJava_NodeText(VTP_TreeP node) {
  return AuditC_PrintedLine(JAVA_1_PP_Dispatch, node);
}

// The tests run from the most specific shape to the most general: a name if the node has one, then
// its printed text, and "..." if that is empty.
const char* AuditJava_MeasureString(void* item) {
  auto* node = static_cast<VTP_TreeP>(item);
  if (node == nullptr) return "";
  if (Is(node, JAVA_1_op_comp_unit)) return "module";
  // Just an error tree without a parent stands for the whole module; one inside a tree goes on to
  // the general cases below.
  if (Is(node, JAVA_1_op_errortree) && VTP_TreeUp(node) == nullptr) return "unparsed module";
  if (IsClass(node)) return AuditC_FirstLine(AuditJava_ClassName(node));
  if (Is(node, JAVA_1_op_method_decl)) {
    char* name = AuditJava_MethodName(node);
    const char* line = AuditC_FirstLine(name);
    // The copy is released before line is returned, so line must not point into name.
    Audit_StrFree(name);
    return line;
  }
  if (const char* name = JAVA_TreeName(node)) return AuditC_FirstLine(name);
  const char* printed = AuditJava_NodeText(node);
  return *printed != '\0' ? printed : "...";
}

const char* AuditJava_ModuleName() { return auditJava_contents.moduleName; }

// The result may lie in the shared NameBuffer, which the next call overwrites; copy it if two
// class names are needed at once.
const char* AuditJava_ClassName(VTP_TreeP node) {
  VTP_TreeP id = JAVA_TreeId(node);
  if (id == nullptr) return "...";
  std::string& out = NameBuffer();
  if (Is(id, JAVA_1_op_identifier)) {
    const char* name = JAVA_TreeName(id);
    return out.assign(name != nullptr ? name : "").c_str();
  }
  return out.assign(AuditJava_NodeText(id)).c_str();
}

const char* AuditJava_ClassType(VTP_TreeP node) {
  return Is(node, JAVA_1_op_interface_decl) ? "interface" : "class";
}

// The search starts at the parent, so a class passed in gives the class around it, not itself. The
// nearest class or interface wins, and null means there is none.
VTP_TreeP AuditJava_MethodClass(VTP_TreeP node) {
  for (VTP_TreeP up = node != nullptr ? VTP_TreeUp(node) : nullptr; up != nullptr;
       up = VTP_TreeUp(up))
    if (IsClass(up)) return up;
  return nullptr;
}

const char* AuditJava_MethodType(VTP_TreeP node) {
  if (!Is(node, JAVA_1_op_method_decl)) return "method";
  VTP_TreeP modifiers = Kid(node, 0);
  const int n = Is(modifiers, JAVA_1_op_modifier_list) ? VTP_TreeLength(modifiers) : 0;
  // The first abstract or static in written order decides; other modifiers are passed over, so
  // public static gives "class_method".
  for (int i = 0; i < n; ++i) {
    VTP_TreeP modifier = VTP_TreeDown(modifiers, i);
    if (Is(modifier, JAVA_1_op_abstract)) return "abstract_method";
    if (Is(modifier, JAVA_1_op_static)) return "class_method";
  }
  // A method of an interface counts as abstract even without the modifier.
  return Is(AuditJava_MethodClass(node), JAVA_1_op_interface_decl) ? "abstract_method" : "method";
}

// An id that is an error tree is tested first, so that its text is not shown as a name.
const char* AuditJava_MethodShortName(VTP_TreeP node) {
  if (Is(JAVA_TreeId(node), JAVA_1_op_errortree)) return "<error>";
  if (const char* name = JAVA_TreeName(node)) return name;
  return AuditJava_NodeText(node);
}

// The caller owns the copy and releases it with Audit_StrFree, as AuditJava_MeasureString does.
char* AuditJava_MethodName(VTP_TreeP node) { return Audit_StrDup(Signature(node).c_str()); }

// Both results are set to 0 for null or a node without coordinates, so callers need not initialise
// them.
void AuditJava_TreeCoords(VTP_TreeP node, int* first, int* last) {
  const VTP_CoordS* c = node != nullptr ? VTP_TreeCoord(node) : nullptr;
  *first = c != nullptr ? c->startChar : 0;
  *last = c != nullptr ? c->endChar : 0;
}

void AuditJava_TreeLines(VTP_TreeP node, int* first, int* last) {
  const VTP_CoordS* c = node != nullptr ? VTP_TreeCoord(node) : nullptr;
  *first = c != nullptr ? c->startLine : 0;
  *last = c != nullptr ? c->endLine : 0;
}

int AuditJava_MethsigParameter(AuditMetricS* metric, const char* format, TListS* value, int phase) {
  Methsig().recompute = true;
  return AuditJavaMetric_ResetNone(metric, format, value, phase);
}

void AuditJava_MethsigCompute(AuditMetricS*) {
  MethsigTable& t = Methsig();
  if (!t.recompute) return;
  t.recompute = false;
  const TListS& functions = auditJava_contents.functionItems;
  for (int i = 0; i < functions.count; ++i) {
    auto* node = static_cast<VTP_TreeP>(functions.items[i]);
    t.pairs.emplace_back(node, Signature(node));
  }
}

// Clearing the table invalidates the signature pointers already handed out, so they must not be
// kept past this call.
void AuditJava_MethsigFree(AuditMetricS*) {
  MethsigTable& t = Methsig();
  if (t.recompute) return;
  t.pairs.clear();
  t.recompute = true;
}

// Methods are matched by node address in a linear search; a node that is not in the table gives 0.
Audit_Word AuditJava_MethsigValue(AuditMetricS*, void* node) {
  for (const auto& [method, signature] : Methsig().pairs)
    if (method == node) return reinterpret_cast<Audit_Word>(signature.c_str());
  return 0;
}
