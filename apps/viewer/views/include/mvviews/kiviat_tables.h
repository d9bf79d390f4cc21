// The Kiviat tables: the same data as the graphs, as rows. The metric table gives per axis the
// metric's short name, name, value and "*" when the value is out of bounds; the criteria table the
// legend's first two cells per row.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "mvshell/kiviat_data.h"
#include "mvshell/list_view.h"

namespace mvviews {

// Column headings of the metric table.
inline constexpr unsigned kStringMetricsColumn = 16045;  // "Metrics"
inline constexpr unsigned kStringIdentColumn = 16046;    // "Ident."
inline constexpr unsigned kStringValueColumn = 16063;    // "Value"
inline constexpr unsigned kStringBoundsColumn = 16064;   // "!"
inline constexpr unsigned kStringOutOfBounds = 16074;    // "*"

// What both Kiviat tables share: the data, loaded and shown in rows at the first update and
// whenever the current item changes.
class CKiviatTable : public mvshell::CMrvListView {
  WINKIT_DECLARE_DYNAMIC(CKiviatTable)
 public:
  // Fills the data; nothing here.
  virtual void LoadData() {}
  void OnInitialUpdate() override;
  // Loads, then fills the rows.
  void OnContextChanged() override;

  mvshell::CKiviatData& Data() { return m_data; }
  const mvshell::CKiviatData& Data() const { return m_data; }

 protected:
  mvshell::CKiviatData m_data;
};

class CMetricKiviatTable : public CKiviatTable {
  WINKIT_DECLARE_DYNAMIC(CMetricKiviatTable)
 public:
  void Fill() override;
};

class CAppMetricKiviatTable : public CMetricKiviatTable {
  WINKIT_DECLARE_DYNAMIC(CAppMetricKiviatTable)
 public:
  CAppMetricKiviatTable();
  void OnInitialUpdate() override;
  void LoadData() override;
  // The metrics of application scope the quality model uses, as the graph shows them.
  std::unique_ptr<CIterator<CMetricItem*>> NewDefaultMetricIterator() const override;
  const uint32_t* GetOptionPages() const override;
  const winkit::RuntimeClass* GetCompanionViewClass() const override;
};

class CCompMetricKiviatTable : public CMetricKiviatTable {
  WINKIT_DECLARE_DYNAMIC(CCompMetricKiviatTable)
 public:
  CCompMetricKiviatTable();
  void OnInitialUpdate() override;
  void LoadData() override;
  const uint32_t* GetOptionPages() const override;
  const winkit::RuntimeClass* GetCompanionViewClass() const override;
};

class CCritKiviatTable : public CKiviatTable {
  WINKIT_DECLARE_DYNAMIC(CCritKiviatTable)
 public:
  void Fill() override;
};

class CAppCritKiviatTable : public CCritKiviatTable {
  WINKIT_DECLARE_DYNAMIC(CAppCritKiviatTable)
 public:
  CAppCritKiviatTable();
  void OnInitialUpdate() override;
  void LoadData() override;
  const uint32_t* GetOptionPages() const override;
  const winkit::RuntimeClass* GetCompanionViewClass() const override;
};

}  // namespace mvviews
