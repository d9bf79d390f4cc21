// Implicit-type and include-kind rules: names declared without a type, and includes of files
// of a kind that the including file's kind may not include.
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <syn_c/c_query.h>
#include <vmcore/path.h>

#include "qa_c/qa_c.h"
#include "qa_c/rules.h"
#include "qa_c/signature.h"
#include "qa_c/tree_helpers.h"
#include "qa_c_internal.h"
#include "rule_family.h"

namespace qa_c {
namespace {

// ---- imptype -------------------------------------------------------------------------------

const OperatorSet& ExplicitTypes() {
  static const OperatorSet set{&C_1_op_typespec,   &C_1_op_typeof,      &C_1_op_macro_call,
                               &C_1_op_struct,     &C_1_op_union,       &C_1_op_enum,
                               &C_1_op_class,      &C_1_op_typename_id, &C_1_op_qualified_id,
                               &C_1_op_destructor, &C_1_op_operator,    &C_1_op_template_name,
                               &C_1_op_meta,       &C_1_op_edited_text};
  return set;
}

bool NoDeclarator(VTP_TreeP node) {
  return Is(node, C_1_op_none) ||
         ((Is(node, C_1_op_initdecls) || Is(node, C_1_op_members)) && Length(node) == 0);
}

void Imptype(RuleRecord* rule, VTP_TreeP node);

void SearchKids(RuleRecord* rule, VTP_TreeP node) {
  for (int i = 0, n = Length(node); i < n; ++i) Imptype(rule, Kid(node, i));
}

void Parameters(RuleRecord* rule, VTP_TreeP definition) {
  VTP_TreeP params = FunctionParametersOrNull(definition);
  if (Is(params, C_1_op_identifiers)) {
    for (int i = 0, n = Length(params); i < n; ++i) Report(rule, Kid(params, i));
  } else if (Is(params, C_1_op_parmlist)) {
    for (int i = 0, n = Length(params); i < n; ++i) {
      VTP_TreeP p = Kid(params, i);
      VTP_TreeP specifiers = Kid(p, 0);
      if (IsFixed(p, C_1_op_parm_decl, 3) && Is(specifiers, C_1_op_declaration_specifiers) &&
          Length(specifiers) == 1 && Is(Kid(specifiers, 0), C_1_op_identifier) &&
          Is(Kid(p, 1), C_1_op_absdcltr))
        Report(rule, Kid(specifiers, 0));  // a parameter written as a bare name
    }
  } else if (Is(params, C_1_op_var_kr_arglist) || Is(params, C_1_op_kr_arglist)) {
    SearchKids(rule, params);
  }
}

void Specifiers(RuleRecord* rule, VTP_TreeP list) {
  VTP_TreeP owner = VTP_TreeUp(list);
  if (owner != nullptr && (AuditC_IsConstructorDecl(owner) || AuditC_IsDestructorDecl(owner) ||
                           AuditC_IsOperatorDecl(owner)))
    return;
  bool name = false, type = false;
  for (int i = 0, n = Length(list); i < n; ++i) {
    VTP_TreeP specifier = Kid(list, i);
    Imptype(rule, specifier);
    name = name || Is(specifier, C_1_op_identifier);
    type = type || ExplicitTypes().Has(specifier);
  }
  if (type || owner == nullptr) return;
  if (NoDeclarator(Kid(owner, 1))) {
    if (name) Report(rule, owner);  // the declared name was taken for a type
  } else if (!name && !Is(owner, C_1_op_type_id)) {
    Report(rule, owner);
  }
}

// The operators at which ImptypeVisit does more than enter a node.
constexpr auto ImptypeOperators =
    AtOperators<&C_1_op_new, &C_1_op_parmlist, &C_1_op_fndef, &C_1_op_expr_stmt,
                &C_1_op_declaration_specifiers, &C_1_op_type_specifiers>;

// Answers whether the node's children are to be searched in turn.
bool ImptypeVisit(RuleRecord* rule, VTP_TreeP node) {
  if (node == nullptr || IsAtom(node) || Is(node, C_1_op_new) || Is(node, C_1_op_parmlist))
    return false;
  if (IsFixed(node, C_1_op_fndef, 4)) {
    Imptype(rule, Kid(node, 0));
    Imptype(rule, Kid(node, 3));
    Parameters(rule, node);
  } else if (IsFixed(node, C_1_op_expr_stmt, 1) && Is(Kid(node, 0), C_1_op_identifier)) {
    Report(rule, node);
  } else if (Is(node, C_1_op_declaration_specifiers) || Is(node, C_1_op_type_specifiers)) {
    Specifiers(rule, node);
  } else {
    return true;
  }
  return false;
}

void Imptype(RuleRecord* rule, VTP_TreeP node) {
  Descend(node, [&](VTP_TreeP n) {
    return ImptypeOperators(n->op) ? ImptypeVisit(rule, n) : !IsAtom(n);
  });
}

// In the shared walk a definition's body is searched as the walk goes through it, instead of
// by a search of its own: what the body reports goes before what the definition's parameters
// reported (as when the parameters are looked at after the body), and the declarator is left
// out. The definitions whose parameters reported, with how many nodes.
struct Definitions : RuleState {
  std::unordered_map<VTP_TreeP, int> parameterReports;
};

// Where the node lies for the walk: false when it is outside every definition's body, in
// parts of a definition that the definition's own visit searched or leaves out; else true,
// with the count of parameter reports of the definitions around it.
bool InSearchedPart(const Definitions& definitions, VTP_TreeP node, int* after) {
  *after = 0;
  bool nearest = true;
  for (VTP_TreeP up = VTP_TreeUp(node), below = node; up != nullptr;
       below = up, up = VTP_TreeUp(up)) {
    if (!IsFixed(up, C_1_op_fndef, 4)) continue;
    if (nearest && below != Kid(up, 3)) return false;
    nearest = false;
    if (definitions.parameterReports.empty()) break;
    auto found = definitions.parameterReports.find(up);
    if (found != definitions.parameterReports.end()) *after += found->second;
  }
  return true;
}

bool ImptypeWalkVisit(RuleRecord* rule, VTP_TreeP node) {
  auto& definitions = static_cast<Definitions&>(*rule->state);
  int after = 0;
  if (!InSearchedPart(definitions, node, &after)) return false;
  int before = ReportCount(rule);
  bool enter = false;
  if (IsFixed(node, C_1_op_fndef, 4)) {
    Imptype(rule, Kid(node, 0));
    int parameters = ReportCount(rule);
    Parameters(rule, node);
    if (ReportCount(rule) > parameters)
      definitions.parameterReports[node] = ReportCount(rule) - parameters;
    enter = true;
  } else {
    enter = ImptypeVisit(rule, node);
  }
  if (after > 0 && ReportCount(rule) > before) RotateReports(rule, before - after, before);
  return enter;
}

// ---- incltype ------------------------------------------------------------------------------

// For a kind of including file, the kinds it may include.
struct Entry {
  std::string kind;
  std::vector<std::string> allowed;
};

struct Entries : RuleState {
  std::vector<Entry> current, defaults;
  const Entry* chosen = nullptr;  // the current module's kind, or null
};

Entries& EntriesOf(RuleRecord* rule) { return static_cast<Entries&>(*rule->state); }

bool TypedHeadedBy(void* item, const char* kind) {
  auto* list = static_cast<TListS*>(item);
  return list != nullptr && list->count > 0 &&
         std::strcmp(static_cast<const char*>(list->items[0]), kind) == 0;
}

const char* StringOf(TListS* typed) {
  return typed->count > 1 && typed->items[1] != nullptr ? static_cast<const char*>(typed->items[1])
                                                        : "";
}

int IncltypeParam(AuditStandardS* record, TListS* value, int phase) {
  Entries& e = EntriesOf(AsRule(record));
  if (phase == 2) {
    e.current = e.defaults;
    return 0;
  }
  if (phase == 0) e.defaults.clear();
  e.current.clear();
  for (int i = 1; value != nullptr && i < value->count; ++i) {
    auto* list = static_cast<TListS*>(value->items[i]);
    if (!TypedHeadedBy(list, "LIST") || list->count < 2 || !TypedHeadedBy(list->items[1], "STRING"))
      return 1;
    Entry entry{StringOf(static_cast<TListS*>(list->items[1])), {}};
    for (int k = 2; k < list->count; ++k)
      if (TypedHeadedBy(list->items[k], "STRING"))
        entry.allowed.push_back(StringOf(static_cast<TListS*>(list->items[k])));
    e.current.push_back(entry);
    if (phase == 0) e.defaults.push_back(std::move(entry));
  }
  return 0;
}

// The entry of the module's kind: without one the module's includes are not checked.
bool IncltypeStart(RuleRecord* rule) {
  std::string kind = AuditC_FileKind(auditC_contents.moduleName);
  Entries& entries = EntriesOf(rule);
  entries.chosen = nullptr;
  for (const Entry& entry : entries.current)
    if (entries.chosen == nullptr && entry.kind == kind) entries.chosen = &entry;
  return entries.chosen != nullptr;
}

bool IncltypeVisit(RuleRecord* rule, VTP_TreeP node) {
  VTP_TreeP file = Kid(node, 0);
  if (!IsFixed(node, C_1_op_pp_include, 2) ||
      !(Is(file, C_1_op_pp_external_file) || Is(file, C_1_op_pp_local_file)))
    return !IsAtom(node);
  // Made absolute against the current directory, not found through the include path.
  // A copy: the file kind's own path arithmetic reuses Path_Fullname's buffer.
  const char* full = Path_Fullname(NameOf(file));
  std::string path = full != nullptr ? full : NameOf(file);
  std::string included = AuditC_FileKind(path.c_str());
  bool allowed = false;
  for (const std::string& k : EntriesOf(rule).chosen->allowed) allowed = allowed || k == included;
  if (!allowed) Report(rule, node);
  return false;
}

}  // namespace
}  // namespace qa_c

using namespace qa_c;

void AuditCStandard_Declare_imptype() {
  RuleRecord* rule = DeclareConcurrentVisitRule("imptype", ImptypeWalkVisit, RuleParamNone);
  rule->weight = 4;  // searches declarations and definitions whole
  rule->triggers = ImptypeOperators;
  rule->state = std::make_unique<Definitions>();
  rule->startWalk = [](RuleRecord* r) {
    static_cast<Definitions&>(*r->state).parameterReports.clear();
    return true;
  };
}

void AuditCStandard_Declare_incltype() {
  RuleRecord* rule = DeclareVisitRule("incltype", IncltypeVisit, IncltypeParam);
  rule->state = std::make_unique<Entries>();
  rule->startWalk = IncltypeStart;
  rule->configured = [](RuleRecord* r) { return !EntriesOf(r).current.empty(); };
  rule->triggers = AtOperators<&C_1_op_pp_include>;
}
