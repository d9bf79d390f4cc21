// Members that scripts call on the results model and that the model's classes answer through
// other operations: each takes the object first (the tables name them with "::").
#pragma once

#include <algorithm>

#include "mvdata/component.h"
#include "mvdata/decision.h"
#include "mvdata/metricbase.h"
#include "mvdata/qualitymodelfile.h"

namespace mvrefl {

template <typename List, typename T>
bool Holds(const List* list, const T* element) {
  return list && element && std::find(list->begin(), list->end(), element) != list->end();
}

// The walk of a Map operation that looks for one element.
template <typename T>
struct Seek {
  const void* wanted;
  static auto Callback() {
    return +[](T* element, void* data) -> long {
      return element == static_cast<Seek*>(data)->wanted ? 1 : 0;
    };
  }
};

inline bool ComponentBasicMetricPresent(CMvComponent* self, CMvBasicMetric* metric) {
  if (!metric) return false;
  Seek<CEntity> seek{metric};
  return self->MapBasicMetrics(
             [](CEntity* e, void* d) -> int { return e == static_cast<Seek<CEntity>*>(d)->wanted; },
             &seek) != 0;
}

inline bool FctCalledPresent(CMvFctComponent* self, CMvFctComponent* other) {
  return other && self->GetCalledIndex(other) >= 0;
}
inline bool FctCallingPresent(CMvFctComponent* self, CMvFctComponent* other) {
  return other && self->GetCallingIndex(other) >= 0;
}

inline bool ReferenceLanguagePresent(CMvReferenceMetric* self, CMvLanguage* language) {
  return Holds(self->GetLanguages(), language);
}

inline long BasicAliasMetrics(CMvBasicMetric* self, long (*fn)(CMvAliasMetric*, void*),
                              void* data) {
  for (CMvAliasMetric* alias : self->GetAliasMetrics())
    if (const long r = fn(alias, data)) return r;
  return 0;
}
inline int BasicAliasMetricCount(CMvBasicMetric* self) {
  return static_cast<int>(self->GetAliasMetrics().size());
}
inline bool BasicAliasMetricPresent(CMvBasicMetric* self, CMvAliasMetric* alias) {
  return Holds(&self->GetAliasMetrics(), alias);
}

inline long RuleLanguages(CMvBasicRule* self, long (*fn)(CMvLanguage*, void*), void* data) {
  for (CMvLanguage* language : self->GetLanguages())
    if (const long r = fn(language, data)) return r;
  return 0;
}
inline int RuleLanguageCount(CMvBasicRule* self) {
  return static_cast<int>(self->GetLanguages().size());
}
inline bool RuleLanguagePresent(CMvBasicRule* self, CMvLanguage* language) {
  return Holds(&self->GetLanguages(), language);
}

template <typename T, long (CMvMetricBase::*Map)(long (*)(T*, void*), void*) const>
bool BasePresent(CMvMetricBase* self, T* entry) {
  if (!entry) return false;
  return (self->*Map)([](T* e, void* d) -> long { return e == d ? 1 : 0; }, entry) != 0;
}
inline bool BaseLanguagePresent(CMvMetricBase* self, CMvLanguage* e) {
  return BasePresent<CMvLanguage, &CMvMetricBase::MapLanguages>(self, e);
}
inline bool BaseBasicMetricPresent(CMvMetricBase* self, CMvBasicMetric* e) {
  return BasePresent<CMvBasicMetric, &CMvMetricBase::MapBasicMetrics>(self, e);
}
inline bool BaseAliasMetricPresent(CMvMetricBase* self, CMvAliasMetric* e) {
  return BasePresent<CMvAliasMetric, &CMvMetricBase::MapAliasMetrics>(self, e);
}
inline bool BaseBasicRulePresent(CMvMetricBase* self, CMvBasicRule* e) {
  return BasePresent<CMvBasicRule, &CMvMetricBase::MapBasicRules>(self, e);
}

// A decision takes part in MC/DC when it has more than one condition.
inline bool DecisionIsMcdc(CMvDecision* self) { return self->condCount() > 1; }

// The quality-model file keeps no version text: scripts read an empty one.
inline SString QualityModelFileVersion(CMvQualityModelFile*) { return SString(); }

}  // namespace mvrefl
