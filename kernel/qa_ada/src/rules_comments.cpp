// Rules on header comments and identifiers: the module's leading comment (Headercom), the comment
// at the head of each package, subprogram and generic unit by kind (headercom), and the form
// (identfmt) and length (identl) of declared identifiers by kind.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <adafront/adafront.h>
#include <pattern/pattern.h>
#include <qa/audit.h>
#include <qa_c/rule_kit.h>
#include <treekit/vtp.h>
#include <vmcore/list.h>

#include "qa_ada/qa_ada.h"
#include "qa_ada_internal.h"
#include "rules.h"

namespace qa_ada {

namespace {

// ---- header comments -----------------------------------------------------------------------

// A comment's lines are joined by line feeds and matched newline-sensitive, so a pattern may
// anchor at the start of any of them.
void Compile(qa_c::CommentPatterns& patterns, const std::vector<std::string>& texts) {
  patterns.Compile(texts, "audit_ada", "Headercom/headercom", pattern::kNewline);
}

// Downward, a compilation unit leads to its unit, any other node to its first child when that
// starts where the node does. A module's compilation starts at the file's start, before the
// comments ahead of its first unit: it leads to that unit.
VTP_TreeP Leading(VTP_TreeP node) {
  if (Has(node, ADA_4_op_comp_unit, 3)) return Kid(node, 2);
  if (Is(node, ADA_4_op_compilation) && VTP_TreeUp(node) == nullptr) return Kid(node, 0);
  return qa_c::FirstChildAtStart(node);
}

std::optional<std::string> HeaderComment(VTP_TreeP node) {
  return qa_c::HeadComment(node, ADA_4_fr_prefix, ADA_4_op_comment_s, Leading, "\n");
}

// The module's patterns as compiled and as given in phase 0. Phases 0 and 1 take each
// ("LIST", "STRING" patterns...) item from the second on; a pattern that does not compile is
// shown and ends the list, which is still accepted.
struct ModuleHeaderRule : RuleRecord {
  qa_c::CommentPatterns current;
  std::vector<std::string> defaults;
};

int ModuleHeaderParam(AuditStandardS* record, TListS* value, int phase) {
  auto* rule = static_cast<ModuleHeaderRule*>(record);
  if (phase == 2) {
    Compile(rule->current, rule->defaults);
    return 0;
  }
  for (int i = 1; value != nullptr && i < value->count; ++i) {
    std::string first;
    std::vector<std::string> texts;
    if (!qa_c::ReadCommentEntry(value->items[i], &first, &texts)) return 1;
    texts.insert(texts.begin(), first);
    Compile(rule->current, texts);
    if (phase == 0) rule->defaults = texts;
  }
  return 0;
}

// A module that did not parse leaves no compilation: nothing is tested.
void WalkModuleHeader(AuditStandardS* record, VTP_TreeP root) {
  if (!Is(root, ADA_4_op_compilation)) return;
  const qa_c::CommentPatterns& patterns = static_cast<ModuleHeaderRule*>(record)->current;
  if (!patterns.Passes(HeaderComment(root))) Record(record, root);
}

// The unit kinds, as the parameter names them, in the order of their numbers.
constexpr int kPackDecl = 0, kPackBody = 1, kProcDecl = 2, kFuncDecl = 3, kProcBody = 4,
              kFuncBody = 5, kNoKind = -1;

struct UnitHeaderRule : RuleRecord {
  qa_c::KindCommentPatterns kinds{
      {"pack_decl", "pack_body", "proc_decl", "func_decl", "proc_body", "func_body"},
      "audit_ada",
      "Headercom/headercom",
      pattern::kNewline};
};

int UnitHeaderParam(AuditStandardS* record, TListS* value, int phase) {
  return static_cast<UnitHeaderRule*>(record)->kinds.Param(value, phase);
}

int HeaderKind(VTP_TreeP header, int procedure, int function) {
  if (Is(header, ADA_4_op_procedure_header)) return procedure;
  if (Is(header, ADA_4_op_function_header)) return function;
  return kNoKind;
}

// The kind of a unit as headercom examines it; tasks, protected units, entries and stubs have
// none.
int UnitKind(VTP_TreeP unit) {
  if (Has(unit, ADA_4_op_subprogram_declaration, 2))
    return HeaderKind(Kid(unit, 0), kProcDecl, kFuncDecl);
  if (Is(unit, ADA_4_op_package_declaration)) return kPackDecl;
  if (Has(unit, ADA_4_op_generic_declaration, 2)) {
    VTP_TreeP inner = Kid(unit, 1);
    return Is(inner, ADA_4_op_package_declaration) ? kPackDecl : UnitKind(inner);
  }
  if (Has(unit, ADA_4_op_subprogram_body, 2) && Is(Kid(unit, 1), ADA_4_op_block_statement))
    return HeaderKind(Kid(unit, 0), kProcBody, kFuncBody);
  if (Has(unit, ADA_4_op_package_body, 2) && Is(Kid(unit, 1), ADA_4_op_block_statement))
    return kPackBody;
  return kNoKind;
}

int UnitHeader(VTP_TreeP unit, void* data) {
  auto* record = static_cast<UnitHeaderRule*>(data);
  // The proper body of a subunit and the unit of a generic declaration are examined through
  // the node that holds them, which the walk reports first.
  VTP_TreeP parent = VTP_TreeUp(unit);
  if (Is(parent, ADA_4_op_subunit) || Is(parent, ADA_4_op_generic_declaration)) return 1;
  while (Has(unit, ADA_4_op_subunit, 2)) unit = Kid(unit, 1);
  int kind = UnitKind(unit);
  if (kind == kNoKind) return 1;
  const qa_c::CommentPatterns& patterns = record->kinds.Of(kind);
  if (patterns.Empty()) return 1;
  if (!patterns.Passes(HeaderComment(unit))) Record(record, unit);
  return 1;
}

void WalkUnitHeaders(AuditStandardS* record, VTP_TreeP root) {
  ADA_MapFunctions(root, UnitHeader, record);
}

// ---- identifiers ---------------------------------------------------------------------------

// The kinds in kind-number order; "any" last, tried after every fallback.
const qa_c::IdentKindRow kIdentKinds[] = {
    {"type", {}},
    {"variable", {}},
    {"constant", {}},
    {"exception", {}},
    {"package", {}},
    {"procedure", {"subprogram"}},
    {"function", {"subprogram"}},
    {"subprogram", {}},
    {"task", {}},
    {"entry", {}},
    {"task_type", {"type", "task"}},
    {"parameter", {"variable"}},
    {"any", {}},
};
enum IdentKind {
  kType = 1,
  kVariable,
  kConstant,
  kException,
  kPackage,
  kProcedure,
  kFunction,
  kSubprogram,
  kTask,
  kEntry,
  kTaskType,
  kParameter,
};

// Built once, by whichever of the two rules is declared first.
const qa_c::IdentKindTable& IdentKinds() {
  static const qa_c::IdentKindTable table(kIdentKinds, static_cast<int>(std::size(kIdentKinds)));
  return table;
}

struct FormatRule : RuleRecord {
  qa_c::IdentFormats patterns{IdentKinds(), "audit_ada", "identfmt"};
};

// withBodies: the option "body", which stays for the process once given.
struct LengthRule : RuleRecord {
  qa_c::IdentBounds bounds{IdentKinds()};
  bool withBodies = false;
};

int FormatParam(AuditStandardS* record, TListS* value, int phase) {
  return static_cast<FormatRule*>(record)->patterns.Param(value, phase);
}

// A leading ("STRING" "body") item sets the option and is left out of the value read.
int LengthParam(AuditStandardS* record, TListS* value, int phase) {
  auto* rule = static_cast<LengthRule*>(record);
  if (phase == 2 || value == nullptr || value->count != 3) return rule->bounds.Param(value, phase);
  if (!qa_c::TypedIs(value->items[1], "STRING") ||
      std::string_view(qa_c::TypedText(value->items[1])) != "body")
    return 1;
  rule->withBodies = true;
  void* items[] = {value->items[0], value->items[2]};
  TListS trimmed{2, 2, items};
  return rule->bounds.Param(&trimmed, phase);
}

// The declared identifiers of a module, each tested by the one rule being run.
struct IdentWalk {
  AuditStandardS* record;
  const qa_c::IdentFormats* formats;
  const qa_c::IdentBounds* bounds;
  bool withBodies;

  void Test(VTP_TreeP name, int kind) const {
    if (Is(name, ADA_4_op_compound_name)) {
      for (int i = 0, n = Length(name); i < n; ++i) Test(Kid(name, i), kind);
      return;
    }
    const char* text = Is(name, ADA_4_op_identifier) ? AtomText(name) : nullptr;
    if (text == nullptr) return;
    bool passes = formats != nullptr ? formats->Passes(text, kind) : bounds->Passes(text, kind);
    if (!passes) Record(record, name);
  }

  void EachIdentifier(VTP_TreeP names, int kind) const {
    if (!Is(names, ADA_4_op_identifiers_list)) return;
    for (int i = 0, n = Length(names); i < n; ++i) Test(Kid(names, i), kind);
  }

  void Parameters(VTP_TreeP formals) const {
    for (int i = 0, n = Length(formals); i < n; ++i) Declaration(Kid(formals, i));
  }

  // Units, specifications and the declarative parts of bodies; statements and handlers are not
  // walked, nor task bodies.
  void Unit(VTP_TreeP node) const {
    if (node == nullptr) return;
    if (Has(node, ADA_4_op_package_body, 2) || Has(node, ADA_4_op_subunit, 2)) {
      Test(Kid(node, 0), kPackage);
      Unit(Kid(node, 1));
    } else if (Has(node, ADA_4_op_subprogram_body, 2)) {
      Declaration(Kid(node, 0));
      Unit(Kid(node, 1));
    } else if (Has(node, ADA_4_op_package_declaration, 2)) {
      Test(Kid(node, 0), kPackage);
      Unit(Kid(node, 1));
    } else if (Has(node, ADA_4_op_task_declaration, 2)) {
      Test(Kid(node, 0), kTask);
      Unit(Kid(node, 1));
    } else if (Has(node, ADA_4_op_package_specification, 2) ||
               Has(node, ADA_4_op_task_specification, 2)) {
      for (int part = 0; part < 2; ++part)
        for (int i = 0, n = Length(Kid(node, part)); i < n; ++i)
          Declaration(Kid(Kid(node, part), i));
    } else if (IsAny(node, {ADA_4_op_subprogram_declaration, ADA_4_op_generic_declaration})) {
      Declaration(node);
    } else if (Has(node, ADA_4_op_comp_unit, 3)) {
      Unit(Kid(node, 2));
    } else if (Is(node, ADA_4_op_compilation)) {
      for (int i = 0, n = Length(node); i < n; ++i) Unit(Kid(node, i));
    } else if (Has(node, ADA_4_op_block_statement, 3)) {
      VTP_TreeP declarations = Kid(node, 0);
      bool part = Is(declarations, ADA_4_op_declarative_part);
      for (int i = 0, n = Length(declarations); i < n; ++i) {
        if (part)
          Declaration(Kid(declarations, i));
        else
          Unit(Kid(declarations, i));
      }
    }
  }

  void Declaration(VTP_TreeP node) const {
    if (node == nullptr) return;
    if (Has(node, ADA_4_op_type_declaration, 3)) {
      if (Is(Kid(node, 2), ADA_4_op_task_specification)) {
        Test(Kid(node, 0), kTaskType);
        Unit(Kid(node, 2));
      } else {
        Test(Kid(node, 0), kType);
      }
    } else if (Has(node, ADA_4_op_subtype_declaration, 2)) {
      Test(Kid(node, 0), kType);
    } else if (Has(node, ADA_4_op_entry_declaration, 3)) {
      Test(Kid(node, 0), kEntry);
    } else if (Has(node, ADA_4_op_procedure_header, 2)) {
      Parameters(Kid(node, 1));
      Test(Kid(node, 0), kProcedure);
    } else if (Has(node, ADA_4_op_function_header, 3)) {
      Parameters(Kid(node, 1));
      Test(Kid(node, 0), kFunction);
    } else if (Has(node, ADA_4_op_number_declaration, 2)) {
      EachIdentifier(Kid(node, 0), kConstant);
    } else if (qa_c::InPhylum(node, ADA_4_ph_PARAM)) {
      EachIdentifier(Kid(node, 0), kParameter);
    } else if (Has(node, ADA_4_op_exception_declaration, 2)) {
      EachIdentifier(Kid(node, 0), kException);
    } else if (Has(node, ADA_4_op_object_declaration, 4)) {
      bool constant = IsAny(Kid(node, 1), {ADA_4_op_constant, ADA_4_op_aliased_constant});
      EachIdentifier(Kid(node, 0), constant ? kConstant : kVariable);
    } else if (Has(node, ADA_4_op_subprogram_declaration, 2)) {
      Declaration(Kid(node, 0));
    } else if (IsAny(node, {ADA_4_op_package_declaration, ADA_4_op_task_declaration})) {
      Unit(node);
    } else if (Has(node, ADA_4_op_generic_declaration, 2)) {
      VTP_TreeP formals = Kid(node, 0);
      for (int i = 0, n = Length(formals); i < n; ++i) {
        VTP_TreeP item = Kid(formals, i);
        if (IsAny(item, {ADA_4_op_subprogram_declaration, ADA_4_op_package_declaration}))
          Unit(item);
        else if (qa_c::InPhylum(item, ADA_4_ph_PARAM))
          Declaration(item);
      }
      Declaration(Kid(node, 1));
    } else if (Is(node, ADA_4_op_subprogram_body) && withBodies) {
      Unit(node);
    }
  }
};

// Once per module, unlike the rule they follow, so that a second check adds no copy of the
// violations.
void WalkFormats(AuditStandardS* record, VTP_TreeP root) {
  IdentWalk walk{record, &static_cast<FormatRule*>(record)->patterns, nullptr, false};
  walk.Unit(root);
}

void WalkLengths(AuditStandardS* record, VTP_TreeP root) {
  auto* rule = static_cast<LengthRule*>(record);
  IdentWalk walk{record, nullptr, &rule->bounds, rule->withBodies};
  walk.Unit(root);
}

}  // namespace

}  // namespace qa_ada

void AuditAdaStandard_Declare_Headercom() {
  qa_ada::DeclareRule(new qa_ada::ModuleHeaderRule(), "Headercom", qa_ada::WalkModuleHeader,
                      qa_ada::ModuleHeaderParam);
}

void AuditAdaStandard_Declare_headercom() {
  qa_ada::DeclareRule(new qa_ada::UnitHeaderRule(), "headercom", qa_ada::WalkUnitHeaders,
                      qa_ada::UnitHeaderParam);
}

void AuditAdaStandard_Declare_identfmt() {
  qa_ada::DeclareRule(new qa_ada::FormatRule(), "identfmt", qa_ada::WalkFormats,
                      qa_ada::FormatParam);
}

void AuditAdaStandard_Declare_identl() {
  qa_ada::DeclareRule(new qa_ada::LengthRule(), "identl", qa_ada::WalkLengths, qa_ada::LengthParam);
}
