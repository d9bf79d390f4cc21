// The split bar's rules: its room in the frame's layout, the grip as the only hit area, and the
// grip drag with its inverted tracker, finished or cancelled.
#include "cover/split_bar.h"

#include <gtest/gtest.h>

#include "winkit/recording.h"

namespace {

TEST(SplitBar, IsMadeOnlyWithLeftAlignment) {
  EXPECT_EQ(SplitBarCreateResult(kAlignLeft), 0);
  EXPECT_EQ(SplitBarCreateResult(kAlignLeft | kAlignTop), 0);
  for (uint32_t style : {0u, kAlignTop, kAlignRight, kAlignBottom, kAlignTop | kAlignRight})
    EXPECT_EQ(SplitBarCreateResult(style), -1) << style;
}

TEST(SplitBar, TakesTheHostedWidthAndTheGripOnlyWhenAllIsShown) {
  const winkit::Rect layout{0, 30, 800, 580};
  const std::optional<SplitLayout> shown = LayOutSplitBar({true, true, true, 150}, layout);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->remaining.left, 155);
  EXPECT_EQ(shown->remaining.right, 800);
  EXPECT_EQ(shown->bar.left, 0);
  EXPECT_EQ(shown->bar.top, 30);
  EXPECT_EQ(shown->bar.right, 155);
  EXPECT_EQ(shown->bar.bottom, 580);
  // No bar hosted, the split bar hidden, or the hosted bar hidden: no room taken.
  for (const SplitLayoutInput& in :
       {SplitLayoutInput{false, true, true, 150}, SplitLayoutInput{true, false, true, 150},
        SplitLayoutInput{true, true, false, 150}})
    EXPECT_FALSE(LayOutSplitBar(in, layout));
}

TEST(SplitBar, OnlyTheGripIsHitAndTheClientLeavesIt) {
  struct Case {
    int x;
    bool hit;
  };
  for (const Case& c : {Case{0, false}, Case{149, false}, Case{150, true}, Case{154, true},
                        Case{155, false}, Case{-1, false}})
    EXPECT_EQ(SplitBarHitsGrip(155, c.x), c.hit) << c.x;
  const winkit::Rect client = SplitBarClient(155, 400);
  EXPECT_EQ(client.left, 0);
  EXPECT_EQ(client.top, 2);
  EXPECT_EQ(client.right, 150);
  EXPECT_EQ(client.bottom, 398);
}

const winkit::Rect kBar{0, 30, 155, 580};

TEST(GripTracker, FinishedDragGivesTheOffsetAndErasesTheTracker) {
  const winkit::FixedFontMetrics metrics;
  winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics);
  CGripTracker tracker;
  EXPECT_FALSE(tracker.Finish(dc, kBar));  // no drag going
  tracker.Start(152, dc, kBar);
  tracker.Move(170, dc, kBar);
  EXPECT_TRUE(tracker.Tracking());
  EXPECT_EQ(tracker.Finish(dc, kBar), 18);
  EXPECT_FALSE(tracker.Tracking());
  // Each position is inverted twice: drawn, then erased.
  EXPECT_EQ(dc.Dump(),
            "InvertRect 150 31 155 579\n"
            "InvertRect 150 31 155 579\n"
            "InvertRect 168 31 173 579\n"
            "InvertRect 168 31 173 579\n");
}

TEST(GripTracker, CancelKeepsTheWidthAndErasesTheTracker) {
  const winkit::FixedFontMetrics metrics;
  winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics);
  CGripTracker tracker;
  tracker.Start(152, dc, kBar);
  tracker.Move(100, dc, kBar);
  tracker.Cancel(dc, kBar);
  EXPECT_FALSE(tracker.Tracking());
  EXPECT_FALSE(tracker.Finish(dc, kBar));  // nothing to hand to the frame
  EXPECT_EQ(dc.Dump(),
            "InvertRect 150 31 155 579\n"
            "InvertRect 150 31 155 579\n"
            "InvertRect 98 31 103 579\n"
            "InvertRect 98 31 103 579\n");
}

TEST(SplitDock, DoubleClickTogglesAndFloatsAtTwentyTwenty) {
  SplitDockMemory memory;
  EXPECT_EQ(memory.floatPosition.x, 20);
  EXPECT_EQ(memory.floatPosition.y, 20);
  EXPECT_EQ(memory.Toggle(), SplitPlace::kFloating);
  EXPECT_EQ(memory.Toggle(), SplitPlace::kSplitBar);
}

}  // namespace
