/*
 * Lays out a docked bar with a grip on its right edge and tracks a drag of that grip. The
 * rectangles come from plain functions, and CGripTracker draws the moving grip by inverting
 * pixels. Inverting the same rectangle twice restores it, so Start, Move and Finish or Cancel must
 * be given the same barInParent.
 */
#include "cover/split_bar.h"

int SplitBarCreateResult(uint32_t dockStyle) { return (dockStyle & kAlignLeft) != 0 ? 0 : -1; }

std::optional<SplitLayout> LayOutSplitBar(const SplitLayoutInput& in, const winkit::Rect& layout) {
  if (!in.hosting || !in.shown || !in.hostedVisible) return std::nullopt;
  SplitLayout out;
  out.remaining = layout;
  out.remaining.left += in.hostedWidth + kSplitGrip;
  out.bar = {layout.left, layout.top, layout.left + in.hostedWidth + kSplitGrip, layout.bottom};
  return out;
}

winkit::Rect SplitBarClient(int width, int height) {
  return {0, 2, width - kSplitGrip, height - 2};
}

// The right end is exclusive: x == width is outside the grip.
bool SplitBarHitsGrip(int width, int x) { return x >= width - kSplitGrip && x < width; }

winkit::Rect SplitTrackerRect(const winkit::Rect& barInParent, int offset) {
  return {barInParent.right - kSplitGrip + offset, barInParent.top + 1, barInParent.right + offset,
          barInParent.bottom - 1};
}

void CGripTracker::Invert(winkit::DC& dc, const winkit::Rect& barInParent, int offset) {
  dc.InvertRect(SplitTrackerRect(barInParent, offset));
}

void CGripTracker::Start(int x, winkit::DC& dc, const winkit::Rect& barInParent) {
  tracking_ = true;
  startX_ = currentX_ = x;
  Invert(dc, barInParent, 0);
}

void CGripTracker::Move(int x, winkit::DC& dc, const winkit::Rect& barInParent) {
  if (!tracking_) return;
  // Erases the grip at the old offset before currentX_ changes, then draws it at the new one.
  Invert(dc, barInParent, Offset());
  currentX_ = x;
  Invert(dc, barInParent, Offset());
}

std::optional<int> CGripTracker::Finish(winkit::DC& dc, const winkit::Rect& barInParent) {
  if (!tracking_) return std::nullopt;
  Invert(dc, barInParent, Offset());
  tracking_ = false;
  return Offset();
}

void CGripTracker::Cancel(winkit::DC& dc, const winkit::Rect& barInParent) {
  if (!tracking_) return;
  Invert(dc, barInParent, Offset());
  tracking_ = false;
}
