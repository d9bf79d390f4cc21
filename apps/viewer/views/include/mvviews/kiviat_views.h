// The Kiviat graphs: the metric graph and the criteria graph of the application and of one
// component, and the average graph of a workspace with its deviations and marker tool tips.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "mvshell/kiviat_view.h"

class CDomainElement;
class CViewerProject;
class QEvent;

namespace mvviews {

// Names of the Kiviat windows.
inline constexpr int kStringMetricKiviatGraph = 27;
inline constexpr int kStringCriteriaKiviatGraph = 28;
inline constexpr int kStringAverageKiviat = 149;
inline constexpr int kStringKiviatTable = 157;

// The application's subject: the open project of the view's session.
const CViewerProject* ApplicationOf(const mvshell::CViewContext& context);

// What the graph and the table of a level load, under the wait cursor: the context's current
// factor, else its default metrics or criteria, for the application or the document's current
// element.
void LoadApplicationMetrics(mvshell::CKiviatData& data, const mvshell::CViewContext& context);
void LoadApplicationCriteria(mvshell::CKiviatData& data, const mvshell::CViewContext& context);
void LoadComponentMetrics(mvshell::CKiviatData& data, const mvshell::CViewContext& context);
void LoadComponentCriteria(mvshell::CKiviatData& data, const mvshell::CViewContext& context);

// The saved state of every Kiviat graph and table: the current item's name. Reading forgets a
// name that is neither "<all>" nor a factor of the view's quality model.
std::string SaveKiviatState(const mvshell::CViewContext& view);
void LoadKiviatState(mvshell::CViewContext& view, const std::string& state);

// Axes spread evenly from angle 0, dotted to the value point and solid to the axis end, joined
// as a polygon with a marker on each point; the legend from 6/11 of the height.
class CMetricKiviatView : public mvshell::CKiviatView {
  WINKIT_DECLARE_DYNAMIC(CMetricKiviatView)
 public:
  void OnDraw(winkit::DC& dc) override;
  void OnInitialUpdate() override;
  void OnContextChanged() override { LoadData(); }
};

class CAppMetricKiviatView : public CMetricKiviatView {
  WINKIT_DECLARE_DYNAMIC(CAppMetricKiviatView)
 public:
  CAppMetricKiviatView();
  void OnInitialUpdate() override;
  void LoadData() override;
  const uint32_t* GetOptionPages() const override;
  const winkit::RuntimeClass* GetCompanionViewClass() const override;
};

class CCompMetricKiviatView : public CMetricKiviatView {
  WINKIT_DECLARE_DYNAMIC(CCompMetricKiviatView)
 public:
  CCompMetricKiviatView();
  void OnInitialUpdate() override;
  void LoadData() override;
  const uint32_t* GetOptionPages() const override;
  const winkit::RuntimeClass* GetCompanionViewClass() const override;
};

// Each criterion a sector, each of its metrics a slot; points of one criterion joined as an open
// line, the criterion's name in blue in the sector's middle; the legend from 3/4 of the height.
class CCritKiviatView : public mvshell::CKiviatView {
  WINKIT_DECLARE_DYNAMIC(CCritKiviatView)
 public:
  void OnDraw(winkit::DC& dc) override;
  // Centred at a third of the height (half without the legend) before loading.
  void OnInitialUpdate() override;
  void OnContextChanged() override { LoadData(); }
};

class CAppCritKiviatView : public CCritKiviatView {
  WINKIT_DECLARE_DYNAMIC(CAppCritKiviatView)
 public:
  CAppCritKiviatView();
  void OnInitialUpdate() override;
  void LoadData() override;
  const uint32_t* GetOptionPages() const override;
  const winkit::RuntimeClass* GetCompanionViewClass() const override;
};

class CCompCritKiviatView : public CCritKiviatView {
  WINKIT_DECLARE_DYNAMIC(CCompCritKiviatView)
 public:
  CCompCritKiviatView();
  void OnInitialUpdate() override;
  void LoadData() override;
  const uint32_t* GetOptionPages() const override;
};

// One marker's tool tip: its rectangle (logical units) and text.
struct CKiviatToolTip {
  winkit::Rect rect;
  std::string text;
};

// A found tool tip: the marker's rectangle in device units and a copy of its text.
struct CKiviatToolHit {
  winkit::Rect rect;
  uint32_t flags = 0;
  std::string text;
};

// The workspace's averages between the low and high deviation points, each statistic a marker
// with its tool tip; reloaded when the workspace or the tests in use change.
class CDomainMetricKiviatView : public mvshell::CKiviatView {
  WINKIT_DECLARE_DYNAMIC(CDomainMetricKiviatView)
 public:
  CDomainMetricKiviatView();
  void OnDraw(winkit::DC& dc) override;
  void OnInitialUpdate() override;
  void OnContextChanged() override { LoadData(); }
  void LoadData() override;
  const uint32_t* GetOptionPages() const override;
  const winkit::RuntimeClass* GetCompanionViewClass() const override;

  // Client device coordinates; 1 with the hit, -1 when no marker is there.
  int OnToolHitTest(const winkit::Point& device, CKiviatToolHit& hit);
  // Keyed "<metric>_<index>": 0 low deviation, 1 average, 2 high deviation.
  const std::map<std::string, CKiviatToolTip>& ToolTips() const { return toolTips_; }

 protected:
  bool event(QEvent* event) override;

 private:
  // A new record takes the text; an existing one only the rectangle.
  void RegisterToolTip(const std::wstring& metric, int index, const winkit::Point& point,
                       float statistic);
  std::map<std::string, CKiviatToolTip> toolTips_;
};

}  // namespace mvviews
