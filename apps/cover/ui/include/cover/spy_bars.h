// The figures of the two spy bars (DDP and MC/DC) and their vertical gauges: what they show of
// the project and the running test, kept apart from the bars' windows so that it is checked
// without a display.
#pragma once

#include <functional>
#include <string>

#include "cover/broadcast.h"
#include "winkit/dc.h"

class CMvProject;
class CMvTest;

// A vertical gauge filling from the bottom: value of maximum.
class CLevelGauge {
 public:
  CLevelGauge(winkit::Color fill, winkit::Color background)
      : fill_(fill), background_(background) {}

  double value = 0;
  double maximum = 100;

  // The filled height of a client height: height * value / maximum truncated, none at maximum
  // 0, never outside the gauge.
  int FilledHeight(int height) const;
  void Paint(winkit::DC& dc, const winkit::Rect& client) const;

 private:
  winkit::Color fill_;
  winkit::Color background_;
};

enum class SpyMetric { kDdp, kMcdc };

// What a bar's figures come from.
struct SpyState {
  const CMvProject* project = nullptr;
  const CMvTest* test = nullptr;  // the current test
  bool running = false;
  bool totals = true;  // the spy-totals flag: the test has no new data yet
};

// executed * 100 / total, 0 when total is 0.
double SpyPercent(double executed, int total);

class CSpyBar : public CKvtReceiver {
 public:
  CSpyBar(SpyMetric metric, winkit::Color fill, winkit::Color background);

  // The project's coverage; the improvement column rescaled to what it still lacks.
  void SetGlobal(double global);
  void SetValues(double global, double current, double improvement);
  // From the state: the total while no run or no current test, else the test's figures as the
  // test holds them in percent. Returns 1.
  int Refresh(const SpyState& state);
  // From the main frame after a chunk or a run's end: the total while the spy-totals flag is
  // on, else the test's counts against the project's total.
  void ShowRun(const SpyState& state);

  // Refreshes on kinds 1, 7, 9, 10 and 13 from the state source, then passes on; 0.
  int ReceiveKvtMsg(int kind, CKvtMsg& message) override;
  std::function<SpyState()> stateSource;

  SpyMetric Metric() const { return metric_; }
  std::string globalText, currentText, improvementText;
  std::string scaleTop, scaleMiddle;  // the improvement column's labels
  CLevelGauge global, current, improvement;

 private:
  double GaugeValue(const std::string& text) const;
  double ProjectTotal(const SpyState& state) const;

  SpyMetric metric_;
};
