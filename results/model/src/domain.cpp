/*
 * Finds components by name and reads or stores their metric values, criteria categories and factor
 * categories. The metric's valueIndex links the metric methods: it is the metric's slot in a
 * component's list of values, it is negative until a slot is assigned, and SetGlobalMetricValue is
 * what assigns one here. Metrics with a formula need no slot, and neither setter stores a value
 * for them.
 */
#include "mvdata/domain.h"

#include "mvdata/component.h"
#include "mvdata/quality.h"
#include "mvdata/values.h"

CMvComponent* CMvApiDomain::FindComponent(const char16_t* name) const {
  const std::u16string_view wanted = name ? name : u"";
  for (MvPosition p = GetFirstComponentPosition(); p;) {
    CMvComponent* component = GetNextComponent(p);
    if (component->GetName() == wanted) return component;
  }
  return nullptr;
}

bool CMvApiDomain::GlobalMetricValuePresent(CMvComponent* component, CMvMetric* metric,
                                            float* value) {
  // With neither a formula nor a slot there is nothing to read, and *value stays untouched.
  if (!metric->GetFormula() && metric->valueIndex < 0) return false;
  auto v = static_cast<float>(component->GetMetricValue(metric));
  // Written even when the metric is undefined, so callers must go by the return value.
  if (value) *value = v;
  return v != kMvUndefinedValue;
}

bool CMvApiDomain::MetricValuePresent(CMvComponent* component, CMvMetric* metric, float* value) {
  if (!component->GetMetricValues()) return false;
  return GlobalMetricValuePresent(component, metric, value);
}

CMvCriteriaCategory* CMvApiDomain::GetCriteriaCategory(CMvComponent* component,
                                                       CMvCriteria* criterion) {
  return component->GetCriteriaValue(criterion);
}

CMvFactorCategory* CMvApiDomain::GetFactorCategory(CMvComponent* component, CMvFactor* factor) {
  return component->GetFactorValue(factor);
}

bool CMvApiDomain::SetMetricValue(CMvComponent* component, CMvMetric* metric, float value) {
  CMvMetricValues* values = component->GetMetricValues();
  if (!values) return false;
  if (!metric->GetFormula()) {
    if (metric->valueIndex < 0) return false;
    values->AddMetricValueInPosition(value, metric->valueIndex);
  }
  // Also runs for a formula metric, whose passed value is ignored while the call still returns
  // true.
  component->EvaluateQualityModel();
  return true;
}

bool CMvApiDomain::SetGlobalMetricValue(CMvComponent* component, CMvMetric* metric, float value) {
  if (metric->GetFormula()) return false;
  // A component without metric values has nowhere to keep the value.
  CMvMetricValues* values = component->GetMetricValues();
  if (!values) return false;
  if (metric->valueIndex < 0) {
    // Only the first store for a metric appends. The index is kept in the metric, so later calls
    // write at that same position, whichever component they are given.
    metric->valueIndex = values->AddMetricValue(value);
  } else {
    values->AddMetricValueInPosition(value, metric->valueIndex);
  }
  return true;
}
