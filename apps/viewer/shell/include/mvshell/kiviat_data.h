// What a Kiviat graph or table shows: one axis per metric with its limits and value (or, for a
// workspace, its average and deviations), one group per criterion, and the legend table. Filled
// from the quality model and the viewer model for the application (the open project), one
// workspace element or a whole workspace.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mvshell/kiviat.h"
#include "mvviewer/object.h"

class CCriterionItem;
class CDomainElement;
class CFactorItem;
class CMetricItem;
class CViewerProject;
class CWorkSpace;

namespace mvshell {

// Legend header texts.
inline constexpr unsigned kStringAxis = 17030;       // "AXIS"
inline constexpr unsigned kStringLow = 17031;        // "LOW."
inline constexpr unsigned kStringHigh = 17032;       // "HIGH."
inline constexpr unsigned kStringValue = 17033;      // "VALUE"
inline constexpr unsigned kStringCriterion = 17034;  // "CRITERION"
inline constexpr unsigned kStringClass = 17035;      // "CLASS"
inline constexpr unsigned kStringSynthesis = 17036;  // "SYNTHESIS"
inline constexpr unsigned kStringMin = 17037;        // "MIN."
inline constexpr unsigned kStringMax = 17038;        // "MAX."
inline constexpr unsigned kStringAverage = 17039;    // "AVERAGE"

struct CKiviatAxis {
  float low = 0;  // widened when the bounds are equal
  float high = 0;
  float lowDeviation = 0;   // workspace level only: average - sd
  float highDeviation = 0;  // average + sd
  float value = 0;          // the value, or the workspace average; the undefined value for none
  std::wstring name;
  int kind = 0;  // scope of the metric: 1 application, 2 class, 4 function
};

struct CKiviatGroup {
  std::wstring name;
  int metricCount = 0;  // its axes follow one another in the axis list
};

// The statistics of one metric over a workspace's components that are not external.
struct CKiviatStatistics {
  float min = 0;
  float max = 0;
  float lowDeviation = 0;
  float highDeviation = 0;
  float average = 0;
};

class CKiviatData {
 public:
  virtual ~CKiviatData() = default;

  // The item's bounds, widened when equal; the unwidened lower bound.
  virtual float GetLimits(const CMetricItem& item, float& low, float& high) const;
  virtual void ClearAxes() { axes_.clear(); }
  virtual void ClearGroups() { groups_.clear(); }
  // Sums in double; a value the workspace reports undefined makes every result undefined.
  virtual CKiviatStatistics ComputeStatistics(CWorkSpace& workspace, CMetricItem& metric) const;

  void Reset();
  // The subject is an element holding a component that is not external, or (no element) the
  // application, the open project. Each returns whether it filled the data; each starts empty.
  bool FillMetrics(CDomainElement* element, const CViewerProject* application,
                   CIterator<CMetricItem*>& metrics);
  bool FillItemMetrics(CDomainElement* element, const CViewerProject* application,
                       CFactorItem* item);
  bool FillCriteria(CDomainElement* element, const CViewerProject* application,
                    CIterator<CCriterionItem*>& criteria);
  // The factor's criteria, then its own category as the row "SYNTHESIS".
  bool FillCriterionSynthesis(CDomainElement* element, const CViewerProject* application,
                              CFactorItem* item);
  bool FillAverages(CWorkSpace* workspace, CIterator<CMetricItem*>& metrics);
  bool FillItemAverages(CWorkSpace* workspace, CFactorItem* item);

  const CKiviatLegend& Legend() const { return legend_; }
  const std::vector<CKiviatAxis>& Axes() const { return axes_; }
  const std::vector<CKiviatGroup>& Groups() const { return groups_; }

 private:
  CKiviatLegend legend_;
  std::vector<CKiviatAxis> axes_;
  std::vector<CKiviatGroup> groups_;
};

}  // namespace mvshell
