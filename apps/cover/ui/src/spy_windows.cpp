/*
 * Puts the figures of a spy bar into a dock window, with texts in form controls and gauges in
 * small painted widgets. Each change runs through figures_ first and then Show, which copies the
 * texts and asks the gauges to repaint. The gauges read their values from figures_ when they
 * paint, so changing figures_ without Show leaves the window out of date.
 */
#include "cover/spy_windows.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include "winkit/app.h"
#include "winkit/frame.h"
#include "winkit/qt_dc.h"
#include "winkit/recording.h"

namespace {

winkit::Color SystemColor(QPalette::ColorRole role) {
  const QColor c = QApplication::palette().color(role);
  return winkit::Rgb(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                     static_cast<uint8_t>(c.blue()));
}

}  // namespace

CGaugeControl::CGaugeControl(const CLevelGauge& gauge, const winkit::Application& app,
                             QWidget* parent)
    : QWidget(parent), gauge_(gauge), app_(app) {}

void CGaugeControl::paintEvent(QPaintEvent*) {
  winkit::QtDC dc(*this, winkit::QtDC::InfoOf(*this), app_.Fonts(), app_.Metrics());
  gauge_.Paint(dc, {0, 0, width(), height()});
}

// Runs the same painting into a recording context and returns its dump, so the drawing can be had
// as text without a screen paint.
std::string CGaugeControl::RecordPaint() const {
  winkit::DeviceInfo info;
  info.horzRes = width();
  info.vertRes = height();
  winkit::RecordingDC dc(info, app_.Metrics());
  gauge_.Paint(dc, {0, 0, width(), height()});
  return dc.Dump();
}

CSpyBarWindow::CSpyBarWindow(winkit::MdiFrame& frame, uint32_t id, const std::string& title,
                             const SpyBarControls& controls, SpyMetric metric)
    : winkit::DialogBar(frame, id, title,
                        new winkit::FormView(frame.App(), winkit::LoadTemplate(controls.dialog))),
      form_(static_cast<winkit::FormView*>(widget())),
      controls_(controls),
      figures_(metric, SystemColor(QPalette::Highlight), SystemColor(QPalette::Base)) {
  // Order matters: gauges and places are matched by index. Each gauge takes over the geometry of a
  // placeholder control, which is then hidden; if the control is absent, the gauge keeps its
  // default geometry. form_ is the Qt parent and so deletes the gauges.
  const CLevelGauge* gauges[] = {&figures_.global, &figures_.current, &figures_.improvement};
  const int32_t places[] = {controls.globalGauge, controls.currentGauge, controls.improvementGauge};
  for (size_t i = 0; i < gauges_.size(); ++i) {
    auto* gauge = new CGaugeControl(*gauges[i], frame.App(), form_);
    if (QWidget* place = form_->Control(places[i])) {
      gauge->setGeometry(place->geometry());
      place->hide();
    }
    gauges_[i] = gauge;
  }
  for (int32_t text : {controls.globalText, controls.currentText, controls.improvementText})
    if (auto* edit = form_->Controls().ControlAs<QLineEdit>(text)) edit->setReadOnly(true);
  // Comes last, as Show uses the entries of gauges_.
  SetGlobal(0);
}

void CSpyBarWindow::Show() {
  const std::pair<int32_t, const std::string*> texts[] = {
      {controls_.globalText, &figures_.globalText},
      {controls_.currentText, &figures_.currentText},
      {controls_.improvementText, &figures_.improvementText},
      {controls_.scaleTop, &figures_.scaleTop},
      {controls_.scaleMiddle, &figures_.scaleMiddle},
  };
  for (const auto& [id, text] : texts) {
    const QString value = QString::fromStdString(*text);
    // A figure may sit in a line edit or a label; an id that is neither is skipped.
    if (auto* edit = form_->Controls().ControlAs<QLineEdit>(id))
      edit->setText(value);
    else if (auto* label = form_->Controls().ControlAs<QLabel>(id))
      label->setText(value);
  }
  for (CGaugeControl* gauge : gauges_) gauge->update();
}

void CSpyBarWindow::SetGlobal(double global) {
  figures_.SetGlobal(global);
  Show();
}

void CSpyBarWindow::SetValues(double global, double current, double improvement) {
  figures_.SetValues(global, current, improvement);
  Show();
}

int CSpyBarWindow::Refresh() {
  // Without a stateSource the figures stay as they are and are only shown again.
  if (figures_.stateSource) figures_.Refresh(figures_.stateSource());
  Show();
  return 1;
}

void CSpyBarWindow::ShowRun(const SpyState& state) {
  figures_.ShowRun(state);
  Show();
}

// Shows the figures after every kind of message, even one that left them unchanged.
int CSpyBarWindow::ReceiveKvtMsg(int kind, CKvtMsg& message) {
  figures_.ReceiveKvtMsg(kind, message);
  Show();
  return 0;
}

CDdpSpyBar::CDdpSpyBar(winkit::MdiFrame& frame, const std::string& title)
    : CSpyBarWindow(frame, kId, title, kControls, SpyMetric::kDdp) {}

CMcdcSpyBar::CMcdcSpyBar(winkit::MdiFrame& frame, const std::string& title)
    : CSpyBarWindow(frame, kId, title, kControls, SpyMetric::kMcdc) {}
