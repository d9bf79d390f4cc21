// The callbacks most rule, metric and context families share, and the parameter helpers.
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>

#include <syn_c/c_formalism.h>

#include "qa_c/qa_c.h"
#include "qa_c_internal.h"

namespace qa_c {

namespace {

// The lists the engine hands over hold untyped item pointers; the item must really be a C string,
// since the cast cannot check it.
const char* Text(void* item) { return static_cast<const char*>(item); }

// A typed value is a list whose first item is the name of its kind and whose other items are the
// payload. A null list, an empty list or a null first item matches no kind, so callers may pass an
// entry without testing it first.
bool KindIs(void* typed, const char* kind) {
  auto* list = static_cast<TListS*>(typed);
  return list != nullptr && list->count > 0 && Text(list->items[0]) != nullptr &&
         std::strcmp(Text(list->items[0]), kind) == 0;
}

// A parameter value with a single item carries nothing beyond its leading item, which is how the
// ResetNone callbacks recognise that no option was given.
bool OneItem(TListS* value) { return value != nullptr && value->count == 1; }

// One buffer serves every metric, so the text AuditCMetric_String returns lasts until its next
// call; a caller that needs two of them must copy the first.
std::string& MetricText() {
  static std::string text;
  return text;
}

// The bound is a union without a tag of its own: the record's valueType tells which member is
// live. Leading blanks from a padded format are dropped, and the result is a string of its own
// because the printed text may lie in the local buffer.
std::string PrintBound(AuditMetricS* record, AuditBoundU bound) {
  char buffer[64] = "";
  Query_Word word = record->valueType == query_NumberType ? Query_WordFromFloat(bound.f)
                                                          : static_cast<Query_Word>(bound.i);
  const char* printed = record->valueType != nullptr && record->valueType->print != nullptr
                            ? record->valueType->print(word, record->format, buffer, sizeof buffer)
                            : "";
  if (printed == nullptr) printed = "";
  while (*printed == ' ') ++printed;
  return printed;
}

// The old format is destroyed and the field cleared before the new one is made, so a value type
// without makeFormat leaves a null format and not a dangling one.
void MakeFormat(AuditMetricS* record, const char* text) {
  if (record->format != nullptr) QueryFormat_Destroy(record->format);
  record->format = nullptr;
  if (record->valueType != nullptr && record->valueType->makeFormat != nullptr)
    record->format = record->valueType->makeFormat(text);
}

}  // namespace

}  // namespace qa_c

using namespace qa_c;

const char* AuditCStandard_String(AuditStandardS* record) { return record->name; }

// Phase 2 goes back to the defaults and reads no value, so it succeeds even with a null list; the
// other phases return 1 when an option is present.
int AuditCStandard_ResetNone(AuditStandardS*, TListS* value, int phase) {
  if (phase == 2) return 0;
  return OneItem(value) ? 0 : 1;
}

// Only the count is reset: the items are not freed here, and the array stays for the next module.
void AuditCStandard_Free(AuditStandardS* record) {
  record->violations.count = 0;
  record->computed = 0;
}

// Unlike the plain violations, the user violations are owned by the record and are freed one by
// one. Setting the count to zero afterwards keeps a second call from freeing them again.
void AuditCUserStandard_Free(AuditStandardS* record) {
  AuditCStandard_Free(record);
  for (int i = 0; i < record->userViolations.count; ++i)
    AuditUserViolation_Free(static_cast<AuditUserViolationS*>(record->userViolations.items[i]));
  record->userViolations.count = 0;
}

AuditStandardS* AuditCStandard_New() { return new AuditStandardS{}; }

const char* AuditCMetric_Name(AuditMetricS* record) { return record->name; }

// For a metric x whose bounds print as 1 and 10 the text is "x   [1,10]".
const char* AuditCMetric_String(AuditMetricS* record) {
  std::string& out = MetricText();
  out = record->name != nullptr ? record->name : "";
  out += "   [" + PrintBound(record, record->currentMin) + "," +
         PrintBound(record, record->currentMax) + "]";
  return out.c_str();
}

// Phase 0 sets the default and keeps its text, phase 1 sets a format for now without touching the
// kept text, and phase 2 rebuilds the format from the kept text, ignoring the argument.
int AuditCMetric_ResetFormat(AuditMetricS* record, const char* format, int phase) {
  if (phase == 0) {
    Keep(&record->formatText, format);
    MakeFormat(record, record->formatText);
  } else if (phase == 1) {
    MakeFormat(record, format);
  } else {
    MakeFormat(record, record->formatText);
  }
  return 0;
}

int AuditCMetric_ResetNone(AuditMetricS* record, const char* format, TListS* value, int phase) {
  if (phase != 2 && !OneItem(value)) return 1;
  return AuditCMetric_ResetFormat(record, format, phase);
}

namespace qa_c {
namespace {

// The bounds of a "MINMAX" value in the record's value form; false when they cannot be held.
bool ReadBounds(AuditMetricS* record, TListS* typed, AuditBoundU* min, AuditBoundU* max) {
  if (typed == nullptr || typed->count != 3 || !KindIs(typed, "MINMAX")) return false;
  float low = Audit_ItemFloat(typed->items[1]);
  float high = Audit_ItemFloat(typed->items[2]);
  if (record->valueType == query_NumberType) {
    min->f = low;
    max->f = high;
    return true;
  }
  // Truncation toward zero; a value out of an int's range is refused rather than undefined.
  if (!(std::fabs(low) < 2147483648.0f) || !(std::fabs(high) < 2147483648.0f)) return false;
  min->i = static_cast<int>(low);
  max->i = static_cast<int>(high);
  return true;
}

// Phase 0 writes the defaults as well as the current bounds; phase 1 changes the current ones
// alone, so phase 2 can still restore what phase 0 set.
void StoreBounds(AuditMetricS* record, AuditBoundU min, AuditBoundU max, int phase) {
  if (phase == 0) {
    record->defaultMin = min;
    record->defaultMax = max;
  }
  record->currentMin = min;
  record->currentMax = max;
}

}  // namespace

// Storing with phase 0 makes the open range the default too, so a later phase 2 reset returns to
// it.
void LeaveUnbounded(AuditMetricS* record) {
  AuditBoundU min{}, max{};
  if (record->valueType == query_NumberType) {
    min.f = -std::numeric_limits<float>::infinity();
    max.f = std::numeric_limits<float>::infinity();
  } else {
    min.i = std::numeric_limits<int>::min();
    max.i = std::numeric_limits<int>::max();
  }
  StoreBounds(record, min, max, 0);
}

}  // namespace qa_c

// A refused value returns before anything is stored, so the bounds and the format both keep their
// former state.
int AuditCMetric_ResetMinmax(AuditMetricS* record, const char* format, TListS* value, int phase) {
  if (phase == 2) {
    record->currentMin = record->defaultMin;
    record->currentMax = record->defaultMax;
  } else {
    TListS* typed = value;
    // This steps from the parameter list to the typed value inside it. Its result can be ignored
    // because ReadBounds tests the kind and the count again.
    AuditC_CheckOneParam(&typed, "MINMAX");
    if (record->valueType != query_IntegerType && record->valueType != query_NumberType) return 1;
    AuditBoundU min{}, max{};
    if (!qa_c::ReadBounds(record, typed, &min, &max)) return 1;
    qa_c::StoreBounds(record, min, max, phase);
  }
  AuditCMetric_ResetFormat(record, format, phase);
  return 0;
}

int AuditC_ResetMinmaxFlag(AuditMetricS* record, const char* format, TListS* value, int phase,
                           const char* word, int flag[2]) {
  return AuditC_ResetMinmaxOption(record, format, value, phase, {word}, flag);
}

// Entry 0 is skipped and the rest may come in any order, but one MINMAX entry is required. The
// option is the 1-based rank of the matching word: with two words, a text equal to the second
// gives 2, and 0 means no word matched. option[0] is the current value and option[1] the default.
int AuditC_ResetMinmaxOption(AuditMetricS* record, const char* format, TListS* value, int phase,
                             std::initializer_list<const char*> words, int option[2]) {
  if (phase == 2) {
    record->currentMin = record->defaultMin;
    record->currentMax = record->defaultMax;
    option[0] = option[1];
    return AuditCMetric_ResetFormat(record, format, phase);
  }
  if (value == nullptr || value->count < 2) return 1;
  AuditBoundU min{}, max{};
  bool bounds = false;
  int set = 0;
  for (int i = 1; i < value->count; ++i) {
    auto* entry = static_cast<TListS*>(value->items[i]);
    if (KindIs(entry, "MINMAX")) {
      if (!qa_c::ReadBounds(record, entry, &min, &max)) return 1;
      bounds = true;
    } else if (KindIs(entry, "STRING") && entry->count == 2) {
      const char* text = Text(entry->items[1]);
      int rank = 1;
      for (const char* word : words) {
        // An unknown word leaves the option as it was, and when several entries match, the last
        // one wins.
        if (text != nullptr && std::strcmp(text, word) == 0) set = rank;
        ++rank;
      }
    } else {
      return 1;
    }
  }
  if (!bounds) return 1;
  // Storing waits until every entry has been read, so a bad entry late in the list cannot leave
  // the bounds changed and the option not.
  qa_c::StoreBounds(record, min, max, phase);
  option[0] = set;
  if (phase == 0) option[1] = set;
  return AuditCMetric_ResetFormat(record, format, phase);
}

// Returns 1 for a value within the bounds, both ends included, and 0 outside. A metric without a
// value function, or of a type other than integer and number, passes.
int AuditCMetric_AlwaysCheckBounds(AuditMetricS* record, void* item) {
  if (record->value == nullptr) return 1;
  Query_Word word = record->value(record, item);
  if (record->valueType == query_IntegerType) {
    int value = static_cast<int>(word);
    return record->currentMin.i <= value && value <= record->currentMax.i ? 1 : 0;
  }
  if (record->valueType == query_NumberType) {
    float value = Query_WordToFloat(word);
    return value >= record->currentMin.f && value <= record->currentMax.f ? 1 : 0;
  }
  return 1;
}

int AuditCMetric_CheckBounds(AuditMetricS* record, void* item) {
  auto* node = static_cast<VTP_TreeP>(item);
  // A piece of source that did not parse has no meaningful value, so it passes without the value
  // function being called.
  if (node != nullptr && node->op == C_1_op_errortree) return 1;
  return AuditCMetric_AlwaysCheckBounds(record, item);
}

const char* AuditCContext_String(AuditContextS* record) { return record->name; }

int AuditCContext_ResetNone(AuditContextS*, TListS* value, int phase) {
  if (phase == 2) return 0;
  return OneItem(value) ? 0 : 1;
}

// Returns 0 on success. With a wrong item count *value is left alone; otherwise it already points
// at the inner value even when the kind does not match.
int AuditC_CheckOneParam(TListS** value, const char* kind) {
  if (*value == nullptr || (*value)->count != 2) return 1;
  *value = static_cast<TListS*>((*value)->items[1]);
  return KindIs(*value, kind) ? 0 : 1;
}

void AuditC_FreeStringList(TListS* target) { FreeTexts(target); }

// The target is emptied first, so a null list yields an empty target. In a typed list item 0 is
// the kind, so copying starts at 1 or later, and entries that are not STRING are skipped: the
// result can be shorter than the list.
void AuditC_CopyStringList(TListS* list, int typed, int first, TListS* target) {
  FreeTexts(target);
  if (list == nullptr) return;
  if (typed && first < 1) first = 1;
  for (int i = first < 0 ? 0 : first; i < list->count; ++i) {
    const char* text = nullptr;
    if (typed) {
      auto* value = static_cast<TListS*>(list->items[i]);
      if (!KindIs(value, "STRING") || value->count < 2) continue;
      text = Text(value->items[1]);
    } else {
      text = Text(list->items[i]);
    }
    // The target gets copies of its own, and a null text becomes an empty one, so its items can be
    // read as strings without a test.
    TList_Append(target, Audit_StrDup(text != nullptr ? text : ""));
  }
}
