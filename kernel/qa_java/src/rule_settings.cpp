// The operator tables and settings the later rule families share.
#include "rule_settings.h"

#include <qa_c/qa_c.h>
#include <qa_c/rule_kit.h>

namespace qa_java {

const OperatorTable& SideEffectOperators() {
  // Method calls are not in the table, so rules built on it do not count a call as a side effect.
  static const OperatorTable table{
      &JAVA_1_op_ass,      &JAVA_1_op_plus_ass, &JAVA_1_op_minus_ass, &JAVA_1_op_mul_ass,
      &JAVA_1_op_div_ass,  &JAVA_1_op_rem_ass,  &JAVA_1_op_bwand_ass, &JAVA_1_op_bwxor_ass,
      &JAVA_1_op_bwor_ass, &JAVA_1_op_lsh_ass,  &JAVA_1_op_rsh_ass,   &JAVA_1_op_rrsh_ass,
      &JAVA_1_op_pre_incr, &JAVA_1_op_pre_decr, &JAVA_1_op_post_incr, &JAVA_1_op_post_decr};
  return table;
}

int KeywordParam(KeywordSetting* setting, TListS* value, int phase, int (*read)(const char*)) {
  // The default is restored before the value is looked at, so phase 2 needs no value at all.
  if (phase == 2) {
    setting->current = setting->byDefault;
    return 0;
  }
  if (AuditC_CheckOneParam(&value, "STRING") != 0) {
    // Only the current number drops; byDefault survives a refused value, and a later phase 2 can
    // still bring it back.
    setting->current = 0;
    return 1;
  }
  setting->current = read(qa_c::TypedText(value));
  if (phase == 0) setting->byDefault = setting->current;
  return 0;
}

int ParamTexts(AuditStandardS* record, TListS* value, int phase, bool strict) {
  TextsRule& rule = TextsOf(record);
  return qa_c::StringListParam(value, phase, strict, &rule.texts, &rule.defaults);
}

bool Listed(const TListS& texts, const char* text) { return qa_c::ListedText(texts, text); }

VTP_TreeP LastOfStatements(VTP_TreeP node) {
  int n = qa_c::Length(node);
  // The count test keeps the index from becoming -1 on an empty list; with three statements the
  // child at index 2 is returned.
  return qa_c::Is(node, JAVA_1_op_stmts) && n > 0 ? VTP_TreeDown(node, n - 1) : nullptr;
}

}  // namespace qa_java
