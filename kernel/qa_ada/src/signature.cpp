// Signatures of subprograms, entries and units, nesting depths, and the metrics "funcsig" and
// "funcdepth" built on them.
#include <string>

#include <adafront/adafront.h>
#include <qa/audit.h>
#include <qa_c/language.h>
#include <treekit/vtp.h>

#include "qa_ada/qa_ada.h"
#include "qa_ada_internal.h"

namespace qa_ada {

namespace {

// The five parameter forms share one layout as far as AppendFormalPart needs it: child 0 is the
// list of names and child 1 the type.
bool IsParameter(VTP_TreeP node) {
  return Has(node, ADA_4_op_in_out_parameter, 2) || Has(node, ADA_4_op_out_parameter, 2) ||
         Has(node, ADA_4_op_access_parameter, 3) || Has(node, ADA_4_op_in_parameter, 3) ||
         Has(node, ADA_4_op_parameter, 3);
}

// " (" and each declared parameter name's type, ")"; nothing for anything but a formal part.
void AppendFormalPart(VTP_TreeP part, std::string& out) {
  // An atom or an operator of another kind leaves the text untouched, so a header without a formal
  // part keeps its bare name, while an empty list under one of these two operators still adds "
  // ()".
  if (!Is(part, ADA_4_op_function_formal_part) && !Is(part, ADA_4_op_procedure_formal_part)) return;
  out += " (";
  const int count = Length(part);
  for (int i = 0; i < count; ++i) {
    VTP_TreeP spec = Kid(part, i);
    if (IsParameter(spec)) {
      const std::string type = FullName(Kid(spec, 1));
      VTP_TreeP names = Kid(spec, 0);
      // The type is repeated for each name of a specification, so the signature shows one entry
      // per parameter: two names of type T followed by one of type U give " (T, T, U)". A
      // specification whose type has no name adds no entry.
      if (!type.empty())
        for (int n = 0; n < Length(names); ++n) {
          if (n > 0) out += ", ";
          out += type;
        }
    }
    if (i + 1 < count) out += ", ";
  }
  out += ")";
}

// Only a null name falls back on the declared one; an empty string counts as given and is written
// as it is.
void AppendName(VTP_TreeP declared, const char* name, std::string& out) {
  out += name != nullptr ? std::string(name) : FullName(declared);
}

// The cases differ in where the formal part sits: child 1 for procedure headers, accept statements
// and function headers, child 2 for entries. A node of another kind, or one with too few children,
// gives the empty string.
std::string HeaderSignature(VTP_TreeP header, const char* name) {
  std::string out;
  if ((Is(header, ADA_4_op_procedure_header) || Is(header, ADA_4_op_accept_statement)) &&
      Length(header) >= 2) {
    AppendName(Kid(header, 0), name, out);
    AppendFormalPart(Kid(header, 1), out);
  } else if ((Is(header, ADA_4_op_entry_declaration) || Is(header, ADA_4_op_entry_body)) &&
             Length(header) >= 3) {
    AppendName(Kid(header, 0), name, out);
    AppendFormalPart(Kid(header, 2), out);
  } else if (Has(header, ADA_4_op_function_header, 3)) {
    AppendName(Kid(header, 0), name, out);
    VTP_TreeP part = Kid(header, 1);
    // A function's empty list is passed over, so no " ()" comes before RETURN. The atom test comes
    // first so that Length is asked only of lists.
    if (IsAtom(part) || Length(part) > 0) AppendFormalPart(part, out);
    const std::string result = FullName(Kid(header, 2));
    // The result type is part of the signature, so two functions that differ only in their result
    // stay distinct: "F (T) RETURN U" against "F (T) RETURN V".
    out += " RETURN ";
    out += result;
  }
  return out;
}

// One store for the process: the parameter callback and DeclareSignatures set its pending flag,
// and the start, value and end callbacks fill, read and close it.
AuditC_ItemValuesS<std::string>& Signatures() {
  static AuditC_ItemValuesS<std::string> values;
  return values;
}

AuditC_ItemValuesS<int>& Depths() {
  static AuditC_ItemValuesS<int> values;
  return values;
}

std::string& SignatureText() {
  static std::string text;  // the value handed to the engine lives until the next one
  return text;
}

// Giving the metric a parameter marks the signatures as pending, whatever the phase, before the
// common handling of the parameter.
int SignatureParameter(AuditMetricS* record, const char* format, TListS* value, int phase) {
  Signatures().pending = true;
  return AuditAdaMetric_ResetNone(record, format, value, phase);
}

// Signature also takes a replacement name, so the lambda leaves that argument out; FunctionDepth
// takes just the node and is passed directly in DepthStart.
void SignatureStart(AuditMetricS*) {
  Signatures().Start(auditAda_contents.functionItems,
                     [](VTP_TreeP node) { return Signature(node); });
}

void SignatureEnd(AuditMetricS*) { Signatures().End(); }

Audit_Word SignatureValue(AuditMetricS*, void* item) {
  const std::string* signature = Signatures().Find(item);
  if (signature == nullptr) return 0;
  // The stored signature stays as it was built; stripping and conversion apply to the copy handed
  // out. That copy has to live in the static string, because the engine receives a bare pointer as
  // a word.
  SignatureText() = Audit_TclConverttoUtf8(AuditAda_StripEmptyParams(signature->c_str()));
  return reinterpret_cast<Audit_Word>(SignatureText().c_str());
}

void DepthStart(AuditMetricS*) { Depths().Start(auditAda_contents.functionItems, FunctionDepth); }

void DepthEnd(AuditMetricS*) { Depths().End(); }

// An item without a stored depth gives 0, which no real depth equals since FunctionDepth starts at
// 1.
Audit_Word DepthValue(AuditMetricS*, void* item) {
  const int* depth = Depths().Find(item);
  return depth != nullptr ? *depth : 0;
}

}  // namespace

std::string Signature(VTP_TreeP node, const char* name) {
  if ((Is(node, ADA_4_op_subprogram_declaration) || Is(node, ADA_4_op_subprogram_body) ||
       Is(node, ADA_4_op_accept_alternative)) &&
      Length(node) == 2)
    return HeaderSignature(Kid(node, 0), name);
  // Both kinds wrap the real unit as child 1, so the search goes on there with the same
  // replacement name.
  if ((Is(node, ADA_4_op_subunit) || Is(node, ADA_4_op_generic_declaration)) && Length(node) == 2)
    return Signature(Kid(node, 1), name);
  if (IsAny(node, {ADA_4_op_accept_statement, ADA_4_op_entry_declaration, ADA_4_op_entry_body}))
    return HeaderSignature(node, name);
  // Tasks, packages and protected bodies have no parameters: their full name is the whole
  // signature, and the name argument has no effect on them.
  if (IsAny(node, {ADA_4_op_task_declaration, ADA_4_op_task_body, ADA_4_op_package_declaration,
                   ADA_4_op_package_body, ADA_4_op_protected_body}) &&
      Length(node) == 2)
    return FullName(Kid(node, 0));
  return "";
}

// The node itself counts as 1 and each enclosing subprogram or task adds 1; packages, blocks and
// generic wrappers add nothing. A procedure inside a task body inside a procedure body has depth
// 3. The node's own kind is not looked at, and a null node gives 1.
int FunctionDepth(VTP_TreeP node) {
  int depth = 1;
  for (VTP_TreeP up = node != nullptr ? VTP_TreeUp(node) : nullptr; up != nullptr;
       up = VTP_TreeUp(up))
    if (IsAny(up, {ADA_4_op_subprogram_declaration, ADA_4_op_task_declaration,
                   ADA_4_op_subprogram_body, ADA_4_op_task_body}))
      ++depth;
  return depth;
}

void DeclareSignatures() {
  // Declared records live for the whole process. The depths of the first module are computed
  // too: the engine may start it before it has ended any module.
  Signatures().pending = true;
  Depths().pending = true;
  AuditMetric_Declare(new AuditMetricS{}, "funcsig", AuditAdaMetric_Name, SignatureParameter,
                      SignatureStart, SignatureEnd, SignatureValue, AuditAdaMetric_CheckBounds, 1,
                      query_StringType);
  AuditMetric_Declare(new AuditMetricS{}, "funcdepth", AuditAdaMetric_String,
                      AuditAdaMetric_ResetMinmax, DepthStart, DepthEnd, DepthValue,
                      AuditAdaMetric_CheckBounds, 1, query_IntegerType);
}

}  // namespace qa_ada
