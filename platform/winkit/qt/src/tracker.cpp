/*
 * Computes rectangles and bar sizes during a mouse drag, without drawing anything. MoveBy handles
 * the two axes independently through MoveAxis, and DraggedSize works out the new size of a docked
 * bar.
 */
#include "winkit/tracker.h"

#include <algorithm>

namespace winkit {

namespace {

// One direction: edges lo and hi, moved when their bits say, then held within [min, max].
void MoveAxis(int32_t& lo, int32_t& hi, int32_t startLo, int32_t startHi, int32_t d, bool moveLo,
              bool moveHi, int32_t min, int32_t max) {
  // Always reckoned from the start position, so d is the whole distance since the drag began, not
  // the last step.
  lo = moveLo ? startLo + d : startLo;
  hi = moveHi ? startHi + d : startHi;
  const bool together = moveLo && moveHi;
  if (lo < min) {
    // When both edges move, the size is kept: 10 to 30 moved by -15 with a minimum of 0 gives -5
    // to 15, then 0 to 20.
    if (together) hi += min - lo;
    lo = min;
  }
  if (hi > max) {
    if (together) lo -= hi - max;
    hi = max;
  }
  // A span wider than the limits was pushed below min by the step above and is cut to fit: 0 to
  // 120 within 0 to 100 becomes -20 to 100, then 0 to 100.
  if (together) lo = std::max(lo, min);
  // A single moving edge stops at the other one.
  if (lo > hi && !together) {
    if (moveLo)
      lo = hi;
    else
      hi = lo;
  }
}

}  // namespace

Rect Tracker::MoveBy(int32_t dx, int32_t dy) {
  MoveAxis(current_.left, current_.right, start_.left, start_.right, dx, bits_ & kTrackMoveLeft,
           bits_ & kTrackMoveRight, limits_.left, limits_.right);
  MoveAxis(current_.top, current_.bottom, start_.top, start_.bottom, dy, bits_ & kTrackMoveTop,
           bits_ & kTrackMoveBottom, limits_.top, limits_.bottom);
  return current_;
}

// A positive delta enlarges a left or top bar and shrinks a right or bottom one: 200 on the right
// with delta 30 gives 170. A floating bar keeps its size, limits or not.
int32_t DraggedSize(DockSide side, int32_t oldSize, int32_t delta, const SizeLimits& limits) {
  // 64 bits keep the sum from overflowing before the limits are applied.
  int64_t size = oldSize;
  bool horizontal = side == DockSide::kLeft || side == DockSide::kRight;
  switch (side) {
    case DockSide::kLeft:
    case DockSide::kTop: size += delta; break;
    case DockSide::kRight:
    case DockSide::kBottom: size -= delta; break;
    case DockSide::kFloating: return oldSize;
  }
  int32_t min = horizontal ? limits.minWidth : limits.minHeight;
  int32_t max = horizontal ? limits.maxWidth : limits.maxHeight;
  // A maximum of 0 or less means no upper limit. The minimum is applied last, so it wins if the
  // two conflict.
  if (max > 0) size = std::min<int64_t>(size, max);
  size = std::max<int64_t>(size, min);
  return static_cast<int32_t>(size);
}

}  // namespace winkit
