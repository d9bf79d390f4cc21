// The split bar's rules: the left docking site of the main frame that holds one bar beside a
// five-pixel grip. Its geometry, hit test and grip drag are kept apart from the window so that
// they are checked without a display.
#pragma once

#include <cstdint>
#include <optional>

#include "winkit/dc.h"

inline constexpr int kSplitGrip = 5;
inline constexpr uint32_t kSplitBarId = 59397;
// Alignment bits of a dock style.
inline constexpr uint32_t kAlignLeft = 0x1000;
inline constexpr uint32_t kAlignTop = 0x2000;
inline constexpr uint32_t kAlignRight = 0x4000;
inline constexpr uint32_t kAlignBottom = 0x8000;

// 0 when the style aligns left (the split bar is made), else -1.
int SplitBarCreateResult(uint32_t dockStyle);

// What the frame's layout asks of the split bar.
struct SplitLayoutInput {
  bool hosting = false;  // a bar is hosted
  bool shown = false;    // the split bar's own delayed-show style: visible and aligned
  bool hostedVisible = false;
  int hostedWidth = 0;  // w: the hosted bar's width as a stretched vertical bar
};
struct SplitLayout {
  winkit::Rect remaining;  // the layout rectangle left to the other bars
  winkit::Rect bar;        // the split bar, full height, w + 5 wide
};
// Nothing when the split bar takes no room.
std::optional<SplitLayout> LayOutSplitBar(const SplitLayoutInput& in, const winkit::Rect& layout);

// The client area of a split bar window of that size: 2 pixels less at the top and bottom,
// the grip less at the right.
winkit::Rect SplitBarClient(int width, int height);
// Only the grip, the last five pixels before the right edge, is client area.
bool SplitBarHitsGrip(int width, int x);
// The tracker: the grip strip in the parent's coordinates moved by the drag offset, one pixel
// less at the top and bottom.
winkit::Rect SplitTrackerRect(const winkit::Rect& barInParent, int offset);

// The grip drag: the tracker drawn on start, erased and drawn at each move, erased at the end.
class CGripTracker {
 public:
  bool Tracking() const { return tracking_; }
  int Offset() const { return currentX_ - startX_; }
  // Draws (or erases: an inversion) the tracker at an offset.
  void Start(int x, winkit::DC& dc, const winkit::Rect& barInParent);
  void Move(int x, winkit::DC& dc, const winkit::Rect& barInParent);
  // The offset to hand to the frame; nothing when not tracking.
  std::optional<int> Finish(winkit::DC& dc, const winkit::Rect& barInParent);
  // Escape or the right button: nothing changes.
  void Cancel(winkit::DC& dc, const winkit::Rect& barInParent);

 private:
  static void Invert(winkit::DC& dc, const winkit::Rect& barInParent, int offset);
  bool tracking_ = false;
  int startX_ = 0;
  int currentX_ = 0;
};

// Where a bar of the split dock context goes.
enum class SplitPlace { kSplitBar, kFloating };
// The split dock context's memory: the last floating position, initially (20, 20).
struct SplitDockMemory {
  winkit::Point floatPosition{20, 20};
  SplitPlace place = SplitPlace::kSplitBar;
  // A double-click: a docked bar floats at the last position, a floating one returns to the
  // split bar whatever edge it was docked at before.
  SplitPlace Toggle() {
    place = place == SplitPlace::kSplitBar ? SplitPlace::kFloating : SplitPlace::kSplitBar;
    return place;
  }
};
