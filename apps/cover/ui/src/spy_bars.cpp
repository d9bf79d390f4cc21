/*
 * Computes the texts and gauge heights of a coverage bar with a global, a current and an
 * improvement figure. A broadcast can lead to Refresh, which takes the state from stateSource and
 * goes through SetGlobal or SetValues; ShowRun does so for a state it is given. SetValues formats
 * each figure first and reads the gauge value back from the text, so both rest on the same
 * rounding.
 */
#include "cover/spy_bars.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "mvdata/project.h"
#include "mvdata/test.h"

namespace {

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

// Scales value to pixels and rounds down: value 25 of 40 at height 80 gives 50. The negated test
// also turns NaN into 0, and the comparison with height comes before the cast, so an oversized
// figure can't overflow the int.
int CLevelGauge::FilledHeight(int height) const {
  if (maximum <= 0 || height <= 0) return 0;
  const double filled = std::trunc(height * value / maximum);
  if (!(filled > 0)) return 0;
  return filled >= height ? height : static_cast<int>(filled);
}

void CLevelGauge::Paint(winkit::DC& dc, const winkit::Rect& client) const {
  const int filled = FilledHeight(static_cast<int>(client.Height()));
  const int32_t edge = client.bottom - filled;
  dc.FillSolidRect({client.left, client.top, client.right, edge}, background_);
  if (filled > 0) dc.FillSolidRect({client.left, edge, client.right, client.bottom}, fill_);
}

double SpyPercent(double executed, int total) {
  return total == 0 ? 0.0 : executed * 100.0 / total;
}

CSpyBar::CSpyBar(SpyMetric metric, winkit::Color fill, winkit::Color background)
    : global(fill, background),
      current(fill, background),
      improvement(fill, background),
      metric_(metric) {
  SetGlobal(0);
}

void CSpyBar::SetGlobal(double globalValue) {
  const double remaining = 100.0 - globalValue;
  scaleTop = Format("%.2f %%", remaining);
  scaleMiddle = Format("%.2f %%", remaining / 2);
  improvement.maximum = remaining;
  SetValues(globalValue, 0, 0);
}

// The DDP bar fills to the whole percent, the MC/DC bar to the figure shown.
double CSpyBar::GaugeValue(const std::string& text) const {
  const char* end = text.data() + text.size();
  if (metric_ == SpyMetric::kDdp) {
    int whole = 0;
    // Parsing stops at the decimal point, so 37.80 gives 37.
    std::from_chars(text.data(), end, whole);
    return whole;
  }
  double value = 0;
  std::from_chars(text.data(), end, value);
  return value;
}

void CSpyBar::SetValues(double globalValue, double currentValue, double improvementValue) {
  globalText = Format("%.2f", globalValue);
  currentText = Format("%.2f", currentValue);
  improvementText = Format("%.2f", improvementValue);
  global.value = GaugeValue(globalText);
  current.value = GaugeValue(currentText);
  improvement.value = GaugeValue(improvementText);
}

double CSpyBar::ProjectTotal(const SpyState& state) const {
  if (state.project == nullptr) return 0;
  return metric_ == SpyMetric::kDdp
             ? SpyPercent(state.project->GetExecDDP(), state.project->GetStaticDDP())
             : SpyPercent(state.project->GetExecMCDC(), state.project->GetMinMCDC());
}

int CSpyBar::Refresh(const SpyState& state) {
  const double total = ProjectTotal(state);
  // Without a running test there is only the project total to show, and the scale is set anew from
  // it.
  if (!state.running || state.test == nullptr) {
    SetGlobal(total);
  } else if (metric_ == SpyMetric::kDdp) {
    SetValues(total, state.test->GetDDPCoverage(), state.test->GetDDPImprovement(1));
  } else {
    SetValues(total, state.test->GetMCDCCoverage(), state.test->GetMCDCImprovement(1));
  }
  return 1;
}

void CSpyBar::ShowRun(const SpyState& state) {
  const double total = ProjectTotal(state);
  if (state.totals || state.test == nullptr || state.project == nullptr) return SetGlobal(total);
  const CMvProject& p = *state.project;
  const CMvTest& t = *state.test;
  if (metric_ == SpyMetric::kDdp) {
    SetValues(total, SpyPercent(t.GetExecDDP(), p.GetStaticDDP()),
              SpyPercent(t.GetDDPImprovement(1), p.GetStaticDDP()));
  } else {
    SetValues(total, SpyPercent(t.GetExecMCDC(), p.GetMinMCDC()),
              SpyPercent(t.GetMCDCImprovement(1), p.GetMinMCDC()));
  }
}

int CSpyBar::ReceiveKvtMsg(int kind, CKvtMsg& message) {
  switch (kind) {
    case kBroadcastObjectsAdded:
    case kBroadcastRefresh:
    case 9:
    case 10:
    case kBroadcastRemoving:
      // The bar updates itself before the message is passed on; without a stateSource it keeps its
      // figures.
      if (stateSource) Refresh(stateSource());
      PassOnKvtMsg(kind, message);
      return 0;
    default: CKvtReceiver::ReceiveKvtMsg(kind, message); return 0;
  }
}
