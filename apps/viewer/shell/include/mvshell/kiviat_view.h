// The base of every Kiviat graph: the fixed geometry, the two rings, the drawing rectangle, the
// data the concrete graph fills and what each drawing pass makes (markers, labels, the legend).
#pragma once

#include <cstdint>
#include <string>

#include "mvshell/draw_tools.h"
#include "mvshell/kiviat.h"
#include "mvshell/kiviat_data.h"
#include "mvshell/text_block.h"
#include "mvshell/zoom_view.h"

namespace mvshell {

class CKiviatView : public CMrvView {
  WINKIT_DECLARE_DYNAMIC(CKiviatView)
 public:
  // The centre as g_bKiviatTable has it now.
  CKiviatView();

  winkit::Rect GetDrawingRect() const override { return CKiviatGeometry::kDrawing; }
  // The rings; concrete graphs draw them first, then their axes.
  void OnDraw(winkit::DC& dc) override;
  // The legend as text.
  virtual void GetContentsAsText(std::string& text) const;
  // Fills the data from the current quality item; nothing here.
  virtual void LoadData() {}

  CKiviatData& Data() { return m_data; }
  const CKiviatData& Data() const { return m_data; }
  const CKiviatGeometry& Geometry() const { return m_geometry; }
  bool BlackAndWhite() const;
  // The display attribute of that id (an empty one outside the viewer).
  const CDrawAttribute& Attribute(uint32_t id) const;

  // The scale of an axis between its limits.
  CKiviatScale ScaleOf(const CKiviatAxis& axis) const;
  // The point at radius(value) on the axis (clamped to it).
  winkit::Point ValuePoint(const CKiviatAxis& axis, double angle, double value) const;
  winkit::Point PointAt(double angle, double radius) const;
  // A square of the marker half-size around the point, with the tools selected now.
  void DrawMarker(winkit::DC& dc, const winkit::Point& point) const;
  // Label font height: height / 30 on screen, height / 65 printed.
  static int32_t LabelFontHeight(const winkit::DC& dc);
  static std::string LabelFace();

 protected:
  CKiviatGeometry m_geometry;
  CKiviatData m_data;
};

// What every Kiviat graph's pass has at hand: the three marker tools, the solid and dotted
// black pens, the transparent background and the text block of the labels over the drawing.
// Going out of scope gives back the previous pen and brush, then draws the labels.
class CKiviatPass {
 public:
  // keepColours: the average graph keeps its good and bad attributes in black-and-white.
  CKiviatPass(winkit::DC& dc, const CKiviatView& view, bool keepColours);
  ~CKiviatPass();
  CKiviatPass(const CKiviatPass&) = delete;
  CKiviatPass& operator=(const CKiviatPass&) = delete;

  // A black line of width 0, solid or dotted.
  void Line(const winkit::Point& from, const winkit::Point& to, bool dotted);
  // The marker with the tool of the status (0 inside, 1 outside, 2 undefined).
  void Marker(const winkit::Point& point, int status);
  CTextBlock& Labels() { return labels_; }
  winkit::DC& DC() { return dc_; }

 private:
  winkit::DC& dc_;
  const CKiviatView& view_;
  winkit::Pen oldPen_;
  winkit::Brush oldBrush_;
  CDrawTools tools_[3];
  CTextBlock labels_;
};

}  // namespace mvshell
