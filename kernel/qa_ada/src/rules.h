// What the Ada rules share: the catalogue of the declarations in the engine's order, the
// declaration of a rule with its check that examines each module once, the parameter families
// and recording a violation.
//
// Adding a rule takes an examine function, a declare function that calls DeclareRule, and the
// declare function in the rule's row of the catalogue (rule_catalogue.cpp).
#pragma once

#include <initializer_list>

#include <qa/audit.h>
#include <qa_c/rule_kit.h>
#include <treekit/vtp.h>
#include <vmcore/list.h>

#include "qa_ada_internal.h"

namespace qa_ada {

// ---- the catalogue -------------------------------------------------------------------------

enum class RowKind { kStandard, kContext, kMetrics };

// One row of the catalogue; a row without a declare function is a rule not built yet, which is
// not declared.
struct RuleRow {
  const char* name;
  RowKind kind;
  void (*declare)();
};

// The catalogue in declaration order: the rules with the views and the control metrics that are
// declared at their places among them.
const RuleRow* RuleCatalogue(int* count);
// Declares the catalogue's rows, in order.
void DeclareRules();

// ---- declaration and check -----------------------------------------------------------------

// Appends the offending nodes of the module's tree (its root) through Record.
typedef void (*RuleExamineF)(AuditStandardS* record, VTP_TreeP root);

// The engine's standard record with the rule's examination: one per rule and process. A rule
// with working state of its own derives from it and empties that state in clear.
struct RuleRecord : AuditStandardS {
  RuleExamineF examine = nullptr;
  void (*clear)(RuleRecord* rule) = nullptr;
};

// Allocates the rule's record and declares it with the shared string and new callbacks and the
// check that examines the current module once, under the record's examined flag: a second check
// in the same module adds nothing; the free callback (FreeRule) clears the flag and the
// violations, and calls clear. The record lives for the process.
AuditStandardS* DeclareRule(const char* name, RuleExamineF examine,
                            AuditStandard_ParameterF parameter);
AuditStandardS* DeclareRule(RuleRecord* record, const char* name, RuleExamineF examine,
                            AuditStandard_ParameterF parameter);
// The free callback of DeclareRule's records.
void FreeRule(AuditStandardS* record);

// Appends a violating node to the record's violation list.
void Record(AuditStandardS* record, VTP_TreeP node);

// ---- parameters ----------------------------------------------------------------------------

// Behaves as AuditC_CopyStringList: a rule's "LIST" of "STRING" values into its list of texts.
void AuditAda_CopyStringList(TListS* list, int typed, int first, TListS* target);

// A "STRING" parameter that must be one of the words (exactly, case included): the rank of the
// word, current and default. Phase 0 sets both, 1 the current, 2 restores it; a value that is not
// one "STRING" of the words is refused (1) and nothing changes.
struct WordSetting {
  int current = 0;
  int byDefault = 0;
};
int WordParam(WordSetting* setting, TListS* value, int phase,
              std::initializer_list<const char*> words);

// A limit given as the maximum of a "MINMAX" value, current and default; kUnsetBound where unset
// (it never reports). A maximum outside an int's range is refused.
struct LimitSetting {
  int current = qa_c::kUnsetBound;
  int byDefault = qa_c::kUnsetBound;
};
int LimitParam(LimitSetting* setting, TListS* value, int phase);

// A rule's "LIST" of "STRING" values, current and default (qa_c::StringListParam, not strict).
struct TextsSetting {
  TListS current{};
  TListS byDefault{};
};
int TextsParam(TextsSetting* setting, TListS* value, int phase);
// The list holds the text, compared without regard to case.
bool ListedName(const TListS& texts, const char* text);
// The count is above the limit; never when the limit is unset.
inline bool Exceeds(const LimitSetting& limit, int count) {
  return limit.current != qa_c::kUnsetBound && count > limit.current;
}

// A rule whose record holds its list of texts (TextsParam), and one whose record holds its limit
// (LimitParam), with their parameter callbacks.
struct TextsRule : RuleRecord {
  TextsSetting texts;
  bool told = false;  // that no text is given, once per run
};
struct LimitRule : RuleRecord {
  LimitSetting limit;
};
inline int TextsRuleParam(AuditStandardS* record, TListS* value, int phase) {
  static_cast<TextsRule*>(record)->told = false;
  return TextsParam(&static_cast<TextsRule*>(record)->texts, value, phase);
}
inline int LimitRuleParam(AuditStandardS* record, TListS* value, int phase) {
  return LimitParam(&static_cast<LimitRule*>(record)->limit, value, phase);
}
// The current texts of a TextsRule's record, and the limit of a LimitRule's.
inline const TListS& TextsOf(AuditStandardS* record) {
  return static_cast<TextsRule*>(record)->texts.current;
}
inline const LimitSetting& LimitOf(AuditStandardS* record) {
  return static_cast<LimitRule*>(record)->limit;
}
// Whether a TextsRule that checks only what its texts name was given any; a rule given none
// says once per run that it checks nothing.
bool TextsGiven(AuditStandardS* record);

}  // namespace qa_ada

// The rules' declare functions, in the catalogue's order.
void AuditAdaStandard_Declare_const();
void AuditAdaStandard_Declare_goto();
void AuditAdaStandard_Declare_return();
void AuditAdaStandard_Declare_arraytyp();
void AuditAdaStandard_Declare_address();
void AuditAdaStandard_Declare_exprlevel();
void AuditAdaStandard_Declare_slret();
void AuditAdaStandard_Declare_others();
void AuditAdaStandard_Declare_loopexit();
void AuditAdaStandard_Declare_loopname();
void AuditAdaStandard_Declare_dblneg();
void AuditAdaStandard_Declare_aggregate();
void AuditAdaStandard_Declare_noabort();
void AuditAdaStandard_Declare_excephand();
void AuditAdaStandard_Declare_genpack();
void AuditAdaStandard_Declare_enum();
void AuditAdaStandard_Declare_count();
void AuditAdaStandard_Declare_mainpar();
void AuditAdaStandard_Declare_specbod();
void AuditAdaStandard_Declare_use();
void AuditAdaStandard_Declare_with();
void AuditAdaStandard_Declare_nameres();
void AuditAdaStandard_Declare_typeres();
void AuditAdaStandard_Declare_typacs();
void AuditAdaStandard_Declare_recnest();
void AuditAdaStandard_Declare_repsize();
void AuditAdaStandard_Declare_pragma();
void AuditAdaStandard_Declare_identfmt();
void AuditAdaStandard_Declare_identl();
void AuditAdaStandard_Declare_headercom();
void AuditAdaStandard_Declare_Headercom();
void AuditAdaStandard_Declare_specvar();
void AuditAdaStandard_Declare_varinit();
void AuditAdaStandard_Declare_lvarinit();
void AuditAdaStandard_Declare_retinit();
void AuditAdaStandard_Declare_parord();
void AuditAdaStandard_Declare_parinit();
void AuditAdaStandard_Declare_parname();
void AuditAdaStandard_Declare_raisedef();
