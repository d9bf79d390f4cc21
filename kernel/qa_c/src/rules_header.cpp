// Rules on what a file of a given kind may hold and on names that repeat the file's name: one
// class per header, no definitions in a header, the include guard and the first class's name.
#include <cstring>
#include <memory>
#include <string>

#include <syn_c/c_query.h>
#include <syn_c/c_walk.h>

#include "qa_c/qa_c.h"
#include "qa_c/rules.h"
#include "qa_c/signature.h"
#include "qa_c/tree_helpers.h"
#include "qa_c_internal.h"
#include "rule_family.h"

namespace qa_c {
namespace {

const char* ModuleKind() { return AuditC_FileKind(auditC_contents.moduleName); }

// Positions of the part of the file's name that a name must repeat.
struct NamePart : RuleState {
  IntPairSetting positions;  // start and end
  bool checked = false;      // mname: the module's first class was looked at
};

NamePart& PartOf(RuleRecord* rule) { return static_cast<NamePart&>(*rule->state); }

// The normalised name holds the chosen part of the module's base name.
bool RepeatsFileName(RuleRecord* rule, const char* name) {
  const NamePart& part = PartOf(rule);
  return RepeatsModuleName(auditC_contents.moduleName, name, part.positions.min,
                           part.positions.max);
}

// ---- hmclass -------------------------------------------------------------------------------

// Whether the module's first class was seen.
struct ClassCount : RuleState {
  bool seen = false;
};

void HmclassVisit(VTP_TreeP node, int, void* client) {
  auto* rule = static_cast<RuleRecord*>(client);
  if (!Is(node, C_1_op_class) || AuditC_PlainStructKind(node) != 0) return;
  VTP_TreeP parent = VTP_TreeUp(node);
  VTP_TreeP holder = parent != nullptr ? VTP_TreeUp(parent) : nullptr;
  if (Is(holder, C_1_op_member_decl)) return;
  bool& seen = static_cast<ClassCount&>(*rule->state).seen;
  if (seen) Report(rule, node);
  seen = true;
}

bool HmclassStart(RuleRecord* rule) {
  static_cast<ClassCount&>(*rule->state).seen = false;
  return InTexts(rule->texts, ModuleKind());
}

// ---- hmdef ---------------------------------------------------------------------------------

struct ObjectTest {
  bool externOnly;  // only initialised declarators define an object
  bool found = false;
};

void HmdefDeclarator(VTP_TreeP node, int value, void* client) {
  auto* test = static_cast<ObjectTest*>(client);
  if (value != 1 || test->found || C_IsFunction(node)) return;
  test->found =
      !test->externOnly || Is(node, C_1_op_dcltr_affinit) || Is(node, C_1_op_dcltr_callinit);
}

int HmdefVisit(VTP_TreeP node, int, void* client) {
  auto* rule = static_cast<RuleRecord*>(client);
  if (Is(node, C_1_op_fndef)) {
    if (!C_HasStorageClass(node, "inline")) Report(rule, node);
    return 0;
  }
  if (Is(node, C_1_op_namespace_def)) return 1;
  if (C_HasStorageClass(node, "typedef")) return 0;
  bool isStatic = C_HasStorageClass(node, "static") != 0;
  bool isExtern = C_HasStorageClass(node, "extern") != 0;
  if (!isStatic && !isExtern && C_HasQualifier(node, "const")) return 0;
  // The declaration is reported once, however many of its declarators define objects.
  ObjectTest test{!isStatic && isExtern};
  C_MapDeclarators(node, HmdefDeclarator, &test);
  if (test.found) Report(rule, node);
  return 0;
}

bool HmdefStart(RuleRecord* rule) { return InTexts(rule->texts, ModuleKind()); }

// ---- hmstruct ------------------------------------------------------------------------------

// The macro tested by "#if !defined(NAME)", "" when the text lacks one of its four marks.
std::string NegatedDefined(const char* text) {
  std::string line = text != nullptr ? text : "";
  size_t bang = line.find('!');
  size_t word = bang == std::string::npos ? bang : line.find("defined", bang);
  size_t open = word == std::string::npos ? word : line.find('(', word);
  size_t close = open == std::string::npos ? open : line.find(')', open);
  if (close == std::string::npos) return "";
  return line.substr(open + 1, close - open - 1);
}

// The macro the guard tests, "" when the test is not one of the two guard forms.
std::string GuardName(VTP_TreeP test) {
  if (IsFixed(test, C_1_op_pp_ifndef, 2)) return NameOf(Kid(test, 0));
  if (!IsFixed(test, C_1_op_pp_if, 1)) return "";
  VTP_TreeP text = Kid(test, 0);
  if (!Is(text, C_1_op_pp_text) || Length(text) != 1) return "";
  VTP_TreeP line = Kid(text, 0);
  if (!Is(line, C_1_op_pp_text_line) || !IsAtom(line)) return "";
  return NegatedDefined(static_cast<const char*>(VTP_TreeAtomValue(line)));
}

// The module is one conditional section that tests a macro and first defines it.
bool Guarded(RuleRecord* rule, VTP_TreeP root) {
  if (!IsFixed(root, C_1_op_program, 1)) return true;
  VTP_TreeP defs = Kid(root, 0);
  if (!Is(defs, C_1_op_extdefs) || Length(defs) != 1) return false;
  VTP_TreeP section = Kid(defs, 0);
  if (!IsFixed(section, C_1_op_pp_conditional, 5)) return false;
  std::string guard = GuardName(Kid(section, 0));
  VTP_TreeP body = Kid(section, 1);
  VTP_TreeP define = Is(body, C_1_op_extdefs) ? Kid(body, 0) : nullptr;
  std::string defined = IsFixed(define, C_1_op_pp_define, 3) ? NameOf(Kid(define, 0)) : "";
  if (guard.empty() || defined.empty()) return false;
  std::string name = NormalisedName(guard.c_str());
  return NormalisedName(defined.c_str()) == name && RepeatsFileName(rule, name.c_str());
}

void Hmstruct(RuleRecord* rule, VTP_TreeP tree) {
  if (InTexts(rule->texts, ModuleKind()) && !Guarded(rule, tree)) Report(rule, tree);
}

// Bounds, then the file kinds: {rule, {MINMAX, start, end}, {LIST, kinds...}}.
int HmstructParam(AuditStandardS* record, TListS* value, int phase) {
  RuleRecord* rule = AsRule(record);
  NamePart& part = PartOf(rule);
  if (phase == 2) {
    part.positions.Restore();
    return RuleParamLenientList(record, value, 2);
  }
  if (value == nullptr || value->count < 3) return 1;
  auto* kinds = static_cast<TListS*>(value->items[2]);
  if (kinds == nullptr || kinds->count < 2 || !part.positions.KeepTyped(value->items[1], phase))
    return 1;
  if (phase == 0) AuditC_CopyStringList(kinds, 1, 1, &rule->defaultTexts);
  AuditC_CopyStringList(kinds, 1, 1, &rule->texts);
  return 0;
}

// ---- mname ---------------------------------------------------------------------------------

void MnameVisit(VTP_TreeP node, int, void* client) {
  auto* rule = static_cast<RuleRecord*>(client);
  bool& checked = PartOf(rule).checked;
  if (checked || !IsFixed(node, C_1_op_class, 2)) return;
  VTP_TreeP head = Kid(node, 0);
  if (!IsFixed(head, C_1_op_class_head, 3) || !Is(Kid(node, 1), C_1_op_class_decls) ||
      AuditC_PlainStructKind(node) != 0)
    return;
  checked = true;
  VTP_TreeP name = Kid(head, 1);
  if (!RepeatsFileName(rule, NameOf(name)))
    Report(rule, name != nullptr && !Is(name, C_1_op_none) ? name : head);
}

bool MnameStart(RuleRecord* rule) {
  PartOf(rule).checked = false;
  return true;
}

int MnameParam(AuditStandardS* record, TListS* value, int phase) {
  NamePart& part = PartOf(AsRule(record));
  if (phase == 2) {
    part.positions.Restore();
    return 0;
  }
  if (AuditC_CheckOneParam(&value, "MINMAX") != 0) return 1;
  return part.positions.KeepTyped(value, phase) ? 0 : 1;
}

}  // namespace
}  // namespace qa_c

using namespace qa_c;

void AuditCStandard_Declare_hmclass() {
  RuleRecord* rule =
      DeclareMappedRule("hmclass", MapClassDeclarations, HmclassVisit, RuleParamNonEmptyList);
  rule->state = std::make_unique<ClassCount>();
  rule->startWalk = HmclassStart;
}
void AuditCStandard_Declare_hmdef() {
  DeclareMappedRule("hmdef", C_MapDeclarations, HmdefVisit, RuleParamLenientList)->startWalk =
      HmdefStart;
}

void AuditCStandard_Declare_hmstruct() {
  auto part = std::make_unique<NamePart>();
  // Unset positions give an empty part: only the guard's shape is checked.
  part->positions.Keep(kUnsetBound, kUnsetBound, 0);
  DeclareRule("hmstruct", Hmstruct, HmstructParam)->state = std::move(part);
}

void AuditCStandard_Declare_mname() {
  RuleRecord* rule = DeclareMappedRule("mname", MapClassDeclarations, MnameVisit, MnameParam);
  rule->state = std::make_unique<NamePart>();
  rule->startWalk = MnameStart;
}
