// The two floating spy bars as windows: the bar forms of dialogs 102 (DDP) and 1540 (MC/DC),
// their texts and the three gauges painted over the forms' placeholders, showing what CSpyBar
// computes.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

#include "cover/spy_bars.h"
#include "winkit/bars.h"
#include "winkit/form.h"

// A gauge painted in place of a placeholder control.
class CGaugeControl : public QWidget {
 public:
  CGaugeControl(const CLevelGauge& gauge, const winkit::Application& app, QWidget* parent);
  // The painting as the gauge draws it on a recording DC of the control's size.
  std::string RecordPaint() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const CLevelGauge& gauge_;
  const winkit::Application& app_;
};

// The controls of a spy bar's form, by number.
struct SpyBarControls {
  uint32_t dialog;
  int32_t globalText, currentText, improvementText, scaleTop, scaleMiddle;
  int32_t globalGauge, currentGauge, improvementGauge;
};

class CSpyBarWindow : public winkit::DialogBar, public CKvtReceiver {
 public:
  CSpyBarWindow(winkit::MdiFrame& frame, uint32_t id, const std::string& title,
                const SpyBarControls& controls, SpyMetric metric);

  void SetGlobal(double global);
  void SetValues(double global, double current, double improvement);
  int Refresh();
  // The main frame's refresh after a chunk or a run's end.
  void ShowRun(const SpyState& state);
  // Refreshes on the bar's kinds and passes on; 0.
  int ReceiveKvtMsg(int kind, CKvtMsg& message) override;

  CSpyBar& Figures() { return figures_; }
  winkit::FormView& Form() const { return *form_; }
  const std::array<CGaugeControl*, 3>& Gauges() const {
    return gauges_;
  }  // global, current, improvement

 private:
  // The figures into the texts; the gauges repainted.
  void Show();
  winkit::FormView* form_;
  SpyBarControls controls_;
  CSpyBar figures_;
  std::array<CGaugeControl*, 3> gauges_{};
};

class CDdpSpyBar : public CSpyBarWindow {
 public:
  static constexpr uint32_t kId = 59396;
  static constexpr SpyBarControls kControls{102, 1012, 1010, 1004, 1017, 1016, 1013, 1011, 1005};
  CDdpSpyBar(winkit::MdiFrame& frame, const std::string& title);
};

class CMcdcSpyBar : public CSpyBarWindow {
 public:
  static constexpr uint32_t kId = 32832;
  static constexpr SpyBarControls kControls{1540, 1114, 1115, 1116, 1126, 1125, 1128, 1127, 1119};
  CMcdcSpyBar(winkit::MdiFrame& frame, const std::string& title);
};
