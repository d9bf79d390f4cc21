// Pens and brushes made from the display settings' drawing attributes, selected on one DC and
// given back, and the sizes the drawn views measure in device pixels.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mvshell/display_settings.h"
#include "winkit/dc.h"

namespace mvshell {

// The window colours the drawn views use for outlines and backgrounds.
inline constexpr winkit::Color kWindowTextColor = winkit::Rgb(0, 0, 0);
inline constexpr winkit::Color kWindowColor = winkit::Rgb(255, 255, 255);
inline constexpr winkit::Color kSelectedBlue = winkit::Rgb(0, 0, 255);
inline constexpr winkit::Color kLightGrey = winkit::Rgb(192, 192, 192);
// The selection's fill and text.
inline constexpr winkit::Color kHighlightColor = winkit::Rgb(0, 0, 128);
inline constexpr winkit::Color kHighlightTextColor = winkit::Rgb(255, 255, 255);

// The face of drawn labels and numbers.
inline constexpr unsigned kStringTimesNewRoman = 17003;  // "Times New Roman"

// A coordinate computed in 64 bits, or truncated from a double, clamped to the kit's range.
inline int32_t LogicalCoord(int64_t v) { return winkit::ClampCoord(static_cast<double>(v)); }
inline int32_t TruncatedCoord(double v) { return winkit::ClampCoord(std::trunc(v)); }
// The common part of two rectangles; an empty rectangle at 0 when they do not overlap.
winkit::Rect IntersectRects(const winkit::Rect& a, const winkit::Rect& b);

// A device size in logical units, signs kept.
winkit::Size DeviceToLogical(const winkit::DC& dc, winkit::Size device);
// n device pixels in logical units: the larger of the two sides, at least 1.
int32_t DevicePixels(const winkit::DC& dc, int32_t n);
// Neither a printer nor a picture: selection marks are shown only there.
inline bool IsScreenDC(const winkit::DC& dc) { return !dc.IsPrinting() && !dc.IsMetafile(); }

// Selects a font of the face and height (logical units) and measures the text with it; when the
// text is wider than width, the font is replaced by one whose height makes the text take about nine
// tenths of the width, but not below minHimetric (hundredths of a millimetre) unless the given
// height is smaller still. Gives the font that was selected before.
winkit::Font SelectFontAndMeasure(winkit::DC& dc, std::string_view text, int32_t width,
                                  int32_t height, const std::string& face, int32_t minHimetric);

class CDrawTools {
 public:
  // The record's pen (its width from hundredths of a millimetre; a positive width never becomes
  // 0) and brush, when it has them.
  CDrawTools(winkit::DC& dc, const CDrawAttribute& attribute);

  // Selects what these tools have and returns the tools that were selected before; selecting
  // that record restores them.
  CDrawTools Select() const;

  const std::optional<winkit::Pen>& GetPen() const { return pen_; }
  const std::optional<winkit::Brush>& GetBrush() const { return brush_; }

 private:
  CDrawTools(winkit::DC& dc, winkit::Pen pen, winkit::Brush brush)
      : pen_(pen), brush_(brush), dc_(&dc) {}

  std::optional<winkit::Pen> pen_;
  std::optional<winkit::Brush> brush_;
  winkit::DC* dc_;
};

}  // namespace mvshell
