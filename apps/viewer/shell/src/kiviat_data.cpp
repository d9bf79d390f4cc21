/*
 * Fills the axes, groups and legend that a Kiviat diagram is drawn from. A caller picks one
 * source: metrics, criteria with their metrics, a factor's criteria plus its overall class, or
 * averages over a workspace. Each fill clears the earlier contents, rewinds the iterator it is
 * given, and returns false with everything empty if there is nothing to show. A null element
 * stands for the application itself, while a given element counts only if it has a component that
 * is not external. Values that do not apply to the subject stay undefined.
 */
#include "mvshell/kiviat_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "mvdata/metricbase.h"
#include "mvshell/paths.h"
#include "mvviewer/components.h"
#include "mvviewer/elements.h"
#include "mvviewer/project.h"
#include "mvviewer/quality.h"
#include "mvviewer/text.h"
#include "mvviewer/workspace.h"

namespace mvshell {

namespace {

std::string Text(unsigned id) { return Narrow(mvviewer::LoadViewerString(id)); }
std::string Value(float value) { return Narrow(mvviewer::FormatMetricValue(value, true)); }

// Null when there is no element or its owner is not a workspace; the lookups below then yield an
// undefined value or no category.
CWorkSpace* WorkspaceOf(const CDomainElement* element) {
  return element ? dynamic_cast<CWorkSpace*>(element->GetOwner()) : nullptr;
}

// The component of an element whose own values count: none for a group or an external one.
CComponent* MeasuredComponent(const CDomainElement* element) {
  CComponent* component = element ? element->GetComponent() : nullptr;
  return component && !component->IsExternal() ? component : nullptr;
}

// Without an element the application is the subject, so it must exist; with one, the application
// is not considered.
bool HasSubject(const CDomainElement* element, const CViewerProject* application) {
  return element ? MeasuredComponent(element) != nullptr : application != nullptr;
}

// Application-scope items read the application's own values; the others the workspace's value of
// the element's component.
bool ReadsApplication(const CQualityItem& item) { return item.GetScope() == kScopeBitApplication; }

// The value starts as undefined and stays so when subject and scope do not match: an application
// metric asked for an element, or another metric asked without one.
float ValueOf(CDomainElement* element, const CViewerProject* application, CMetricItem& metric) {
  float value = CMvMetricBase::m_fUndefinedValue;
  if (element && !MeasuredComponent(element)) return value;
  if (ReadsApplication(metric)) {
    if (!element && application && application->GetApplication())
      application->GetApplicationMetricValue(&metric, value);
    return value;
  }
  CWorkSpace* workspace = WorkspaceOf(element);
  if (workspace) workspace->GetMetricValue(MeasuredComponent(element), &metric, value);
  return value;
}

// Follows the same matching of subject and scope as ValueOf, with null meaning that no category
// applies.
CCategoryItem* CategoryOf(CDomainElement* element, const CViewerProject* application,
                          CCriterionItem& criterion) {
  if (element && !MeasuredComponent(element)) return nullptr;
  if (ReadsApplication(criterion))
    return !element && application ? application->GetApplicationCriteriaCategory(&criterion)
                                   : nullptr;
  CWorkSpace* workspace = WorkspaceOf(element);
  return workspace ? workspace->GetCriteriaCategory(MeasuredComponent(element), &criterion)
                   : nullptr;
}

CCategoryItem* CategoryOf(CDomainElement* element, const CViewerProject* application,
                          CFactorItem& factor) {
  if (element && !MeasuredComponent(element)) return nullptr;
  if (ReadsApplication(factor))
    return !element && application ? application->GetApplicationFactorCategory(&factor) : nullptr;
  CWorkSpace* workspace = WorkspaceOf(element);
  return workspace ? workspace->GetFactorCategory(MeasuredComponent(element), &factor) : nullptr;
}

// Tells whether an average has anything to work on, since external components are left out of the
// statistics too.
bool HasMeasuredComponent(const CWorkSpace& workspace) {
  for (CComponent* component : DrainNewIterator(workspace.NewComponentIterator()))
    if (component && !component->IsExternal()) return true;
  return false;
}

}  // namespace

float CKiviatData::GetLimits(const CMetricItem& item, float& low, float& high) const {
  return GetKiviatLimits(item, low, high);
}

void CKiviatData::Reset() {
  ClearAxes();
  ClearGroups();
  legend_.Clear();
}

// Takes minimum, maximum, mean and the mean plus and minus one standard deviation over the
// components that are not external. The variance divides by n: values 2 and 4 give sum 6, squares
// 20, mean 3, variance 10 - 9 = 1, and so deviations at 2 and 4.
CKiviatStatistics CKiviatData::ComputeStatistics(CWorkSpace& workspace, CMetricItem& metric) const {
  const float undefined = CMvMetricBase::m_fUndefinedValue;
  CKiviatStatistics out;
  out.min = std::numeric_limits<float>::infinity();
  out.max = -std::numeric_limits<float>::infinity();
  int n = 0;
  double sum = 0;
  double squares = 0;
  for (CComponent* component : DrainNewIterator(workspace.NewComponentIterator())) {
    if (!component || component->IsExternal()) continue;
    float value = 0;
    if (workspace.GetMetricValue(component, &metric, value)) {
      ++n;
      sum += value;
      squares += static_cast<double>(value) * value;
      out.min = std::min(out.min, value);
      out.max = std::max(out.max, value);
    } else if (value == undefined) {
      return {undefined, undefined, undefined, undefined, undefined};
    }
  }
  // The infinities are still crossed only if no component gave a value, and must not reach the
  // legend.
  if (out.max < out.min) out.min = out.max = undefined;
  if (n > 0) {
    out.average = static_cast<float>(sum / n);
    // Rounding can push the difference slightly below zero when the values are nearly equal, and
    // the square root would then be NaN.
    const double variance =
        std::max(squares / n - static_cast<double>(out.average) * out.average, 0.0);
    const double sd = std::sqrt(variance);
    out.lowDeviation = static_cast<float>(out.average - sd);
    out.highDeviation = static_cast<float>(out.average + sd);
  }
  return out;
}

// Adds one axis and one legend row per metric, skipping null entries. The heading row goes in
// first because the legend takes its column count from it.
bool CKiviatData::FillMetrics(CDomainElement* element, const CViewerProject* application,
                              CIterator<CMetricItem*>& metrics) {
  Reset();
  metrics.Reset();
  if (!HasSubject(element, application) || !metrics.HasNext()) return false;
  legend_.AddRow({Text(kStringAxis), Text(kStringLow), Text(kStringHigh), Text(kStringValue)});
  while (metrics.HasNext()) {
    CMetricItem* metric = metrics.Next();
    if (!metric) continue;
    CKiviatAxis axis;
    // The returned low and the maximum read again below are the limits before widening. A metric
    // with both limits at 5 thus shows 5 and 5 in the legend, while its axis runs from about
    // 4.9999 to 5.0001.
    const float low = GetLimits(*metric, axis.low, axis.high);
    float high = 0;
    metric->GetMax(high);
    axis.value = ValueOf(element, application, *metric);
    axis.name = metric->GetName();
    axis.kind = metric->GetScope();
    // The row is built from axis.name before the axis is moved into axes_, as the moved-from axis
    // no longer has a dependable name.
    legend_.AddRow({Narrow(axis.name), Value(low), Value(high), Value(axis.value)});
    axes_.push_back(std::move(axis));
  }
  return true;
}

// Takes ownership of the item's new iterator for the length of the call. The early exits clear the
// data themselves, because FillMetrics is not reached to do it.
bool CKiviatData::FillItemMetrics(CDomainElement* element, const CViewerProject* application,
                                  CFactorItem* item) {
  if (!item) {
    Reset();
    return false;
  }
  const std::unique_ptr<CIterator<CMetricItem*>> metrics(item->NewMetricIterator());
  if (!metrics) {
    Reset();
    return false;
  }
  return FillMetrics(element, application, *metrics);
}

// Puts the metrics of all criteria into one flat list of axes, while the legend gets one row per
// criterion with its class.
bool CKiviatData::FillCriteria(CDomainElement* element, const CViewerProject* application,
                               CIterator<CCriterionItem*>& criteria) {
  Reset();
  criteria.Reset();
  if (!HasSubject(element, application) || !criteria.HasNext()) return false;
  legend_.AddRow({Text(kStringCriterion), Text(kStringClass)});
  while (criteria.HasNext()) {
    CCriterionItem* criterion = criteria.Next();
    if (!criterion) continue;
    const std::vector<CMetricItem*> metrics = DrainNewIterator(criterion->NewMetricIterator());
    // Groups and axes must stay in the same order, as a group stores just its name and its number
    // of axes. Criteria with 3 and 2 metrics own axes 0 to 2 and 3 to 4.
    groups_.push_back({criterion->GetName(), static_cast<int>(metrics.size())});
    for (CMetricItem* metric : metrics) {
      CKiviatAxis axis;
      GetLimits(*metric, axis.low, axis.high);
      axis.value = ValueOf(element, application, *metric);
      axis.name = metric->GetName();
      axis.kind = metric->GetScope();
      axes_.push_back(std::move(axis));
    }
    legend_.AddRow(
        {Narrow(criterion->GetName()),
         Narrow(mvviewer::FormatCriteriaCategory(CategoryOf(element, application, *criterion)))});
  }
  return true;
}

bool CKiviatData::FillCriterionSynthesis(CDomainElement* element, const CViewerProject* application,
                                         CFactorItem* item) {
  const std::unique_ptr<CIterator<CCriterionItem*>> criteria(item ? item->NewCriterionIterator()
                                                                  : nullptr);
  // Beyond this test item is not null, since criteria exist only for a given item; the synthesis
  // row below relies on that.
  if (!criteria || !FillCriteria(element, application, *criteria)) {
    Reset();
    return false;
  }
  // Added after FillCriteria, which clears the legend when it starts, so the factor's class ends
  // up as the last row.
  legend_.AddRow({Text(kStringSynthesis),
                  Narrow(mvviewer::FormatFactorCategory(CategoryOf(element, application, *item)))});
  return true;
}

// Plots the workspace average as the axis value and also fills the deviation bounds, which the
// other fills leave at their defaults.
bool CKiviatData::FillAverages(CWorkSpace* workspace, CIterator<CMetricItem*>& metrics) {
  Reset();
  metrics.Reset();
  // Checked before the heading goes in, so a workspace with just external components leaves the
  // legend empty.
  if (!workspace || !HasMeasuredComponent(*workspace) || !metrics.HasNext()) return false;
  legend_.AddRow({Text(kStringAxis), Text(kStringLow), Text(kStringHigh), Text(kStringMin),
                  Text(kStringMax), Text(kStringAverage)});
  while (metrics.HasNext()) {
    CMetricItem* metric = metrics.Next();
    if (!metric) continue;
    CKiviatAxis axis;
    GetLimits(*metric, axis.low, axis.high);
    const CKiviatStatistics statistics = ComputeStatistics(*workspace, *metric);
    axis.lowDeviation = statistics.lowDeviation;
    axis.highDeviation = statistics.highDeviation;
    axis.value = statistics.average;
    axis.name = metric->GetName();
    axis.kind = metric->GetScope();
    legend_.AddRow({Narrow(axis.name), Value(axis.low), Value(axis.high), Value(statistics.min),
                    Value(statistics.max), Value(statistics.average)});
    axes_.push_back(std::move(axis));
  }
  return true;
}

// A null item is treated like a missing iterator: the data is cleared and false returned, without
// reaching FillAverages.
bool CKiviatData::FillItemAverages(CWorkSpace* workspace, CFactorItem* item) {
  const std::unique_ptr<CIterator<CMetricItem*>> metrics(item ? item->NewMetricIterator()
                                                              : nullptr);
  if (!metrics) {
    Reset();
    return false;
  }
  return FillAverages(workspace, *metrics);
}

}  // namespace mvshell
