// Full names, unit kinds, measure strings, the walk over every unit, the text helpers and the
// identification metrics.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include <adafront/adafront.h>
#include <qa/audit.h>
#include <qa_c/qa_c.h>
#include <treekit/vtp.h>

#include "qa_ada/qa_ada.h"
#include "qa_ada_internal.h"

namespace qa_ada {

namespace {

// Appends "." and the upper-case text for each component, so Pkg.Inner.Proc gives
// ".PKG.INNER.PROC". It recurses for prefixes and the parts of compound names and loops down the
// last part; a node of a kind not handled here adds nothing.
void AppendName(VTP_TreeP node, std::string& out) {
  while (node != nullptr) {
    if (Has(node, ADA_4_op_attribute, 3) && Is(Kid(node, 1), ADA_4_op_identifier) &&
        Is(Kid(node, 2), ADA_4_op_void)) {
      // An attribute without an argument reads as two components: T'Class gives ".T.CLASS".
      AppendName(Kid(node, 0), out);
      node = Kid(node, 1);
    } else if (Has(node, ADA_4_op_comp_unit, 3)) {
      node = Kid(node, 2);
    } else if ((Has(node, ADA_4_op_selected_component, 2) &&
                IsAny(Kid(node, 0), {ADA_4_op_identifier, ADA_4_op_selected_component,
                                     ADA_4_op_indexed_component_or_function_call})) ||
               Has(node, ADA_4_op_indexed_component_or_function_call, 2)) {
      AppendName(Kid(node, 0), out);
      node = Kid(node, 1);
    } else if (Has(node, ADA_4_op_subunit, 2) || Has(node, ADA_4_op_generic_declaration, 2) ||
               Has(node, ADA_4_op_selected_component, 2)) {
      // Goes on with the second child alone. A subunit therefore gives its body's name without the
      // parent unit, which AuditAda_GetFullNames puts in front, and a selected component with any
      // other kind of prefix gives just its selector.
      node = Kid(node, 1);
    } else if (IsAny(node, {ADA_4_op_identifier, ADA_4_op_operator, ADA_4_op_character_literal,
                            ADA_4_op_numeric_literal, ADA_4_op_string_literal})) {
      out += '.';
      // The cast to unsigned char is needed because toupper is undefined for negative values,
      // which a plain char above 127 can have.
      for (const char* p = AtomText(node); p != nullptr && *p != '\0'; ++p)
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
      return;
    } else if (Is(node, ADA_4_op_compound_name)) {
      for (int i = 0; i < Length(node); ++i) AppendName(Kid(node, i), out);
      return;
    } else if (Length(node) >= 1 &&
               IsAny(
                   node,
                   {ADA_4_op_package_declaration, ADA_4_op_package_body,
                    ADA_4_op_subprogram_declaration, ADA_4_op_subprogram_body,
                    ADA_4_op_function_header, ADA_4_op_procedure_header, ADA_4_op_task_declaration,
                    ADA_4_op_task_body, ADA_4_op_type_declaration, ADA_4_op_generic_type,
                    ADA_4_op_object_declaration, ADA_4_op_goto_statement, ADA_4_op_identifiers_list,
                    ADA_4_op_protected_declaration, ADA_4_op_protected_body})) {
      // The name sits in the first child, sometimes several steps down: a subprogram body leads to
      // its header, and the header to the name. Of a list of identifiers such as A, B the first
      // alone is taken.
      node = Kid(node, 0);
    } else {
      return;
    }
  }
}

// Keeps the text behind the const char* results of the functions below. Each has its own string,
// so they don't overwrite one another, but a second call of the same function replaces its earlier
// result; a caller that needs both must copy the first.
struct Buffers {
  std::string fullName, measure, stripped, cut;
};

Buffers& B() {
  static Buffers buffers;
  return buffers;
}

// Null for any other header lets AuditAda_FunctionType go on to its later tests.
const char* HeaderKind(VTP_TreeP header, const char* function, const char* procedure) {
  if (Is(header, ADA_4_op_function_header)) return function;
  if (Is(header, ADA_4_op_procedure_header)) return procedure;
  return nullptr;
}

void WalkList(VTP_TreeP list, ADA_WalkF callback, void* data);

bool Holds(VTP_TreeP list, VTP_TreeP node) {
  for (int i = 0; i < Length(list); ++i)
    if (VTP_TreeDown(list, i) == node) return true;
  return false;
}

// Reports a unit before what it contains, then goes down through the statements and declarations
// that can hold further units. Wrappers such as a compilation unit or a label are passed through
// without a report, and a node of a kind not listed ends the walk on that branch.
void Visit(VTP_TreeP node, ADA_WalkF callback, void* data) {
  if (node == nullptr) return;
  // Optional parts may hold something other than a list; those are skipped.
  auto walk = [&](VTP_TreeP child) {
    if (IsList(child)) WalkList(child, callback, data);
  };
  // Reports the node; false when the callback took it out of its list, so that the walk does
  // not go down into a unit that may be gone.
  auto report = [&] {
    // The parent is fetched before the callback, which may detach the node. A node without a
    // parent list can't be taken out of one, so it counts as still there.
    VTP_TreeP list = VTP_TreeUp(node);
    callback(node, data);
    return list == nullptr || !IsList(list) || Holds(list, node);
  };
  if (Is(node, ADA_4_op_compilation) || Is(node, ADA_4_op_if_statement)) {
    WalkList(node, callback, data);
  } else if (Has(node, ADA_4_op_comp_unit, 3)) {
    Visit(Kid(node, 2), callback, data);
  } else if (Has(node, ADA_4_op_labeled_statement, 2) || Has(node, ADA_4_op_named_statement, 2) ||
             Has(node, ADA_4_op_select_clause, 2)) {
    Visit(Kid(node, 1), callback, data);
  } else if (Is(node, ADA_4_op_subprogram_declaration) || Is(node, ADA_4_op_task_declaration)) {
    // Nothing below a declaration is visited, so it makes no difference here whether the callback
    // removed it.
    callback(node, data);
  } else if (Has(node, ADA_4_op_package_declaration, 2) || Has(node, ADA_4_op_package_body, 2) ||
             Has(node, ADA_4_op_subprogram_body, 2) || Has(node, ADA_4_op_task_body, 2)) {
    if (report()) Visit(Kid(node, 1), callback, data);
  } else if (Has(node, ADA_4_op_subunit, 2) && Length(Kid(node, 1)) == 2) {
    // Steps over the body inside the subunit straight to that body's content; otherwise the same
    // unit would be reported twice, as subunit and as body.
    if (report()) Visit(Kid(Kid(node, 1), 1), callback, data);
  } else if (Has(node, ADA_4_op_generic_declaration, 2)) {
    // A generic package is reported once, as the generic declaration, and the walk resumes at its
    // specification. A generic subprogram is reported and not entered.
    if (report() && Has(Kid(node, 1), ADA_4_op_package_declaration, 2))
      Visit(Kid(Kid(node, 1), 1), callback, data);
  } else if (Has(node, ADA_4_op_block_statement, 3)) {
    for (int i = 0; i < 3; ++i) walk(Kid(node, i));
  } else if (Has(node, ADA_4_op_package_specification, 2) ||
             Has(node, ADA_4_op_selective_accept, 2)) {
    walk(Kid(node, 0));
    walk(Kid(node, 1));
  } else if (Has(node, ADA_4_op_conditional_entry_call, 3)) {
    walk(Kid(node, 1));
    walk(Kid(node, 2));
  } else if (Has(node, ADA_4_op_timed_entry_call, 3)) {
    walk(Kid(node, 1));
    Visit(Kid(node, 2), callback, data);
  } else if (Has(node, ADA_4_op_accept_alternative, 2)) {
    VTP_TreeP accept = Kid(node, 0);
    // The alternative is reported in place of the accept statement it holds. Then come the
    // statements of the accept and those that follow it. Without a statement list in the accept,
    // neither is reported or entered.
    if (Has(accept, ADA_4_op_accept_statement, 4) && IsList(Kid(accept, 2)) && report()) {
      walk(Kid(accept, 2));
      walk(Kid(node, 1));
    }
  } else if (Has(node, ADA_4_op_alternative, 2) || Has(node, ADA_4_op_conditional_clause, 2) ||
             Has(node, ADA_4_op_case_statement, 2) || Has(node, ADA_4_op_delay_alternative, 2) ||
             Has(node, ADA_4_op_loop_statement, 2)) {
    walk(Kid(node, 1));
  } else if (Has(node, ADA_4_op_accept_statement, 4) && IsList(Kid(node, 2))) {
    if (report()) walk(Kid(node, 2));
  } else if (Has(node, ADA_4_op_exception_alternative, 3)) {
    walk(Kid(node, 2));
  }
}

// The callback may change the list: the walk goes on after the element wherever it now is, at
// the same index when it left.
void WalkList(VTP_TreeP list, ADA_WalkF callback, void* data) {
  EachChild(list, [&](VTP_TreeP element) { Visit(element, callback, data); });
}

// ---- identification metrics ----

Audit_Word IdentValue(AuditMetricS* record, void* item) {
  auto* node = static_cast<VTP_TreeP>(item);
  const char* name = record->name;
  const AuditAdaContents& c = auditAda_contents;
  if (std::strcmp(name, "module") == 0) return AuditC_TextWord(c.moduleName);
  if (std::strcmp(name, "mtime") == 0) return AuditC_TextWord(Audit_TimeString(c.moduleTime));
  if (std::strcmp(name, "function") == 0)
    return AuditC_TextWord(Audit_TclConverttoUtf8(AuditAda_GetFullName(node)));
  if (std::strcmp(name, "type") == 0) return AuditC_TextWord(AuditAda_FunctionType(node));
  // A unit without coordinates lies at 0.
  int first = 0, last = 0;
  if (std::strcmp(name, "line") == 0) {
    AuditAda_TreeLines(node, &first, &last);
    return first;
  }
  AuditAda_TreeCoords(node, &first, &last);
  return std::strcmp(name, "start") == 0 ? first : last;
}

void DeclareIdent(const char* name, int level, Query_TypeP type) {
  // Declared records live for the whole process.
  AuditMetric_Declare(new AuditMetricS{}, name, AuditAdaMetric_Name, AuditAdaMetric_ResetNone,
                      AuditC_NoMetricStep, AuditC_NoMetricStep, IdentValue, AuditC_WithinBounds,
                      level, type);
}

}  // namespace

std::string FullName(VTP_TreeP node) {
  std::string out;
  AppendName(node, out);
  // Drops the "." that AppendName puts before the first component.
  return out.empty() ? out : out.substr(1);
}

// The numbers are the levels of AuditAda_LevelName. The module's name is declared at both, so that
// a unit's values also tell which module it lies in.
void DeclareIdentification() {
  DeclareIdent("module", 0, query_StringType);
  DeclareIdent("mtime", 0, query_StringType);
  DeclareIdent("module", 1, query_StringType);
  DeclareIdent("function", 1, query_StringType);
  DeclareIdent("type", 1, query_StringType);
  DeclareIdent("start", 1, query_IntegerType);
  DeclareIdent("stop", 1, query_IntegerType);
  DeclareIdent("line", 1, query_IntegerType);
}

}  // namespace qa_ada

using namespace qa_ada;

// The result is valid until the next call.
const char* AuditAda_GetFullName(VTP_TreeP node) {
  return B().fullName.assign(FullName(node)).c_str();
}

// Builds the name from the inside out: the signature first, then each enclosing unit in front of
// it, so a parameterless procedure P in package Q goes from "P ()" to "P" to "Q.P". The result is
// a fresh copy from Audit_StrDup that belongs to the caller.
char* AuditAda_GetFullNames(VTP_TreeP node) {
  // AuditAda_StripEmptyParams may return its argument, a temporary that lives just to the end of
  // this statement, so the text is copied at once.
  std::string text = AuditAda_StripEmptyParams(Signature(node).c_str());
  if (Has(node, ADA_4_op_subunit, 2)) text = FullName(Kid(node, 0)) + "." + text;
  // Starts at the parent, as the node's own name is already in the text.
  for (VTP_TreeP up = node != nullptr ? VTP_TreeUp(node) : nullptr; up != nullptr;
       up = VTP_TreeUp(up)) {
    if (Has(up, ADA_4_op_subunit, 2))
      text = FullName(Kid(up, 0)) + "." + text;
    else if (IsAny(up, {ADA_4_op_package_declaration, ADA_4_op_package_body,
                        ADA_4_op_generic_declaration, ADA_4_op_task_body, ADA_4_op_task_declaration,
                        ADA_4_op_protected_declaration, ADA_4_op_protected_body,
                        ADA_4_op_subprogram_body}))
      text = FullName(up) + "." + text;
  }
  return Audit_StrDup(text.c_str());
}

// Prefers a name and falls back on printed source: a module gives "module", a unit its full name,
// a named statement its label, " : " and the statement, and other nodes their printed line.
const char* AuditAda_MeasureString(void* item) {
  auto* node = static_cast<VTP_TreeP>(item);
  if (node == nullptr) return "";
  if (Is(node, ADA_4_op_compilation) || Is(node, ADA_4_op_comp_unit)) return "module";
  std::string& out = B().measure;
  out = FullName(node);
  if (!out.empty()) return out.c_str();
  if (Has(node, ADA_4_op_named_statement, 2)) {
    const char* label = AtomText(Kid(node, 0));
    out = label != nullptr ? label : "";
    out += " : ";
    out += AuditC_PrintedLine(ADA_4_PP_Dispatch, Kid(node, 1));
    return out.c_str();
  }
  out = AuditC_PrintedLine(ADA_4_PP_Dispatch, node);
  // Three characters are dropped, the width of "if ", and just for the clause of rank 0; later
  // clauses keep their whole text.
  VTP_TreeP parent = VTP_TreeUp(node);
  // The first clause of an if prints its "if"'s place: the clause alone follows it.
  if (Is(node, ADA_4_op_conditional_clause) && parent != nullptr && VTP_TreeRank(node) == 0)
    out.erase(0, std::min<std::size_t>(3, out.size()));
  return out.c_str();
}

const char* AuditAda_ModuleName() { return auditAda_contents.moduleName; }

// The more specific shapes are tested first, since the plain tests after them would match the same
// nodes. A subunit has the type of the body it holds, and a node that is no unit gives "".
const char* AuditAda_FunctionType(VTP_TreeP node) {
  if (Has(node, ADA_4_op_subprogram_declaration, 2))
    if (const char* kind = HeaderKind(Kid(node, 0), "func_decl", "proc_decl")) return kind;
  if (Is(node, ADA_4_op_task_declaration)) return "task_decl";
  if (Is(node, ADA_4_op_package_declaration)) return "pack_decl";
  if (Has(node, ADA_4_op_generic_declaration, 2) && Is(Kid(node, 1), ADA_4_op_package_declaration))
    return "gen_pack";
  if (Is(node, ADA_4_op_generic_declaration)) {
    VTP_TreeP unit = Kid(node, 1);
    if (Is(unit, ADA_4_op_subprogram_declaration))
      if (const char* kind = HeaderKind(Kid(unit, 0), "gen_func", "gen_proc")) return kind;
  }
  // A body whose second child is a stub has no content here, so subprogram, task and package stubs
  // are classed as declarations.
  const bool stub = Length(node) == 2 && Is(Kid(node, 1), ADA_4_op_stub);
  if (Has(node, ADA_4_op_subprogram_body, 2))
    if (const char* kind = HeaderKind(Kid(node, 0), stub ? "func_decl" : "func_body",
                                      stub ? "proc_decl" : "proc_body"))
      return kind;
  if (Has(node, ADA_4_op_task_body, 2) && stub) return "task_decl";
  if (Is(node, ADA_4_op_task_body)) return "task_body";
  if (Has(node, ADA_4_op_package_body, 2) && stub) return "pack_decl";
  if (Is(node, ADA_4_op_package_body)) return "pack_body";
  if (Is(node, ADA_4_op_protected_body)) return "prot_body";
  if (Has(node, ADA_4_op_subunit, 2)) return AuditAda_FunctionType(Kid(node, 1));
  return "";
}

void AuditAda_MapAllFunctions(VTP_TreeP tree, ADA_WalkF callback, void* data) {
  Visit(tree, callback, data);
}

void AuditAda_TreeCoords(VTP_TreeP node, int* first, int* last) {
  AuditC_TreeCoords(node, first, last);
}

void AuditAda_TreeLines(VTP_TreeP node, int* first, int* last) {
  AuditC_TreeLines(node, first, last);
}

int AuditAda_ModifyTime(const char* path) { return static_cast<int>(AuditC_ModifyTime(path)); }

int AuditAda_CheckOneParam(TListS** value, const char* kind) {
  return AuditC_CheckOneParam(value, kind);
}

// Steps through a subunit and its body to the block. A stub, a declaration or null ends at
// something that is no block and gives null.
VTP_TreeP AuditAda_UnitBlock(VTP_TreeP node) {
  while (Length(node) == 2 &&
         IsAny(node, {ADA_4_op_subunit, ADA_4_op_package_body, ADA_4_op_subprogram_body,
                      ADA_4_op_task_body, ADA_4_op_protected_body}))
    node = Kid(node, 1);
  return Is(node, ADA_4_op_block_statement) ? node : nullptr;
}

// Returns 0 for equal names, as strcmp does, and ignores case because Ada names do. Unequal names
// always give 1, so the result can't be used for sorting. Two nulls are equal; one null equals
// nothing else.
int AuditAda_NameEqual(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a == b ? 0 : 1;
  return strcasecmp(a, b) == 0 ? 0 : 1;
}

// Without " ()" in it, the text itself is returned, null included; otherwise the result lies in
// the shared buffer until the next call that strips. "A ().B ()" becomes "A.B".
const char* AuditAda_StripEmptyParams(const char* text) {
  if (text == nullptr || std::strstr(text, " ()") == nullptr) return text;
  std::string& out = B().stripped;
  out.clear();
  for (const char* p = text; *p != '\0';) {
    if (std::strncmp(p, " ()", 3) == 0) {
      p += 3;
      // An empty list that isn't followed by another component ends the name, and the rest is
      // dropped with it: "F () RETURN INTEGER" becomes "F".
      if (*p != '.') break;
      continue;
    }
    out += *p++;
  }
  return out.c_str();
}

// Cuts at the first " (", so "P.Q (INTEGER)" gives "P.Q" and "A (T).B" gives "A". A text without a
// list comes back as the same pointer.
const char* AuditAda_CutParams(const char* text) {
  const char* at = text != nullptr ? std::strstr(text, " (") : nullptr;
  if (at == nullptr) return text;
  return B().cut.assign(text, at).c_str();
}

// Returns a pointer into the text, not a copy. The last dot counts even inside a parameter list,
// so such a list has to be cut off beforehand.
const char* AuditAda_LastComponent(const char* text) {
  if (text == nullptr) return nullptr;
  const char* dot = std::strrchr(text, '.');
  return dot != nullptr ? dot + 1 : text;
}

// The copy belongs to the caller.
char* AuditAda_UpperCopy(const char* text) {
  if (text == nullptr) return nullptr;
  char* copy = Audit_StrDup(text);
  for (char* p = copy; *p != '\0'; ++p)
    *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return copy;
}

namespace qa_ada {

// With cutParameters, ".P.F (INTEGER)" followed by a push of G becomes ".P.F.G". The cut is
// lasting: after the matching Pop the text is ".P.F", without the list.
void ScopeName::Push(std::string_view name) {
  if (cutParameters && !lengths.empty()) {
    // The blank before the enclosing name's parameter list goes with it.
    const std::size_t open = text.find('(');
    if (open != std::string::npos) {
      const std::size_t from = open > 0 ? open - 1 : open;
      const std::size_t removed = text.size() - from;
      text.erase(from);
      // The recorded length must shrink with the text, or Pop would later erase part of the
      // enclosing scope. In the example it goes from 11 to 1.
      lengths.back() -= std::min(removed, lengths.back());
    }
  }
  if (!name.empty() && name[0] == '.') name.remove_prefix(1);
  text += '.';
  for (char ch : name) text += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // The length is taken after a leading "." was removed; Pop adds one for the "." written above.
  lengths.push_back(name.size());
}

// A pop without a matching push does nothing.
void ScopeName::Pop() {
  if (lengths.empty()) return;
  text.erase(text.size() - std::min(text.size(), lengths.back() + 1));
  lengths.pop_back();
}

// With strip, ".P.F ()" gives "P.F"; without it, "P.F ()".
std::string WrittenName(const std::string& name, bool strip) {
  const char* text = name.c_str();
  if (*text == '.') ++text;
  if (strip) text = AuditAda_StripEmptyParams(text);
  return Audit_TclConverttoUtf8(text);
}

std::string ViewTitle(const char* word) {
  // Without an application directory the parentheses stay empty.
  const char* application = auditAda_contents.applicationDirectory;
  return std::string(word) + " (" + (application != nullptr ? application : "") + ")";
}

}  // namespace qa_ada
