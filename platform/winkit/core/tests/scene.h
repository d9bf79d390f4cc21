// The scene every backend draws in the tests: a 6000 x 4500 logical page mapped anisotropically
// onto 400 x 300 device pixels, with a dotted red pen, a blue diagonal-cross brush, a hatched pie,
// rotated underlined text and text clipped to a box.
#pragma once

#include "winkit/dc.h"

namespace winkit::test {

constexpr Color kRed = Rgb(255, 0, 0);
constexpr Color kBlue = Rgb(0, 0, 255);
constexpr Color kGreen = Rgb(0, 128, 0);
constexpr Color kYellow = Rgb(255, 255, 0);
constexpr Color kWhite = Rgb(255, 255, 255);
constexpr Color kBlack = Rgb(0, 0, 0);

constexpr Rect kSceneRect{300, 300, 2700, 1800};
constexpr Rect kSceneEllipse{3300, 300, 5700, 1800};
constexpr Rect kSceneClip{300, 1950, 2400, 2250};
inline const char* const kSceneRotatedText = "Morvane";
inline const char* const kSceneClippedText = "Clipped text runs past its box";

inline void DrawScene(DC& dc) {
  dc.SetMapMode(kMmAnisotropic);
  dc.SetWindowOrg(Point{0, 0});
  dc.SetWindowExt(Size{6000, 4500});
  dc.SetViewportOrg(Point{0, 0});
  dc.SetViewportExt(Size{400, 300});
  dc.FillSolidRect(Rect{0, 0, 6000, 4500}, kWhite);

  const Pen oldPen = dc.SelectPen(Pen{kPenDot, 0, kRed});
  const Brush oldBrush = dc.SelectBrush(Brush{kBrushHatched, kBlue, kHatchDiagCross});
  dc.SetBkMode(kTransparent);
  dc.Rectangle(kSceneRect);
  dc.Ellipse(kSceneEllipse);
  dc.Polygon(Points{{300, 4200}, {1500, 2550}, {2700, 4200}});

  dc.SelectBrush(Brush{kBrushHatched, kGreen, kHatchCross});
  // A quarter, counterclockwise from the east radial to the north one.
  dc.Pie(Rect{3000, 2100, 4500, 3600}, Point{4500, 2850}, Point{3750, 2100});

  Font rotated;
  rotated.height = -360;
  rotated.escapement = 300;
  rotated.weight = 400;
  rotated.underline = true;
  rotated.face = "DejaVu Sans";
  const Font oldFont = dc.SelectFont(rotated);
  dc.SetTextColor(kBlack);
  dc.SetTextAlign(kTaLeft | kTaBaseline);
  dc.TextOut(Point{4200, 4300}, kSceneRotatedText);

  Font plain;
  plain.height = -240;
  plain.weight = 700;
  plain.face = "DejaVu Sans";
  dc.SelectFont(plain);
  dc.SetTextAlign(kTaLeft | kTaTop);
  dc.SetBkMode(kOpaque);
  dc.SetBkColor(kYellow);
  const Size extent = dc.GetTextExtent(kSceneClippedText);
  // Centred vertically in the box; wider than the box, so the clip shows.
  const int32_t top = kSceneClip.top + (kSceneClip.Height() - extent.cy) / 2;
  dc.ExtTextOut(Point{kSceneClip.left + 60, top}, kEtoOpaque | kEtoClipped, &kSceneClip,
                kSceneClippedText);

  dc.SelectFont(oldFont);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

}  // namespace winkit::test
