// What the tool's forms share in how they look and speak: the title of messages that name none,
// the colours of the Done marks, and the screen's twips.
#pragma once

#include "winkit/dc.h"

namespace caseform {

inline constexpr char kDefaultTitle[] = "caseform";
inline constexpr winkit::Color kDarkGreen = winkit::Rgb(0, 128, 0);
inline constexpr winkit::Color kGreen = winkit::Rgb(0, 255, 0);
inline constexpr winkit::Color kRed = winkit::Rgb(255, 0, 0);
// A twip is 1/15 of a pixel on a 96 dots-per-inch screen.
inline constexpr int kTwipsPerPixel = 15;

}  // namespace caseform
