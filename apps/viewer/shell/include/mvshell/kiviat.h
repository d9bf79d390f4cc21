// What every Kiviat graph and table shares: the fixed geometry, the two rings, the mapping of a
// value to a radius between a metric's limits, the markers' tools and the legend table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mvshell/display_settings.h"
#include "mvviewer/object.h"
#include "winkit/dc.h"

class CMetricItem;

namespace mvshell {

// While set, a Kiviat graph keeps the lower part of its drawing for the legend table; the
// automation layer clears it while it makes a graph for a client.
extern int g_bKiviatTable;

struct CKiviatGeometry {
  int32_t outerRadius = 1000;
  int32_t innerRadius = 416;
  int32_t markerHalfSize = 31;
  int32_t centerX = 2500;
  int32_t centerY = 3000;  // 1500 while the legend table is kept
  // The drawing rectangle of every Kiviat graph.
  static constexpr winkit::Rect kDrawing{0, 0, 5000, 6000};
  // The centre as g_bKiviatTable has it now.
  static CKiviatGeometry Current();
};

// Display attribute ids of the rings and markers.
inline constexpr uint32_t kAttrOuterRing = 41;
inline constexpr uint32_t kAttrInnerRing = 42;
inline constexpr uint32_t kAttrGoodValue = 43;
inline constexpr uint32_t kAttrBadValue = 44;
inline constexpr uint32_t kAttrRingsBlackWhite = 68;
inline constexpr uint32_t kAttrValuesBlackWhite = 69;
inline constexpr uint32_t kAttrUndefinedValue = 70;

// The outer ring with its attribute's brush and a thin black outline, then the inner ring.
void DrawKiviatRings(winkit::DC& dc, const CDisplaySettings& settings, bool blackAndWhite,
                     const CKiviatGeometry& geometry);

// Equal limits are moved apart by 0.0001, and further where that is lost in single precision,
// so that a scale is never 0.
void WidenEqualLimits(float& low, float& high);
// The item's bounds, widened when equal; the unwidened lower bound.
float GetKiviatLimits(const CMetricItem& metric, float& low, float& high);

// 0 inside the limits, 1 outside, 2 undefined.
int KiviatValueStatus(float value, float low, float high);
// The display attribute of a marker of that status.
uint32_t KiviatMarkerAttribute(int status, bool blackAndWhite);

// One axis: its limits on the rings, the value at the centre and at the axis's end, W/30 beyond
// the outer ring.
class CKiviatScale {
 public:
  CKiviatScale(float low, float high, const CKiviatGeometry& geometry, int32_t drawingWidth);
  // Logical units from the centre; values beyond the axis are clamped to it.
  double Radius(double value) const;
  double Origin() const { return origin_; }
  double EndValue() const { return end_; }

 private:
  double scale_;
  double origin_;
  double end_;
};

// A point at angle (counter-clockwise from the right) and radius from the centre.
winkit::Point KiviatPoint(const CKiviatGeometry& geometry, double angle, double radius);
// When moved equals reference, moves it by d along the ray from the centre through it.
void OffsetFromCenter(const CKiviatGeometry& geometry, const winkit::Point& reference,
                      winkit::Point& moved, int32_t d);

// The legend: a header row and value rows, drawn as a grid and copied as text.
class CKiviatLegend {
 public:
  virtual ~CKiviatLegend() = default;
  virtual void AddRow(std::vector<std::string> row);
  virtual void Clear();
  // 0 when there is no row; the table is pushed down to bottom when rows are lower than the
  // maximum height.
  virtual int Draw(winkit::DC& dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                   int32_t maxRowHeight) const;
  // Every cell followed by a tab, every row by "\r\n".
  virtual void GetText(std::string& text) const;

  // The rows from the first (the header) on; the caller deletes it.
  CIterator<const std::vector<std::string>*>* NewListIterator() const;
  const std::vector<std::vector<std::string>>& Rows() const { return rows_; }
  const std::string& Longest() const { return longest_; }

 private:
  std::vector<std::vector<std::string>> rows_;
  std::string longest_;
};

}  // namespace mvshell
