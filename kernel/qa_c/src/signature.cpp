// Function signatures: a function's unqualified name, the types of its parameters and its own
// qualifiers, the text that names a C++ function in every result; and the "funcsig" metric
// that reports it per function.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <syn_c/c_formalism.h>
#include <syn_c/c_query.h>

#include "qa_c/item_index.h"
#include "qa_c/qa_c.h"
#include "qa_c/signature.h"
#include "qa_c_internal.h"

namespace qa_c {

// Gives an empty string, not null, for a missing node, a node that is no atom or an atom without
// text, so the writers can append the result directly.
const char* AtomChars(VTP_TreeP node) {
  if (node == nullptr || !VTP_OperatorIsAtom(node->op)) return "";
  VTP_AtomTypeP type = VTP_TreeAtomType(node);
  if (type == nullptr || type->toText == nullptr) return "";
  const char* text = type->toText(VTP_TreeAtomValue(node));
  return text != nullptr ? text : "";
}

std::string AtomText(VTP_TreeP node) { return AtomChars(node); }

}  // namespace qa_c

namespace {

using qa_c::AtomChars;
using qa_c::AtomText;

bool Is(VTP_TreeP node, VTP_OperatorP op) { return node != nullptr && node->op == op; }

// Checks the arity along with the operator, so the fixed child ranks read after it are known to
// exist.
bool IsFixed(VTP_TreeP node, VTP_OperatorP op, int count) {
  return Is(node, op) && VTP_TreeLength(node) == count;
}

// Excluding atoms matters because the callers go on to ask for the node's length and children.
bool IsList(VTP_TreeP node, VTP_OperatorP op) {
  return Is(node, op) && !VTP_OperatorIsAtom(node->op);
}

bool InPhylum(VTP_TreeP node, VTP_PhylumP phylum) {
  return node != nullptr && phylum != nullptr && VTP_PhylumHasOperator(phylum, node->op) != 0;
}

// Null, an atom and a rank out of range all give null, and the predicates above accept null. That
// is what lets the code nest calls such as Kid(Kid(node, 0), 1) without testing each step.
VTP_TreeP Kid(VTP_TreeP node, int rank) {
  if (node == nullptr || VTP_OperatorIsAtom(node->op) || rank < 0 || rank >= VTP_TreeLength(node))
    return nullptr;
  return VTP_TreeDown(node, rank);
}

std::string TreeName(VTP_TreeP node) {
  const char* name = C_TreeName(node);
  return name != nullptr ? name : "";
}

// Abstract-declarator operators that make an `operator` a conversion operator.
bool IsAbstractDeclarator(VTP_TreeP node) {
  for (VTP_OperatorP op :
       {C_1_op_parenth_dcltr, C_1_op_func_dcltr, C_1_op_array_dcltr, C_1_op_ptr_dcltr,
        C_1_op_ref_dcltr, C_1_op_memptr_dcltr, C_1_op_absdcltr, C_1_op_meta, C_1_op_edited_text})
    if (Is(node, op)) return true;
  return false;
}

// Tells a conversion operator, whose child is a type, from an operator named by a symbol. Both are
// C_1_op_operator nodes, so this test has to come before the plain operator test in Unqualified.
bool IsConversionOperator(VTP_TreeP node) {
  VTP_TreeP type = Kid(node, 0);
  return IsFixed(node, C_1_op_operator, 1) && IsFixed(type, C_1_op_type_id, 2) &&
         IsAbstractDeclarator(Kid(type, 1));
}

// Writers; every one appends to the text of the signature being built.
struct Writer {
  // The methods call each other recursively and add to this one text in the order they reach the
  // nodes, so the order of the calls is the order of the signature.
  std::string out;

  // Writes a blank before the list and one after each name: a const member function ends in "
  // const ", trailing blank included. Signatures are compared and shown with these blanks, so
  // changing them changes the names of functions in the results.
  void Qualifiers(VTP_TreeP list) {
    if (!IsList(list, C_1_op_type_qualifiers)) return;
    out += " ";
    SortedQualifiers(list);
  }

  // The type-qualifier atoms of a list in ascending byte order, each once, each with a blank.
  void SortedQualifiers(VTP_TreeP list) {
    std::vector<std::string> names;
    for (int i = 0; i < VTP_TreeLength(list); ++i)
      if (Is(Kid(list, i), C_1_op_type_qualifier)) names.push_back(AtomText(Kid(list, i)));
    // Sorting and removing duplicates makes the order of writing irrelevant: "volatile const" and
    // "const volatile" both give "const volatile ".
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const std::string& n : names) out += n + " ";
  }

  // Three passes fix the order: qualifiers, then the basic type words, then class names, qualified
  // names and macro calls. So "int const" and "const int" both come out as "const int". Other
  // specifiers, which do not belong to the type, are passed over.
  void Specifiers(VTP_TreeP list) {
    if (!IsList(list, C_1_op_declaration_specifiers)) return;
    SortedQualifiers(list);
    for (int i = 0; i < VTP_TreeLength(list); ++i)
      if (Is(Kid(list, i), C_1_op_typespec)) out += AtomChars(Kid(list, i));
    for (int i = 0; i < VTP_TreeLength(list); ++i) {
      VTP_TreeP s = Kid(list, i);
      if (InPhylum(s, C_1_ph_STRUCT_SPECIFIER)) {
        out += AuditC_ClassName(s);
      } else if (InPhylum(s, C_1_ph_QUALIFIED_ID) && !Is(s, C_1_op_meta)) {
        out += TreeName(s);
      } else if (Is(s, C_1_op_macro_call)) {
        out += AtomChars(s);
      }
    }
  }

  // The last component of a qualified name.
  void Unqualified(VTP_TreeP node) {
    if (Is(node, C_1_op_identifier)) {
      out += AtomChars(node);
    } else if (IsFixed(node, C_1_op_template_name, 2) && Is(Kid(node, 0), C_1_op_identifier)) {
      out += AtomText(Kid(node, 0)) + "<>";
    } else if (IsConversionOperator(node)) {
      out += "operator " + TreeName(node);
      // The name gives the target type's base; its pointer, reference or array part is written
      // here in type mode.
      Declarator(Kid(Kid(node, 0), 1), nullptr, true);
    } else if (Is(node, C_1_op_operator)) {
      out += "operator " + TreeName(node);
    } else if (IsFixed(node, C_1_op_destructor, 1) && Is(Kid(node, 0), C_1_op_identifier)) {
      out += "~";
      out += AtomChars(Kid(node, 0));
    }
  }

  // A node where the declarator loop stops.
  void Leaf(VTP_TreeP node, bool typeMode) {
    if (InPhylum(node, C_1_ph_NESTED_NAME_SPECIFIER) && !VTP_OperatorIsAtom(node->op)) {
      // Spells the class part of a member pointer: for a pointer to a member of A::B this gives "
      // A::B::", and the caller adds the star.
      out += " ";
      for (int i = 0; i < VTP_TreeLength(node); ++i) {
        VTP_TreeP part = Kid(node, i);
        // This handles nested specifiers. In type mode it writes nothing for a plain identifier,
        // so the name below appears once.
        Leaf(part, typeMode);
        if (Is(part, C_1_op_identifier)) {
          out += AtomChars(part);
        } else if (Is(part, C_1_op_template_name)) {
          out += AtomText(Kid(part, 0)) + "<>";
        }
        out += "::";
      }
    } else if (Is(node, C_1_op_identifier)) {
      if (!typeMode) out += AtomChars(node);
    } else if (IsFixed(node, C_1_op_qualified_id, 2) && !typeMode) {
      Unqualified(Kid(node, 1));
      out += " ()";
    }
  }

  // Walks a declarator from the outside in. With typeMode false it looks for the function's name
  // and omits the pointer and array marks of the return type; with typeMode true it writes a type
  // and omits the name. A non-null parameters list replaces the list of every function declarator
  // met on the way, so a function returning a function pointer is shown with the list its caller
  // chose.
  void Declarator(VTP_TreeP node, VTP_TreeP parameters, bool typeMode) {
    for (;;) {
      if (IsFixed(node, C_1_op_func_dcltr, 4)) {
        VTP_TreeP list = parameters != nullptr ? parameters : Kid(node, 1);
        Name(Kid(node, 0), list, typeMode);
        // In type mode a function pointer's list follows its parenthesised star: leaving
        // qualifiers aside, int (*f)(char) adds " (*) (char)" after "int".
        if (typeMode) Parameters(list);
        // The function's own qualifiers come after the parameters, so int get() const gives "get
        // () const ".
        Qualifiers(Kid(node, 2));
        return;
      }
      if (IsFixed(node, C_1_op_ptr_dcltr, 2) || IsFixed(node, C_1_op_ref_dcltr, 2)) {
        if (typeMode) out += Is(node, C_1_op_ptr_dcltr) ? "*" : "&";
        Qualifiers(Kid(node, 0));
        node = Kid(node, 1);
      } else if (IsFixed(node, C_1_op_array_dcltr, 2)) {
        // An array parameter without a size is a pointer.
        if (typeMode) out += Is(Kid(node, 1), C_1_op_none) ? "*" : "[]";
        node = Kid(node, 0);
      } else if (IsFixed(node, C_1_op_parenth_dcltr, 1)) {
        if (typeMode) out += " (";
        // The inner call walks the rest of the declarator itself, so the loop must end here.
        Declarator(Kid(node, 0), parameters, typeMode);
        if (typeMode) out += ")";
        return;
      } else if (IsFixed(node, C_1_op_memptr_dcltr, 3) &&
                 InPhylum(Kid(node, 0), C_1_ph_NESTED_NAME_SPECIFIER)) {
        if (typeMode) {
          Leaf(Kid(node, 0), true);
          out += "*";
        }
        Qualifiers(Kid(node, 1));
        node = Kid(node, 2);
      } else {
        Leaf(node, typeMode);
        return;
      }
    }
  }

  // The name child of a function declarator, with the parameter list after it.
  void Name(VTP_TreeP node, VTP_TreeP parameters, bool typeMode) {
    if (Is(node, C_1_op_identifier) || IsConversionOperator(node)) {
      Unqualified(node);
    } else if (IsFixed(node, C_1_op_qualified_id, 2)) {
      Unqualified(Kid(node, 1));
    } else if (IsFixed(node, C_1_op_template_name, 2) && Is(Kid(node, 0), C_1_op_identifier)) {
      Unqualified(node);
    } else if (IsFixed(node, C_1_op_destructor, 1) && Is(Kid(node, 0), C_1_op_identifier)) {
      Unqualified(node);
    } else if (IsFixed(node, C_1_op_array_dcltr, 2) && IsFixed(Kid(node, 0), C_1_op_operator, 1) &&
               (Is(Kid(Kid(node, 0), 0), C_1_op_op_new) ||
                Is(Kid(Kid(node, 0), 0), C_1_op_op_delete))) {
      // The array forms of new and delete are parsed as an array declarator around the operator,
      // so the brackets are put back by hand.
      out += "operator " + TreeName(node) + "[]";
    } else if (Is(node, C_1_op_operator)) {
      out += "operator " + TreeName(node);
    } else if (IsFixed(node, C_1_op_parenth_dcltr, 1)) {
      if (typeMode) out += " (";
      Name(Kid(node, 0), parameters, typeMode);
      if (typeMode) out += ")";
      return;
    } else {
      Declarator(node, parameters, typeMode);
      return;
    }
    Parameters(parameters);
  }

  // K&R parameters: the type of each name of the identifier list from its declarations.
  void KrParameters(VTP_TreeP list, bool variadic) {
    out += " (";
    // The identifier list is found through the declarator to the left of the declarations. In the
    // variadic form the declarations sit one level deeper, so the walk first goes up to the
    // wrapper.
    VTP_TreeP names = C_FunctionParameters(VTP_TreeLeft(variadic ? VTP_TreeUp(list) : list));
    // A list without a parent belongs to no tree and was made for this call, so it must be
    // destroyed here; one with a parent is part of the module's tree and must stay.
    bool fresh = names != nullptr && VTP_TreeUp(names) == nullptr;
    if (IsList(names, C_1_op_identifiers)) {
      int count = VTP_TreeLength(names);
      for (int i = 0; i < count; ++i) {
        // Every declaration is tried for each name, and Parameter writes only the declarator whose
        // identifier equals it.
        for (int d = 0; d < VTP_TreeLength(list); ++d) Parameter(Kid(list, d), Kid(names, i));
        if (variadic || i + 1 < count) out += ", ";
      }
      out += variadic ? "...)" : ")";
    }
    if (fresh) VTP_TreeDestroy(names);
  }

  // Picks the form of the list: old style or prototype, each with or without "...". A node that is
  // none of these writes nothing, not even parentheses.
  void Parameters(VTP_TreeP list) {
    if (IsFixed(list, C_1_op_var_kr_arglist, 1) && Is(Kid(list, 0), C_1_op_kr_arglist)) {
      KrParameters(Kid(list, 0), true);
    } else if (IsList(list, C_1_op_kr_arglist)) {
      KrParameters(list, false);
    } else if (IsFixed(list, C_1_op_var_parmlist, 1) && Is(Kid(list, 0), C_1_op_parmlist)) {
      out += " (";
      VTP_TreeP fixed = Kid(list, 0);
      for (int i = 0; i < VTP_TreeLength(fixed); ++i) {
        Parameter(Kid(fixed, i), nullptr);
        // Each fixed parameter is followed by a comma since "..." always comes after it: " (int,
        // ...)".
        out += ", ";
      }
      out += "...)";
    } else if (IsList(list, C_1_op_parmlist) || IsList(list, C_1_op_identifiers)) {
      out += " (";
      int count = VTP_TreeLength(list);
      for (int i = 0; i < count; ++i) {
        if (Is(list, C_1_op_identifiers)) {
          // A bare identifier list has no types to show, so the names themselves stand in.
          out += AtomChars(Kid(list, i));
        } else {
          Parameter(Kid(list, i), nullptr);
        }
        if (i + 1 < count) out += ", ";
      }
      out += ")";
    }
  }

  // One parameter's type; names and default values are never written.
  void Parameter(VTP_TreeP node, VTP_TreeP identifier) {
    if (Is(node, C_1_op_macro_call)) {
      out += AtomChars(node);
    } else if (IsFixed(node, C_1_op_decl, 2)) {
      VTP_TreeP declarators = Kid(node, 1);
      if (!IsList(declarators, C_1_op_initdecls)) return;
      for (int i = 0; i < VTP_TreeLength(declarators); ++i) {
        VTP_TreeP d = Kid(declarators, i);
        VTP_TreeP id = C_TreeId(d);
        // Of char *a, b; only the declarator asked for is written: for b that is "char", without
        // the star of a.
        if (identifier == nullptr || id == nullptr || VTP_TreeEqual(id, identifier) == 0) continue;
        Specifiers(Kid(node, 0));
        VTP_TreeP inner = nullptr;
        if ((IsFixed(d, C_1_op_dcltr_affinit, 2) || IsFixed(d, C_1_op_dcltr_callinit, 2) ||
             IsFixed(d, C_1_op_bit_field, 2)) &&
            InPhylum(Kid(d, 0), C_1_ph_DECLARATOR)) {
          // Initialisers and bit-field widths are stripped, leaving the declarator that carries
          // the type.
          inner = Kid(d, 0);
        } else if (IsFixed(d, C_1_op_dcltr_noinit, 1)) {
          inner = Kid(d, 0);
        }
        if (inner != nullptr) Declarator(inner, nullptr, true);
      }
    } else if (IsFixed(node, C_1_op_parm_decl, 3) && Is(Kid(node, 0), C_1_op_macro_call)) {
      out += AtomChars(Kid(node, 0));
      Declarator(Kid(node, 1), nullptr, true);
    } else if (IsFixed(node, C_1_op_parm_decl, 3) &&
               IsList(Kid(node, 0), C_1_op_declaration_specifiers)) {
      Specifiers(Kid(node, 0));
      Declarator(Kid(node, 1), nullptr, true);
    }
  }
};

// Per-module state of the "funcsig" metric, kept in the tail of its declared record.
struct FuncsigMetric : AuditMetricS {
  // Each pair holds a function's tree node and its signature text; the record owns the text until
  // FuncsigRelease.
  std::vector<std::pair<void*, char*>> records;
  qa_c::ItemIndex index;  // of records
  // True while there is nothing computed. FuncsigCompute clears it and FuncsigRelease sets it, so
  // repeated calls of either do the work once.
  bool armed = true;
};

// The downcast holds because AuditCFuncsig_Declare creates the record as a FuncsigMetric; these
// callbacks must not be attached to a plain AuditMetricS.
FuncsigMetric* Funcsig(AuditMetricS* record) { return static_cast<FuncsigMetric*>(record); }

}  // namespace

// Takes over text and returns the string to use instead, so the caller must drop the old pointer.
// The old text is freed only after the join has copied it. Two nulls give null.
char* AuditC_AppendText(char* text, const char* addition) {
  if (text == nullptr) return addition != nullptr ? Audit_StrDup(addition) : nullptr;
  if (addition == nullptr) return text;
  char* joined = AuditC_JoinTexts(text, addition, nullptr);
  Audit_StrFree(text);
  return joined;
}

// Accepts a function definition, a function declarator or an initialised declarator; other nodes
// give an empty string. For int C::get(int a, char b) const the result is "get (int, char) const
// ": no return type, no class and no parameter names.
std::string AuditC_Signature(VTP_TreeP node) {
  VTP_TreeP declarator = nullptr;
  if (IsFixed(node, C_1_op_fndef, 4) && InPhylum(Kid(node, 0), C_1_ph_DECLARATION_SPECIFIERS)) {
    declarator = Kid(node, 1);
  } else if (Is(node, C_1_op_func_dcltr)) {
    declarator = node;
  } else if (InPhylum(node, C_1_ph_INITDCL) && !VTP_OperatorIsAtom(node->op) &&
             VTP_TreeLength(node) >= 1) {
    declarator = Kid(node, 0);
  }
  if (declarator == nullptr) return {};
  VTP_TreeP parameters = C_FunctionParameters(node);
  // As in KrParameters, a parentless list is a temporary this function must destroy, and only
  // after the writer has read it.
  bool fresh = parameters != nullptr && VTP_TreeUp(parameters) == nullptr;
  Writer w;
  w.Declarator(declarator, parameters, false);
  if (fresh) VTP_TreeDestroy(parameters);
  // The text is a member of a local object, which a return would copy; the move avoids that.
  return std::move(w.out);
}

std::string AuditC_ParameterTypes(VTP_TreeP list) {
  Writer w;
  w.Parameters(list);
  // " (" types ")", or nothing for a node that is no parameter list.
  if (w.out.size() < 3) return {};
  // Cuts the leading blank and parenthesis and the closing one: " (int, char)" has 12 characters,
  // and the 9 from position 2 are "int, char". An empty list, " ()", gives an empty string.
  return w.out.substr(2, w.out.size() - 3);
}

void AuditC_FunctionSignature(VTP_TreeP node, char** text) {
  *text = AuditC_AppendText(*text, AuditC_Signature(node).c_str());
}

namespace {

// The metric takes no options; a null or empty value is accepted as well as the usual single item.
int FuncsigParameter(AuditMetricS* record, const char* format, TListS* value, int phase) {
  Funcsig(record)->armed = true;
  if (phase != 2 && value != nullptr && value->count > 1) return 1;
  return AuditCMetric_ResetFormat(record, format, phase);
}

void FuncsigCompute(AuditMetricS* record) {
  FuncsigMetric* m = Funcsig(record);
  if (!m->armed) return;
  m->armed = false;
  const TListS& items = auditC_contents.functionItems;
  for (int i = 0; i < items.count; ++i) {
    // It must start as null, because AuditC_FunctionSignature appends to what it finds. A function
    // without a readable signature still gets an allocated empty text.
    char* text = nullptr;
    AuditC_FunctionSignature(static_cast<VTP_TreeP>(items.items[i]), &text);
    m->records.emplace_back(items.items[i], text);
    // The index stores a position and not an address, so it stays right when the vector grows and
    // moves its elements.
    m->index.Add(items.items[i], m->records.size() - 1);
  }
}

// Returns the text's address as a word, still owned by the record and invalid after
// FuncsigRelease. An item that is not among the computed functions gives 0.
Audit_Word FuncsigValue(AuditMetricS* record, void* item) {
  FuncsigMetric* m = Funcsig(record);
  const std::size_t* at = m->index.Find(item);
  return at != nullptr ? reinterpret_cast<Audit_Word>(m->records[*at].second) : 0;
}

void FuncsigRelease(AuditMetricS* record) {
  FuncsigMetric* m = Funcsig(record);
  if (m->armed) return;
  // The pairs hold raw pointers, so the texts must be freed before the vector is cleared.
  for (auto& r : m->records) Audit_StrFree(r.second);
  m->records.clear();
  m->index.Clear();
  m->armed = true;
}

}  // namespace

// As a string metric it has no bounds to fail: AuditCMetric_CheckBounds compares integers and
// numbers only and passes every other type.
void AuditCFuncsig_Declare() {
  // Declared records live for the whole process.
  auto* record = new FuncsigMetric{};
  AuditMetric_Declare(record, "funcsig", AuditCMetric_Name, FuncsigParameter, FuncsigCompute,
                      FuncsigRelease, FuncsigValue, AuditCMetric_CheckBounds, auditC_functionLevel,
                      query_StringType);
}
