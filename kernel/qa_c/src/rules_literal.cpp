// Literal constants and initialisation: literals only in constant definitions or from an
// allowed list, constructors that initialise every instance attribute in their initialiser
// list, and global variables initialised where they are defined.
#include <cstring>
#include <string>
#include <vector>

#include <syn_c/c_query.h>
#include <syn_c/c_walk.h>

#include "class_sections.h"
#include "qa_c/contexts.h"
#include "qa_c/qa_c.h"
#include "qa_c/rules.h"
#include "qa_c/tree_helpers.h"
#include "qa_c_internal.h"
#include "rule_family.h"

namespace qa_c {
namespace {

// ---- const ---------------------------------------------------------------------------------

// An allowed text ending in "*" allows every literal that begins with what precedes it.
bool Allowed(const TListS& allowed, const std::string& literal) {
  for (int i = 0; i < allowed.count; ++i) {
    std::string text = static_cast<const char*>(allowed.items[i]);
    if (!text.empty() && text.back() == '*') {
      if (literal.compare(0, text.size() - 1, text, 0, text.size() - 1) == 0) return true;
    } else if (literal == text) {
      return true;
    }
  }
  return false;
}

// At most this many literals of one initialiser list are reported (counted per element).
constexpr int kListReports = 5;

bool IsConstantDefinition(VTP_TreeP node) {
  return (IsFixed(node, C_1_op_extdecl, 2) || IsFixed(node, C_1_op_decl, 2) ||
          IsFixed(node, C_1_op_struct_decl, 2) || IsFixed(node, C_1_op_member_decl, 2)) &&
         C_HasQualifier(Kid(node, 0), "const");
}

void Literals(RuleRecord* rule, VTP_TreeP node);

// The operators LiteralsVisit looks at; it enters every other node but atoms.
const OperatorSet& LiteralsOperators() {
  static const OperatorSet set{
      &C_1_op_integer, &C_1_op_float,       &C_1_op_character,   &C_1_op_string,
      &C_1_op_case,    &C_1_op_extern_def,  &C_1_op_pp_define,   &C_1_op_pp_line,
      &C_1_op_asm,     &C_1_op_bit_field,   &C_1_op_enumlist,    &C_1_op_extdecl,
      &C_1_op_decl,    &C_1_op_struct_decl, &C_1_op_member_decl, &C_1_op_initializer_list};
  return set;
}

// Answers whether the node's children are to be searched in turn.
bool LiteralsVisit(RuleRecord* rule, VTP_TreeP node) {
  if (node == nullptr) return false;
  // Of a linkage specification, only the declarations count.
  VTP_TreeP up = node->parent;
  if (IsFixed(up, C_1_op_extern_def, 2) && node != VTP_TreeDown(up, 1)) return false;
  if (!LiteralsOperators().Has(node)) return !IsAtom(node);
  if (Is(node, C_1_op_integer) || Is(node, C_1_op_float) || Is(node, C_1_op_character) ||
      Is(node, C_1_op_string)) {
    if (IsAtom(node) && (rule->texts.count == 0 || !Allowed(rule->texts, AtomText(node))))
      Report(rule, node);
    return false;
  }
  if (IsAtom(node)) return false;
  if (Is(node, C_1_op_initializer_list)) {
    int before = ReportCount(rule);
    for (int i = 0; i < Length(node) && ReportCount(rule) - before < kListReports; ++i)
      Literals(rule, Kid(node, i));
    return false;
  }
  // A case label's value counts unless labels are exempt.
  if (IsFixed(node, C_1_op_case, 1)) return rule->current == 0;
  // Its declarations are searched here, so that the shared walk need not ask every node for
  // its parent.
  if (IsFixed(node, C_1_op_extern_def, 2)) {
    Literals(rule, Kid(node, 1));
    return false;
  }
  return !(Is(node, C_1_op_pp_define) || Is(node, C_1_op_pp_line) || Is(node, C_1_op_asm) ||
           Is(node, C_1_op_bit_field) || Is(node, C_1_op_enumlist) || IsConstantDefinition(node));
}

void Literals(RuleRecord* rule, VTP_TreeP node) {
  Descend(node, [&](VTP_TreeP n) { return LiteralsVisit(rule, n); });
}

// The allowed texts; a first text "MRV_SWITCH_CONST" also exempts case labels (a flag without
// a default, kept as it was by an empty list).
int ConstParam(AuditStandardS* record, TListS* value, int phase) {
  if (phase != 2) {
    TListS* typed = value;
    if (AuditC_CheckOneParam(&typed, "LIST") != 0) return 1;
    if (typed->count >= 2) {
      auto* first = static_cast<TListS*>(typed->items[1]);
      if (first == nullptr || first->count < 2 || first->items[0] == nullptr ||
          std::strcmp(static_cast<const char*>(first->items[0]), "STRING") != 0)
        return 1;
      const char* text = static_cast<const char*>(first->items[1]);
      AsRule(record)->current = text != nullptr && std::strcmp(text, "MRV_SWITCH_CONST") == 0;
    }
  }
  return RuleParamLenientList(record, value, phase);
}

// ---- constrinit ----------------------------------------------------------------------------

// The names a constructor's initialiser list initialises.
std::vector<std::string> InitialisedNames(VTP_TreeP body) {
  std::vector<std::string> names;
  if (!IsFixed(body, C_1_op_ctor_initializer, 2) || !Is(Kid(body, 0), C_1_op_member_init_list))
    return names;
  VTP_TreeP list = Kid(body, 0);
  for (int i = 0; i < Length(list); ++i) {
    VTP_TreeP init = Kid(list, i);
    if (Length(init) != 2 || Is(Kid(init, 0), C_1_op_none)) continue;
    const char* name = C_TreeName(Kid(init, 0));
    names.emplace_back(name != nullptr ? name : "");
  }
  return names;
}

bool MissesAttribute(Hash_TableP attributes, const std::vector<std::string>& names) {
  if (attributes == nullptr) return false;
  Hash_IteratorS it{};
  for (Hash_EntryP e = Hash_First(attributes, &it); e != nullptr; e = Hash_Next(&it)) {
    if (reinterpret_cast<long>(e->value) == 2) continue;  // static attributes need no initialiser
    bool found = false;
    for (const std::string& n : names) found = found || n == static_cast<const char*>(e->key);
    if (!found) return true;
  }
  return false;
}

int ConstrinitVisit(VTP_TreeP node, int, void* client) {
  if (!IsFixed(node, C_1_op_fndef, 4)) return 1;
  AuditCClassS* c = AuditC_GetClass(AuditC_ConstructorName(node));
  if (c == nullptr) return 1;
  std::vector<std::string> names = InitialisedNames(Kid(node, 3));
  if (MissesAttribute(c->privateAttributes, names) || MissesAttribute(c->publicAttributes, names) ||
      MissesAttribute(c->protectedAttributes, names))
    Report(static_cast<RuleRecord*>(client), node);
  return 1;
}

// ---- globinit ------------------------------------------------------------------------------

bool FirstSpecifierIs(VTP_TreeP specifiers, const char* word) {
  int n = Length(specifiers);
  VTP_TreeP first = Kid(specifiers, 0);
  return (n == 2 || n == 3) && Is(first, C_1_op_storage_class) && AtomText(first) == word;
}

int GlobinitVisit(VTP_TreeP node, int, void* client) {
  if (!IsFixed(node, C_1_op_extdecl, 2) || !Is(Kid(node, 1), C_1_op_initdecls)) return 0;
  VTP_TreeP specifiers = Kid(node, 0), declarators = Kid(node, 1);
  VTP_TreeP only = Length(declarators) == 1 ? Kid(declarators, 0) : nullptr;
  bool lonelyNoinit = IsFixed(only, C_1_op_dcltr_noinit, 1);
  if ((FirstSpecifierIs(specifiers, "typedef") && lonelyNoinit) ||
      FirstSpecifierIs(specifiers, "extern") ||
      (lonelyNoinit && Is(Kid(only, 0), C_1_op_func_dcltr)))
    return 0;
  for (int i = 0; i < Length(declarators); ++i) {
    VTP_TreeP d = Kid(declarators, i);
    if (IsFixed(d, C_1_op_dcltr_noinit, 1)) Report(static_cast<RuleRecord*>(client), Kid(d, 0));
  }
  return 0;
}

}  // namespace
}  // namespace qa_c

using namespace qa_c;

void AuditCStandard_Declare_const() {
  DeclareConcurrentVisitRule("const", LiteralsVisit, ConstParam)->triggers = [](VTP_OperatorP op) {
    return LiteralsOperators().HasOperator(op);
  };
}
void AuditCStandard_Declare_constrinit() {
  DeclareConcurrentMappedRule("constrinit", MapModuleFunctions, ConstrinitVisit,
                              ResetNoneWithBrowser);
}
void AuditCStandard_Declare_globinit() {
  DeclareConcurrentMappedRule("globinit", C_MapDeclarations, GlobinitVisit, RuleParamNone);
}
