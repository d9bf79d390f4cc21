// How a workspace's components spread over the categories of a quality criterion, or over
// intervals of a metric's values: one bar per category or interval, its height the share of the
// valued components it holds. A click on a bar selects or deselects its components and makes one
// of them current, through notifications; the bars follow the document's selection and current
// element as they come back.
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mvshell/distribution.h"
#include "mvshell/small_dialogs.h"
#include "mvshell/view_context.h"
#include "mvshell/zoom_view.h"

class CCriterionItem;
class CFactorItem;
class CMetricItem;
class CNamedObject;
class CViewerQualityModel;
class CWorkSpace;
class QMouseEvent;

namespace mvviews {

// Commands of the metric distribution's Options menu.
inline constexpr uint32_t kCmdScaleParameters = 32186;
inline constexpr uint32_t kCmdScaleMode = 32187;
inline constexpr uint32_t kCmdLimitsMode = 32188;
// The display options' radio group of the metric distribution's mode.
inline constexpr uint32_t kOptionScaleMode = 32916;
inline constexpr uint32_t kOptionLimitsMode = 32917;
// The keys held during a click: the zoomable views' flags.
using mvshell::kMouseControl;
using mvshell::kMouseShift;

// What both distribution views share: the character cell and margins of the chart, the
// workspace, the bars' marks, the clicks, the frame of the chart and the companion table.
class CDomainDistributionView : public mvshell::CMrvView {
  WINKIT_DECLARE_DYNAMIC(CDomainDistributionView)
 public:
  // The bars laid out, in order (empty slots left out).
  virtual std::vector<mvshell::CDistributionBar*> Bars() const = 0;
  // The name of the item shown; empty when none.
  virtual const std::wstring& ItemName() const = 0;
  // Shows the item of that name (none when the quality model has no such item).
  virtual void ShowItemNamed(const std::wstring& name) = 0;

  const winkit::RuntimeClass* GetCompanionViewClass() const override;
  void LinkCompanion(winkit::View& companion) override;
  void UnlinkCompanion() override;
  void GetItemNames(std::wstring& first, std::wstring& second) const override;
  void SelectItemNames(const std::wstring& first, const std::wstring& second) override;
  int DependsOnWorkspace() const override { return 0; }

  // A left click at a point of the client area with the keys held (kMouseShift, kMouseControl):
  // the clicked bar's components added to the selection (none selected yet) or taken out of it,
  // and one of them made current. Control leaves the selection, Shift the current element.
  void OnLButtonDown(uint32_t flags, winkit::Point client);

  CWorkSpace* GetWorkspace() const { return m_pWorkspace; }
  mvshell::CDistributionBar* GetCurrentBar() const { return m_pCurrentBar; }

  int m_nU;
  int m_nV;
  int m_nL;
  int m_nR;
  int m_nT;
  int m_nB;

 protected:
  CDomainDistributionView(int u, int v, int l, int r, int t, int b);

  // The quality model of the workspace's project and the scope of its kind (4 functions, else 2).
  CViewerQualityModel* QualityModel() const;
  int ModelScope() const;
  void TakeWorkspace();
  // After new bars: the window redrawn, every bar's selection state and the current bar.
  void AfterRebuild();
  void MarkCurrentBar();
  void InvalidateBar(const mvshell::CDistributionBar& bar);
  void InstallNotificationHandlers();
  // The Selector tree: each factor of the model kind with its items, then "<all>" with the
  // defaults.
  void FillItemTree(
      mvshell::CSelectorNode& root,
      const std::function<std::vector<const CNamedObject*>(const CFactorItem&)>& itemsOf,
      const std::vector<const CNamedObject*>& defaults) const;

  // The chart's frame for N slots: slot width, base line, a tenth of the height, its top.
  struct Frame {
    int32_t slot = 0;
    int32_t base = 0;
    int32_t tenth = 0;
    int32_t top = 0;
  };
  Frame FrameFor(int count) const;
  // The height of a bar holding the share f of the components.
  static int32_t BarTop(const Frame& frame, double share);
  // What the chart's frame changes on the DC, restored by EndChart.
  struct ChartState {
    winkit::Pen pen;
    winkit::Font font;
    uint32_t align = 0;
    int32_t textHeight = 0;
  };
  // Colours, pen, font (measured on sample), both axes, "%" and the title.
  ChartState BeginChart(winkit::DC& dc, const Frame& frame, int count, const char* sample);
  // The percent ticks and labels of the y axis.
  void DrawPercentAxis(winkit::DC& dc, const Frame& frame, const ChartState& state) const;
  static void EndChart(winkit::DC& dc, const ChartState& state);

  void mousePressEvent(QMouseEvent* event) override;

  std::wstring m_secondName;
  CWorkSpace* m_pWorkspace = nullptr;
  mvshell::CDistributionBar* m_pCurrentBar = nullptr;

 private:
  QPointer<winkit::View> companion_;
};

// "Criteria distribution": a bar per category of a criterion.
class CDomainCritDistributionView : public CDomainDistributionView {
  WINKIT_DECLARE_DYNAMIC(CDomainCritDistributionView)
 public:
  static constexpr int kViewName = 154;

  CDomainCritDistributionView();

  // Shows the criterion (none: an empty view); refresh also refreshes the Selector bar.
  void SetCriterion(CCriterionItem* criterion, bool refresh);
  // The criterion of the view's name for the workspace's kind; none when unknown or unnamed.
  CCriterionItem* GetCriterion() const;
  CCriterionItem* FindCriterion(const std::wstring& name) const;

  winkit::Rect GetDrawingRect() const override;
  void OnInitialUpdate() override;
  void OnDraw(winkit::DC& dc) override;
  void OnContextChanged() override { SetCriterion(GetCriterion(), true); }
  const uint32_t* GetOptionPages() const override;
  void FillSelectorTree(mvshell::CSelectorNode& root) override;

  std::vector<mvshell::CDistributionBar*> Bars() const override;
  const std::wstring& ItemName() const override { return m_criterionName; }
  void ShowItemNamed(const std::wstring& name) override {
    SetCriterion(FindCriterion(name), false);
  }
  int GetBarCount() const { return m_nBars; }

  // The criterion's name as an archive string (" " when none).
  std::string SaveState() const override;
  // Shows the criterion named; false (nothing changed) when the state is malformed.
  bool LoadState(const std::string& state) override;

 private:
  void BuildBars();

  int m_nBars = 0;
  std::vector<std::unique_ptr<mvshell::CDistributionBar>> m_bars;
  std::wstring m_criterionName;
};

// "Metric distribution": a histogram of a metric's values over equal intervals between two bounds
// (scale mode, 0) or over the ranges below, within and above the metric's limits (limits mode, 1).
class CDomainMetricDistributionView : public CDomainDistributionView,
                                      public mvshell::CMetricChartView,
                                      public mvshell::CScaleTarget {
  WINKIT_DECLARE_DYNAMIC(CDomainMetricDistributionView)
 public:
  static constexpr int kViewName = 146;

  CDomainMetricDistributionView();
  ~CDomainMetricDistributionView() override;

  void SetMetric(CMetricItem* metric, bool refresh) override;
  const std::wstring& GetMetricName() const override { return m_metricName; }
  CMetricItem* GetMetric() const;
  CMetricItem* FindMetric(const std::wstring& name) const;
  void SetScale(int intervals, double lower, double upper) override;
  QWidget* ScaleOwnerWindow() const override;
  void SetLimitsMode(int mode);
  // The range of the metric's values in the workspace and the metric's limits.
  void ComputeRange();

  winkit::Rect GetDrawingRect() const override;
  void OnInitialUpdate() override;
  // The mode from the display settings (limits unless "&Scale" is on), then new bars.
  void RefreshContents() override;
  void OnDraw(winkit::DC& dc) override;
  void OnContextChanged() override { SetMetric(GetMetric(), true); }
  const uint32_t* GetOptionPages() const override;
  void FillSelectorTree(mvshell::CSelectorNode& root) override;
  std::unique_ptr<CIterator<CMetricItem*>> NewDefaultMetricIterator() const override;

  std::vector<mvshell::CDistributionBar*> Bars() const override;
  const std::wstring& ItemName() const override { return m_metricName; }
  void ShowItemNamed(const std::wstring& name) override { SetMetric(FindMetric(name), false); }
  // The slot of each interval (null where no component falls).
  const std::vector<std::unique_ptr<mvshell::CDistributionBar>>& Slots() const { return m_bars; }
  // The scale dialog, made with the view's application on first use; null without a document.
  mvshell::CScaleParametersDlg* ScaleDialog();

  // The metric's name as an archive string (" " when none), the interval count, both bounds
  // and the mode.
  std::string SaveState() const override;
  // Takes the count, bounds and mode (the saved scale copies untouched) and shows the metric
  // named; false (nothing changed) when the state is malformed.
  bool LoadState(const std::string& state) override;

  int m_nMode = 0;
  float m_fDataMin = 0;
  float m_fDataMax = 0;
  float m_fLower = 0;
  float m_fUpper = 0;
  float m_fSavedLower = 0;
  float m_fSavedUpper = 0;
  int m_nSavedCount = 10;
  float m_fLowLimit = 0;
  float m_fHighLimit = 0;
  int m_nIntervals = 10;

 private:
  void SetIntervalCount(int count);
  void SetBounds(float lower, float upper);
  // The bounds of limits mode: a limits' width on either side, or 0 and 0 without data.
  void SetLimitsBounds();
  void BuildBars();
  void Rebuild();
  void InstallCommands();
  // The interval a value falls in; -1 for none.
  int IntervalOf(float value, float width) const;

  std::unique_ptr<mvshell::CScaleParametersDlg> m_scaleDialog;
  std::vector<std::unique_ptr<mvshell::CDistributionBar>> m_bars;
  std::wstring m_metricName;
};

}  // namespace mvviews
