// The spy bars' figures and gauges: texts to two decimals, the DDP bar filling to the whole
// percent and the MC/DC bar to the figure, the improvement column rescaled to what the project
// lacks, and the gauges' recorded painting.
#include "cover/spy_bars.h"

#include <gtest/gtest.h>

#include "coverage_fixture.h"
#include "winkit/recording.h"

namespace {

using winkit::Rgb;
// Colours are packed with red in the lowest byte, so this one shows up as 0x00800000 in the
// recorded paint calls.
constexpr winkit::Color kFill = Rgb(0, 0, 128);
constexpr winkit::Color kWindow = Rgb(255, 255, 255);

TEST(SpyBar, ShowsTwoDecimalsAndFillsByItsMetric) {
  struct Case {
    SpyMetric metric;
    double gauge;
  };
  // From 99.99 the DDP gauge takes 99 and the MC/DC gauge 99.99. The MC/DC gauge follows the
  // rounded text, not the raw value: 12.345 gives 12.35, and 0.004 gives 0.
  for (const Case& c : {Case{SpyMetric::kDdp, 99}, Case{SpyMetric::kMcdc, 99.99}}) {
    CSpyBar bar(c.metric, kFill, kWindow);
    bar.SetValues(99.99, 12.345, 0.004);
    EXPECT_EQ(bar.globalText, "99.99");
    EXPECT_EQ(bar.currentText, "12.35");  // %.2f rounds the shown figure
    EXPECT_EQ(bar.improvementText, "0.00");
    EXPECT_DOUBLE_EQ(bar.global.value, c.gauge);
    EXPECT_DOUBLE_EQ(bar.current.value, c.metric == SpyMetric::kDdp ? 12 : 12.35);
    EXPECT_DOUBLE_EQ(bar.improvement.value, 0);
  }
}

TEST(SpyBar, GlobalRescalesTheImprovementColumn) {
  struct Case {
    double global;
    const char* top;
    const char* middle;
    double maximum;
  };
  // The top of the scale is 100 minus the global figure and the middle is half of that: 37.5
  // leaves 62.5 and 31.25.
  const Case cases[] = {
      {0, "100.00 %", "50.00 %", 100},
      {37.5, "62.50 %", "31.25 %", 62.5},
      {100, "0.00 %", "0.00 %", 0},
  };
  for (const Case& c : cases) {
    CSpyBar bar(SpyMetric::kDdp, kFill, kWindow);
    // Fills the texts first, so the "0.00" checks below prove that SetGlobal resets the current
    // and improvement figures.
    bar.SetValues(1, 2, 3);
    bar.SetGlobal(c.global);
    EXPECT_EQ(bar.scaleTop, c.top);
    EXPECT_EQ(bar.scaleMiddle, c.middle);
    EXPECT_DOUBLE_EQ(bar.improvement.maximum, c.maximum);
    EXPECT_EQ(bar.currentText, "0.00");
    EXPECT_EQ(bar.improvementText, "0.00");
    // Whatever the improvement, a maximum of 0 fills nothing.
    bar.SetValues(c.global, 0, 3);
    // An improvement of 3 in a height of 100 fills 3 pixels at a maximum of 100 and 4 at 62.5 (4.8
    // truncated).
    EXPECT_EQ(bar.improvement.FilledHeight(100) == 0, c.maximum == 0);
  }
}

TEST(LevelGauge, FillsFromTheBottomTruncatedAndWithinItself) {
  struct Case {
    double value;
    double maximum;
    int filled;
  };
  // Heights are out of 80 pixels: 99.99 of 100 gives 79.992, cut to 79. Values beyond the maximum
  // fill the whole gauge, negative ones nothing, and a maximum of 0 gives 0 instead of a division
  // by zero.
  const Case cases[] = {
      {50, 100, 40}, {99.99, 100, 79}, {0, 100, 0}, {10, 0, 0}, {150, 100, 80}, {-5, 100, 0},
  };
  for (const Case& c : cases) {
    CLevelGauge gauge(kFill, kWindow);
    gauge.value = c.value;
    gauge.maximum = c.maximum;
    EXPECT_EQ(gauge.FilledHeight(80), c.filled) << c.value << " of " << c.maximum;
  }
}

TEST(LevelGauge, PaintsBackgroundAboveAndFillBelow) {
  const winkit::FixedFontMetrics metrics;
  winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics);
  CLevelGauge gauge(kFill, kWindow);
  // The maximum is left at its default of 100, so 25 fills 20 of the 80 pixels and the colours
  // meet at 60.
  gauge.value = 25;
  gauge.Paint(dc, {0, 0, 10, 80});
  gauge.value = 0;
  gauge.Paint(dc, {0, 0, 10, 80});
  // The first two rectangles belong to the value 25. At 0 the background covers the full height
  // and no empty fill rectangle is recorded.
  EXPECT_EQ(dc.Dump(),
            "FillSolidRect 0 0 10 60 0x00ffffff\n"
            "FillSolidRect 0 60 10 80 0x00800000\n"
            "FillSolidRect 0 0 10 80 0x00ffffff\n");
}

TEST(SpyBar, WithoutStaticFiguresShowsZero) {
  mrv::test::CoverageModel model;
  CMvTest* test = model.Test(u"t1");
  for (SpyMetric metric : {SpyMetric::kDdp, SpyMetric::kMcdc}) {
    CSpyBar bar(metric, kFill, kWindow);
    // The states are no project at all, a run whose test has no figures, and a run without a
    // current test.
    for (const SpyState& state :
         {SpyState{nullptr, nullptr, false, true}, SpyState{&model.project, test, true, false},
          SpyState{&model.project, nullptr, true, true}}) {
      bar.SetValues(5, 5, 5);
      EXPECT_EQ(bar.Refresh(state), 1);
      EXPECT_EQ(bar.globalText, "0.00");
      // Refresh has just zeroed the texts, so they are filled again; otherwise ShowRun could do
      // nothing and still pass.
      bar.SetValues(5, 5, 5);
      bar.ShowRun(state);
      EXPECT_EQ(bar.globalText, "0.00");
      EXPECT_EQ(bar.currentText, "0.00");
      EXPECT_EQ(bar.improvementText, "0.00");
    }
  }
}

TEST(SpyBar, RefreshShowsTheCurrentTestOnlyDuringARun) {
  mrv::test::CoverageModel model;
  CMvTest* test = model.Test(u"t1");
  test->SetDDPCoverage(40);
  test->SetDDPImprovement(1, 12.5);
  CSpyBar bar(SpyMetric::kDdp, kFill, kWindow);
  bar.Refresh({&model.project, test, true, false});
  EXPECT_EQ(bar.currentText, "40.00");
  EXPECT_EQ(bar.improvementText, "12.50");
  // Project and test stay the same and only the run flag drops, which is enough to hide the test's
  // 40.00. The project's own figure is 0, so the improvement scale reaches up to 100.
  bar.Refresh({&model.project, test, false, false});
  EXPECT_EQ(bar.currentText, "0.00");
  EXPECT_EQ(bar.scaleTop, "100.00 %");
}

TEST(SpyBar, RefreshesOnItsKindsAndAnswersZero) {
  CSpyBar bar(SpyMetric::kMcdc, kFill, kWindow);
  int refreshed = 0;
  // The bar asks this callback for its state on each refresh, so counting the calls counts the
  // refreshes. The empty state is enough, as no figures are checked.
  bar.stateSource = [&] {
    ++refreshed;
    return SpyState{};
  };
  for (int kind = 0; kind <= 14; ++kind) {
    CKvtMsg message(kind);
    // The answer is 0 whether or not the kind causes a refresh, unlike Refresh itself, which
    // returned 1 above.
    EXPECT_EQ(bar.ReceiveKvtMsg(kind, message), 0);
  }
  EXPECT_EQ(refreshed, 5);  // kinds 1, 7, 9, 10 and 13
}

}  // namespace
