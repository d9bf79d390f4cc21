// The rule catalogue: every programming rule of the library, with the views and the control
// metrics declared at their places among the rules, and the frame the rules share.
#include <strings.h>

#include <string_view>

#include <qa/audit.h>
#include <qa_c/batch.h>
#include <qa_c/qa_c.h>
#include <qa_c/rule_kit.h>
#include <vmcore/list.h>

#include "qa_ada/qa_ada.h"
#include "qa_ada_internal.h"
#include "rules.h"

namespace qa_ada {

namespace {

constexpr RowKind S = RowKind::kStandard;
constexpr RowKind C = RowKind::kContext;
constexpr RowKind M = RowKind::kMetrics;

// The order of this table is the declaration order, which the engine keeps in its lists of
// standards and contexts and which the drivers walk, so it is observable in every result table
// (standards.chk): keep it. A row without a declare function is a rule not built yet.
const RuleRow kCatalogue[] = {
    {"const", S, AuditAdaStandard_Declare_const},
    {"goto", S, AuditAdaStandard_Declare_goto},
    {"identfmt", S, AuditAdaStandard_Declare_identfmt},
    {"identl", S, AuditAdaStandard_Declare_identl},
    {"headercom", S, AuditAdaStandard_Declare_headercom},
    {"Headercom", S, AuditAdaStandard_Declare_Headercom},
    {"parord", S, AuditAdaStandard_Declare_parord},
    {"return", S, AuditAdaStandard_Declare_return},
    {"specvar", S, AuditAdaStandard_Declare_specvar},
    {"arraytyp", S, AuditAdaStandard_Declare_arraytyp},
    {"use", S, AuditAdaStandard_Declare_use},
    {"varinit", S, AuditAdaStandard_Declare_varinit},
    {"browser", C, AuditAdaContext_Declare_browser},
    {"units_graph", C, AuditAdaContext_Declare_units_graph},
    {"call_graph", C, AuditAdaContext_Declare_call_graph},
    {"ct_nest", M, DeclareControl},  // the ten control metrics, ct_nest to ct_degree
    {"address", S, AuditAdaStandard_Declare_address},
    {"typeres", S, AuditAdaStandard_Declare_typeres},
    {"exprlevel", S, AuditAdaStandard_Declare_exprlevel},
    {"nameres", S, AuditAdaStandard_Declare_nameres},
    {"lvarinit", S, AuditAdaStandard_Declare_lvarinit},
    {"slret", S, AuditAdaStandard_Declare_slret},
    {"others", S, AuditAdaStandard_Declare_others},
    {"loopexit", S, AuditAdaStandard_Declare_loopexit},
    {"typacs", S, AuditAdaStandard_Declare_typacs},
    {"parinit", S, AuditAdaStandard_Declare_parinit},
    {"pragma", S, AuditAdaStandard_Declare_pragma},
    {"loopname", S, AuditAdaStandard_Declare_loopname},
    {"retinit", S, AuditAdaStandard_Declare_retinit},
    {"recnest", S, AuditAdaStandard_Declare_recnest},
    {"dblneg", S, AuditAdaStandard_Declare_dblneg},
    {"aggregate", S, AuditAdaStandard_Declare_aggregate},
    {"noabort", S, AuditAdaStandard_Declare_noabort},
    {"mainpar", S, AuditAdaStandard_Declare_mainpar},
    {"parname", S, AuditAdaStandard_Declare_parname},
    {"with", S, AuditAdaStandard_Declare_with},
    {"specbod", S, AuditAdaStandard_Declare_specbod},
    {"excephand", S, AuditAdaStandard_Declare_excephand},
    {"genpack", S, AuditAdaStandard_Declare_genpack},
    {"enum", S, AuditAdaStandard_Declare_enum},
    {"repsize", S, AuditAdaStandard_Declare_repsize},
    {"count", S, AuditAdaStandard_Declare_count},
    {"excep", C, AuditAdaContext_Declare_excep},
    {"raisedef", S, AuditAdaStandard_Declare_raisedef},
};

// Every rule's check: the first call in a module examines its tree, later calls add nothing.
void CheckOnce(AuditStandardS* record) {
  // The flag goes up before the tree is looked at, so a check made while no tree is loaded counts
  // as well: later checks return at once until the flag is cleared.
  if (record->computed != 0) return;
  record->computed = 1;
  // The cast holds because CheckOnce is installed only by DeclareRule, which takes a RuleRecord.
  auto* rule = static_cast<RuleRecord*>(record);
  VTP_TreeP root = auditAda_contents.moduleTree;
  if (root != nullptr && rule->examine != nullptr) rule->examine(record, root);
}

}  // namespace

// The record must be a TextsRule, since the cast is unchecked. FreeRule leaves told alone, so
// going on to another module does not repeat the message; TextsRuleParam resets it, so a new
// parameter value that leaves the list empty is reported again.
bool TextsGiven(AuditStandardS* record) {
  auto* rule = static_cast<TextsRule*>(record);
  if (rule->texts.current.count > 0) return true;
  if (!rule->told) {
    rule->told = true;
    History("audit_ada:Rule_No_Names", {record->name});
    AuditC_ShowMessage("audit_ada", "Rule_No_Names", record->name);
  }
  return false;
}

const RuleRow* RuleCatalogue(int* count) { return qa_c::CatalogueRows(kCatalogue, count); }

void DeclareRules() { qa_c::DeclareCatalogue(kCatalogue); }

// The record's real type must be the one that both examine and parameter cast to: LimitRuleParam,
// for instance, needs a LimitRule behind the pointer. The record has to stay allocated after the
// call, because the engine calls back with it.
AuditStandardS* DeclareRule(RuleRecord* record, const char* name, RuleExamineF examine,
                            AuditStandard_ParameterF parameter) {
  record->examine = examine;
  AuditStandard_Declare(record, name, AuditAdaStandard_String, parameter, CheckOnce, FreeRule,
                        AuditAdaStandard_New, nullptr);
  return record;
}

// For rules without state of their own. A callback that casts to TextsRule or LimitRule must not
// be passed here, as the record made is a bare RuleRecord.
AuditStandardS* DeclareRule(const char* name, RuleExamineF examine,
                            AuditStandard_ParameterF parameter) {
  return DeclareRule(new RuleRecord(), name, examine, parameter);
}

// The flag is tested first because AuditAdaStandard_Free clears it. A rule that was not checked
// has no violations to drop, and its clear is not called either, so clear may only empty what an
// examination filled, not settings read from parameters.
void FreeRule(AuditStandardS* record) {
  if (record->computed == 0) return;
  AuditAdaStandard_Free(record);
  auto* rule = static_cast<RuleRecord*>(record);
  if (rule->clear != nullptr) rule->clear(rule);
}

void Record(AuditStandardS* record, VTP_TreeP node) {
  TList_Append(AuditAda_ItemFirstList(record), node);
}

// ---- parameters ----------------------------------------------------------------------------

void AuditAda_CopyStringList(TListS* list, int typed, int first, TListS* target) {
  AuditC_CopyStringList(list, typed, first, target);
}

// The rank is the word's position in the list: with the words "a", "b", "c", the text "b" gives 1.
// Reordering a caller's words therefore changes what its stored ranks mean. Phase 2 returns before
// value is read.
int WordParam(WordSetting* setting, TListS* value, int phase,
              std::initializer_list<const char*> words) {
  if (phase == 2) {
    setting->current = setting->byDefault;
    return 0;
  }
  // The check receives the address of value and may change it, so the text is read only
  // afterwards.
  if (AuditAda_CheckOneParam(&value, "STRING") != 0) return 1;
  const char* text = qa_c::TypedText(value);
  int rank = 0;
  for (const char* word : words) {
    if (std::string_view(word) == text) {
      setting->current = rank;
      if (phase == 0) setting->byDefault = rank;
      return 0;
    }
    ++rank;
  }
  return 1;
}

// Only the maximum is kept; the minimum is read and dropped. Bounds 2 and 5 in phase 0 set current
// and default to 5, a maximum of 8 in phase 1 changes current alone, and phase 2 brings back 5.
// With 5 in force, Exceeds is false for a count of 5 and true for 6. A refused value leaves both
// fields as they were.
int LimitParam(LimitSetting* setting, TListS* value, int phase) {
  if (phase == 2) {
    setting->current = setting->byDefault;
    return 0;
  }
  int low = 0, high = 0;
  if (AuditAda_CheckOneParam(&value, "MINMAX") != 0 || !qa_c::TypedIntBounds(value, &low, &high))
    return 1;
  setting->current = high;
  if (phase == 0) setting->byDefault = high;
  return 0;
}

int TextsParam(TextsSetting* setting, TListS* value, int phase) {
  return qa_c::StringListParam(value, phase, false, &setting->current, &setting->byDefault);
}

// AuditAda_NameEqual gives 0 for equal names, as strcmp does. An empty list holds no name, so the
// answer is then false.
bool ListedName(const TListS& texts, const char* text) {
  for (int i = 0; i < texts.count; ++i)
    if (AuditAda_NameEqual(static_cast<const char*>(texts.items[i]), text) == 0) return true;
  return false;
}

}  // namespace qa_ada
