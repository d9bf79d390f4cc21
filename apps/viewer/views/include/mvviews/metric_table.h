// The "Average table" of a workspace window: one row per metric of the chosen factor (or of
// every metric for "<all>") with its statistics over the workspace's components that are not
// external: average, population standard deviation, minimum, maximum, the share of valued
// components within the metric's limits and the share of components without a value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mvshell/list_view.h"

class CComponent;
class CMetricItem;
class CWorkSpace;

namespace mvviews {

// One metric's statistics over a list of components (the cells of one row). With no valued
// component (count 0) the numbers mean nothing and the row's numeric cells stay empty.
struct CMetricStatistics {
  int count = 0;        // valued components
  float undefined = 0;  // components without a value
  float accepted = 0;   // valued components within the limits
  float mean = 0;       // kept in single precision, as the deviation is taken around it
  double deviation = 0;
  float minimum = 0;
  float maximum = 0;
  float acceptedPercent = 0;
  float undefinedPercent = 0;
};

// The statistics of the metric over the components (none external), their values asked of the
// workspace.
CMetricStatistics ComputeMetricStatistics(CWorkSpace& workspace,
                                          const std::vector<CComponent*>& components,
                                          CMetricItem& metric);

class CDomainMetricTable : public mvshell::CMrvListView {
  WINKIT_DECLARE_DYNAMIC(CDomainMetricTable)
 public:
  static constexpr int kViewNameId = 152;  // "Average table"
  static constexpr int kColumnCount = 8;

  CDomainMetricTable();

  void OnInitialUpdate() override;
  const winkit::RuntimeClass* GetCompanionViewClass() const override;
  void OnContextChanged() override { FillTable(); }
  const uint32_t* GetOptionPages() const override;
  // Every metric of the workspace's kind.
  std::unique_ptr<CIterator<CMetricItem*>> NewDefaultMetricIterator() const override;

  // Deletes every row and column, then one row per metric of the current item; no columns when
  // there is no metric or no component that is not external.
  void FillTable();
  // The saved state: the current item's name; a loaded one that is neither "<all>" nor a factor
  // of the model is emptied.
  std::string SaveState() const override;
  bool LoadState(const std::string& state) override;

 private:
  CWorkSpace* Workspace() const;
};

}  // namespace mvviews
