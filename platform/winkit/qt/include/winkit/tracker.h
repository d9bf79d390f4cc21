// Rubber-band tracking as plain geometry: a rectangle (or a one-pixel line) moved from where the
// drag began, its edges kept within limits, and only the edges whose move bits are on moving.
// The widgets feed it the pointer's offset and draw what it gives (tracker_qt in bars).
#pragma once

#include <cstdint>

#include "winkit/dc.h"

namespace winkit {

enum TrackerBits : uint32_t {
  kTrackMoveLeft = 1,
  kTrackMoveRight = 2,
  kTrackMoveTop = 4,
  kTrackMoveBottom = 8,
  kTrackFocusRect = 16,    // draw as a focus rectangle
  kTrackInvertLines = 32,  // draw as inverted lines
  kTrackMoveX = kTrackMoveLeft | kTrackMoveRight,
  kTrackMoveY = kTrackMoveTop | kTrackMoveBottom,
};

class Tracker {
 public:
  Tracker(Rect start, Rect limits, uint32_t bits) : start_(start), limits_(limits), bits_(bits) {
    current_ = start;
  }
  // The rectangle after the pointer moved (dx, dy) from where tracking began. An edge past a
  // limit goes back on it; when both edges of a direction move, the other edge goes along, so
  // a moved line keeps its width.
  Rect MoveBy(int32_t dx, int32_t dy);
  Rect Current() const { return current_; }
  uint32_t Bits() const { return bits_; }

 private:
  Rect start_;
  Rect limits_;
  uint32_t bits_;
  Rect current_;
};

// The limits of an edge-sized bar; a maximum of 0 means none. Maxima bind only edge dragging.
struct SizeLimits {
  int32_t minWidth = 0;
  int32_t minHeight = 0;
  int32_t maxWidth = 0;
  int32_t maxHeight = 0;
};

enum class DockSide { kTop, kBottom, kLeft, kRight, kFloating };

// The size an edge drag gives a docked bar: the free edge (right when docked left, bottom when
// docked on top, left when docked right, top when docked at the bottom) moved by delta pixels,
// then held to the limits.
int32_t DraggedSize(DockSide side, int32_t oldSize, int32_t delta, const SizeLimits& limits);

}  // namespace winkit
