/*
 * Checks the recording device context of winkit: what its calls return, how they change its state,
 * and how the calls travel through text and back. A RecordingDC is built from a DeviceInfo and a
 * FixedFontMetrics, takes drawing calls, and gives them back as a list through Calls or as text
 * through Dump. PlayCalls feeds such a list to another DC, and PlayDump does the same from text.
 * Round trips compare the dump of the second DC with the first, so a call that is lost, reordered
 * or written differently shows up as a text difference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "mrv_test/support.h"
#include "scene.h"
#include "winkit/recording.h"

namespace winkit {
namespace {

const std::string kData = std::string(MRV_TEST_SOURCE_DIR) + "/tests/data/";

// Halves round away from zero, so 0.5 gives 1 and -2.5 gives -3. NaN has no nearest integer and
// becomes 0, while infinities and values past the limit stop at kCoordLimit with their sign.
TEST(ClampCoord, RoundsAndClamps) {
  struct Case {
    double in;
    int32_t out;
  } cases[] = {
      {0.4, 0},
      {0.5, 1},
      {-2.5, -3},
      {std::nan(""), 0},
      {1e300, kCoordLimit},
      {-1e300, -kCoordLimit},
      {std::numeric_limits<double>::infinity(), kCoordLimit},
      {static_cast<double>(kCoordLimit) + 1, kCoordLimit},
  };
  for (const Case& c : cases) EXPECT_EQ(ClampCoord(c.in), c.out) << c.in;
}

TEST(Scene, RecordingMatchesTheGoldenDump) {
  FixedFontMetrics metrics;
  RecordingDC dc(DeviceInfo{}, metrics);
  test::DrawScene(dc);
  // The dump is compared byte for byte, so a change to the scene or to the text format of a call
  // needs a new scene.dump as well.
  EXPECT_EQ(dc.Dump(), mrv::test::ReadFile(kData + "scene.dump"));
}

TEST(Scene, ReplayingTheDumpGivesTheSameDump) {
  FixedFontMetrics metrics;
  const std::string golden = mrv::test::ReadFile(kData + "scene.dump");
  RecordingDC replay(DeviceInfo{}, metrics);
  std::string error;
  ASSERT_TRUE(PlayDump(golden, replay, error)) << error;
  EXPECT_EQ(replay.Dump(), golden);
}

// The state a replay leaves must be the state the original calls left.
TEST(Scene, ReplayEndsInTheSameState) {
  FixedFontMetrics metrics;
  RecordingDC original(DeviceInfo{}, metrics);
  test::DrawScene(original);
  RecordingDC replay(DeviceInfo{}, metrics);
  PlayCalls(original.Calls(), replay);
  // Text mode with zero origins would map this point to itself. Getting 400 and 300 shows that the
  // replay took over the mapping too, not just the shapes.
  EXPECT_EQ(replay.LPtoDP(Point{6000, 4500}).x, 400);
  EXPECT_EQ(replay.LPtoDP(Point{6000, 4500}).y, 300);
  EXPECT_EQ(replay.State().bkColor, test::kYellow);
  EXPECT_EQ(replay.State().pen.style, original.State().pen.style);
}

TEST(Objects, SelectingReturnsTheReplacedObject) {
  FixedFontMetrics metrics;
  RecordingDC dc(DeviceInfo{}, metrics);
  // Each select call hands back the object it replaces, so the chain below reads one step behind:
  // the dashed red pen goes in first and comes out when the null pen is selected.
  const Pen red{kPenDash, 3, test::kRed};
  EXPECT_EQ(dc.SelectPen(red).style, BlackPen().style);
  EXPECT_EQ(dc.SelectPen(NullPen()).color, test::kRed);
  EXPECT_EQ(dc.SelectBrush(HollowBrush()).style, kBrushSolid);
  EXPECT_EQ(dc.SelectBrush(WhiteBrush()).style, kBrushHollow);
  EXPECT_EQ(dc.SelectFont(GuiFont()).face, SystemFont().face);
  EXPECT_EQ(dc.SelectFont(SystemFixedFont()).height, GuiFont().height);
  EXPECT_EQ(dc.SetTextColor(test::kBlue), test::kBlack);
  EXPECT_EQ(dc.SetTextColor(test::kRed), test::kBlue);
  // MoveTo returns the position it leaves. A new DC starts at x 0, and LineTo moves the position
  // to its end point, which is why the second MoveTo reports y 8.
  EXPECT_EQ(dc.MoveTo(Point{5, 6}).x, 0);
  dc.LineTo(Point{7, 8});
  EXPECT_EQ(dc.MoveTo(Point{0, 0}).y, 8);
}

TEST(Mapping, ModesOriginsAndExtents) {
  FixedFontMetrics metrics;
  RecordingDC dc(DeviceInfo{}, metrics);
  // Text mode: extents are refused, origins apply.
  EXPECT_EQ(dc.SetWindowExt(Size{10, 10}).cx, 1);
  // The setter returns the previous extent whether or not it accepts the new one, so the state is
  // read as well to prove the refusal.
  EXPECT_EQ(dc.State().windowExt.cx, 1);
  dc.SetViewportOrg(Point{10, 20});
  EXPECT_EQ(dc.LPtoDP(Point{1, 2}).x, 11);
  EXPECT_EQ(dc.LPtoDP(Point{1, 2}).y, 22);
  // Anisotropic with a flipped y axis.
  dc.SetMapMode(kMmAnisotropic);
  // With y growing upwards, logical 0 lies at the bottom, on device row 300, and logical 1000 at
  // the top, on row 0.
  dc.SetViewportOrg(Point{0, 300});
  dc.SetWindowExt(Size{1000, 1000});
  dc.SetViewportExt(Size{400, -300});
  // Device = viewport origin + logical * viewport extent / window extent. For x that is 0 + 500 *
  // 400 / 1000 = 200, for y 300 + 500 * -300 / 1000 = 150.
  EXPECT_EQ(dc.LPtoDP(Point{500, 500}).x, 200);
  EXPECT_EQ(dc.LPtoDP(Point{500, 500}).y, 150);
  EXPECT_EQ(dc.LPtoDP(Point{0, 1000}).y, 0);
  // The inverse takes the origin off first: y is (0 - 300) * 1000 / -300 = 1000.
  EXPECT_EQ(dc.DPtoLP(Point{400, 0}).x, 1000);
  EXPECT_EQ(dc.DPtoLP(Point{400, 0}).y, 1000);
  // Zero extents are refused.
  EXPECT_EQ(dc.SetViewportExt(Size{0, 5}).cx, 400);
  EXPECT_EQ(dc.State().viewportExt.cx, 400);
  // Isotropic: the larger scale shrinks to the smaller, signs kept.
  dc.SetMapMode(kMmIsotropic);
  // The window extent goes in before the viewport extent, because the viewport is fitted against
  // it. The scales are 400 / 1000 and 300 / 1000, so the smaller, 0.3, wins and 400 becomes 300,
  // while y keeps its minus sign.
  dc.SetWindowExt(Size{1000, 1000});
  dc.SetViewportExt(Size{400, -300});
  EXPECT_EQ(dc.State().viewportExt.cx, 300);
  EXPECT_EQ(dc.State().viewportExt.cy, -300);
  // Far-off coordinates are clamped, never wrapped.
  dc.SetMapMode(kMmAnisotropic);
  dc.SetWindowExt(Size{1, 1});
  dc.SetViewportExt(Size{1000, 1000});
  // 2000000000 * 1000 is far outside 32 bits, so the product must be formed in a wider type and
  // clamped before it is narrowed.
  EXPECT_EQ(dc.LPtoDP(Point{2000000000, -2000000000}).x, kCoordLimit);
  EXPECT_EQ(dc.LPtoDP(Point{2000000000, -2000000000}).y, -kCoordLimit);
}

TEST(State, SaveRestoreAndClip) {
  FixedFontMetrics metrics;
  RecordingDC dc(DeviceInfo{}, metrics);
  // An empty result means that no clip is set, which differs from a clip that is an empty
  // rectangle.
  EXPECT_FALSE(dc.GetClipBox());
  // SaveDC returns the level it has just saved, counting from 1. RestoreDC accepts that number, or
  // a negative one counted back from the latest save.
  EXPECT_EQ(dc.SaveDC(), 1);
  dc.IntersectClipRect(Rect{10, 10, 100, 100});
  dc.SetBkColor(test::kRed);
  EXPECT_EQ(dc.SaveDC(), 2);
  dc.IntersectClipRect(Rect{50, 0, 200, 60});
  ASSERT_TRUE(dc.GetClipBox());
  // The clip is the overlap of both rectangles: left max(10, 50) = 50, right min(100, 200) = 100,
  // bottom min(100, 60) = 60.
  EXPECT_EQ(dc.GetClipBox()->left, 50);
  EXPECT_EQ(dc.GetClipBox()->bottom, 60);
  EXPECT_EQ(dc.GetClipBox()->right, 100);
  EXPECT_TRUE(dc.RestoreDC(-1));
  EXPECT_EQ(dc.GetClipBox()->left, 10);
  // Red was set before the second save, so it belongs to that level and survives this restore.
  // Only going back to level 1 brings white back.
  EXPECT_EQ(dc.State().bkColor, test::kRed);
  EXPECT_TRUE(dc.RestoreDC(1));
  EXPECT_FALSE(dc.GetClipBox());
  EXPECT_EQ(dc.State().bkColor, test::kWhite);
  // Nothing left to restore: refused and not recorded.
  const size_t calls = dc.Calls().size();
  EXPECT_FALSE(dc.RestoreDC(-1));
  EXPECT_FALSE(dc.RestoreDC(3));
  EXPECT_EQ(dc.Calls().size(), calls);
}

TEST(Queries, MetricsCapsAndHimetric) {
  FixedFontMetrics metrics;
  DeviceInfo printer{4800, 6600, 600, 600, true, false};
  RecordingDC dc(printer, metrics);
  EXPECT_TRUE(dc.IsPrinting());
  EXPECT_FALSE(dc.IsMetafile());
  EXPECT_EQ(dc.GetDeviceCaps(kHorzRes), 4800);
  EXPECT_EQ(dc.GetDeviceCaps(kVertRes), 6600);
  EXPECT_EQ(dc.GetDeviceCaps(kLogPixelsY), 600);
  // 2540 hundredths of a millimetre are an inch: 600 pixels, 300 logical units at scale 2.
  dc.SetMapMode(kMmAnisotropic);
  dc.SetWindowExt(Size{1, 1});
  dc.SetViewportExt(Size{2, -2});
  // The height of 254 is a tenth of an inch, 60 pixels, hence 30 logical units. The result is
  // positive although the y axis is flipped, as sizes drop the sign of the extents.
  EXPECT_EQ(dc.HimetricToLP(Size{2540, 254}).cx, 300);
  EXPECT_EQ(dc.HimetricToLP(Size{2540, 254}).cy, 30);

  Font f;
  // The metrics come out in logical units, so the viewport scale of 2 leaves the 100 alone. The
  // fixed metrics split the height into 80 above and 20 below the baseline and make each character
  // 60 wide.
  f.height = -100;
  dc.SelectFont(f);
  const TextMetrics m = dc.GetTextMetrics();
  EXPECT_EQ(m.height, 100);
  EXPECT_EQ(m.ascent, 80);
  EXPECT_EQ(m.descent, 20);
  EXPECT_EQ(m.externalLeading, 0);
  EXPECT_EQ(m.aveCharWidth, 60);
  EXPECT_EQ(m.maxCharWidth, 60);
  EXPECT_EQ(m.overhang, 0);
  // Characters, not bytes: "é" is one.
  EXPECT_EQ(dc.GetTextExtent("h\xc3\xa9llo").cx, 300);
  EXPECT_EQ(dc.GetTextExtent("").cx, 0);
}

// Every field kind survives the dump, including text that needs escapes, bitmaps and a nested
// copy from a memory DC; the fields come in table order.
TEST(Dump, EveryFieldKindRoundTrips) {
  FixedFontMetrics metrics;
  RecordingDC dc(DeviceInfo{}, metrics);
  dc.Polyline(Points{{1, 2}, {3, 4}, {-5, 6}});
  dc.TextOut(Point{1, 2}, "quote \" back \\ tab \t nl \n bell \x07 \xc3\xa9");
  Rect clip{0, 0, 10, 10};
  dc.ExtTextOut(Point{3, 4}, kEtoClipped, &clip, "x");
  // With a null rectangle there is nothing to clip to, so the recorded call drops the clip flag
  // and holds a zero rectangle, as the dump line checked below shows.
  dc.ExtTextOut(Point{3, 4}, kEtoClipped, nullptr, "no clip");
  // Rows of one-bit pixels start on a byte boundary: 10 pixels take 2 bytes, so two rows need
  // exactly 4.
  dc.DrawMonoBitmap(Point{7, 8}, MonoBitmap{10, 2, {0xff, 0xc0, 0x00, 0x40}});
  dc.DrawBitmap(Point{1, 2}, Bitmap{2, 1, {0x0000ff, 0xabcdef}}, kRopXor);
  // A bitmap whose pixels do not fill it, or an unknown operation, draws nothing.
  dc.DrawBitmap(Point{1, 2}, Bitmap{2, 2, {0x0000ff}}, kRopCopy);
  dc.DrawBitmap(Point{1, 2}, Bitmap{1, 1, {0x0000ff}}, 7);
  dc.DrawFocusRect(Rect{1, 1, 5, 5});
  dc.DrawSunkenEdge(Rect{1, 1, 5, 5});
  dc.InvertRect(Rect{1, 1, 5, 5});
  dc.FrameRect(Rect{1, 1, 5, 5}, Brush{kBrushSolid, test::kGreen, 0});
  MemoryDC mem(Size{40, 20}, metrics);
  mem.FillSolidRect(Rect{0, 0, 40, 20}, test::kBlue);
  MemoryDC inner(Size{4, 4}, metrics);
  inner.LineTo(Point{3, 3});
  mem.BitBlt(Rect{0, 0, 4, 4}, inner, Point{0, 0});
  dc.BitBlt(Rect{100, 100, 140, 120}, mem, Point{0, 0});
  dc.Pie(Rect{0, 0, 100, 100}, Point{100, 50}, Point{50, 0});
  const std::string dump = dc.Dump();
  EXPECT_NE(dump.find("Pie 0 0 100 100 100 50 50 0\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("ExtTextOut 3 4 0x00000004 0 0 10 10 \"x\"\n"), std::string::npos);
  EXPECT_NE(dump.find("ExtTextOut 3 4 0x00000000 0 0 0 0 \"no clip\"\n"), std::string::npos);
  // The three lines are matched as one string, so the focus rectangle must follow the xor bitmap
  // directly. That proves the two refused bitmaps left no line between them.
  EXPECT_NE(dump.find("DrawMonoBitmap 7 8 10 2 ffc00040\n"
                      "DrawBitmap 1 2 2 1 0000ffabcdef 2\n"
                      "DrawFocusRect"),
            std::string::npos)
      << dump;
  // A copied surface is written as the calls that drew it, indented two spaces per level between
  // braces. The last two numbers of the BitBlt line match the size of the source DC, 40 by 20 and
  // then 4 by 4.
  EXPECT_NE(dump.find("BitBlt 100 100 140 120 0 0 40 20 {\n"
                      "  FillSolidRect 0 0 40 20 0x00ff0000\n"
                      "  BitBlt 0 0 4 4 0 0 4 4 {\n"
                      "    LineTo 3 3\n"
                      "  }\n"
                      "}\n"),
            std::string::npos)
      << dump;
  RecordingDC replay(DeviceInfo{}, metrics);
  std::string error;
  ASSERT_TRUE(PlayDump(dump, replay, error)) << error;
  EXPECT_EQ(replay.Dump(), dump);
}

// Every call of the table has a dump line that reads back; the lines come in the order made.
TEST(Dump, EveryCallOfTheTableRoundTripsInOrder) {
  std::vector<Call> calls;
  std::vector<std::string_view> names;
// The table is expanded with the fields left empty, as only the call names matter here. Calls
// later added to the table are covered without touching this test.
#define WINKIT_FIELD(Type, name)
#define WINKIT_CALL(Name, Fields)      \
  calls.push_back(Call{Name##Args{}}); \
  names.push_back(Name##Args::kName);
#include "winkit/dc_calls.def"
#undef WINKIT_CALL
#undef WINKIT_FIELD
  for (Call& c : calls) {
    // BitBlt carries a surface, so it gets a real one with an empty call list, which is dumped as
    // an opening line and a closing brace.
    if (auto* blt = std::get_if<BitBltArgs>(&c.args))
      blt->source = Snapshot{Size{1, 1}, std::make_shared<const std::vector<Call>>()};
  }
  const std::string dump = DumpCalls(calls);
  std::vector<Call> back;
  std::string error;
  ASSERT_TRUE(ParseDump(dump, back, error)) << error << "\n" << dump;
  EXPECT_EQ(DumpCalls(back), dump);
  size_t at = 0;
  for (std::string_view name : names) {
    ASSERT_EQ(dump.compare(at, name.size(), name), 0) << name << " at " << at << "\n" << dump;
    // Steps to the start of the next line. BitBlt takes a second step, because its empty surface
    // fills two lines.
    at = dump.find('\n', at) + 1;
    if (name == "BitBlt") at = dump.find('\n', at) + 1;  // its closing brace
  }
  // Ending exactly at the size of the dump rules out extra lines after the last call.
  EXPECT_EQ(at, dump.size());
}

// Extreme values from a dump draw without overflow (the sanitizers watch).
TEST(Dump, ExtremeValuesAreHarmless) {
  // The values are picked so that plain 32-bit arithmetic overflows: -2147483648 cannot be
  // negated, and the rectangles are wider than the type can hold. Mode 8 is the anisotropic one,
  // so the extents that follow take effect.
  const std::string text =
      "SelectFont -2147483648 0 0 0 0 0 0 \"x\"\n"
      "SetMapMode 8\n"
      "SetWindowExt 1 -2147483648\n"
      "SetViewportExt 2147483647 1\n"
      "FrameRect -2147483648 -2147483648 2147483647 2147483647 0 0x00000000 0\n"
      "FillRect -2147483648 -2147483648 2147483647 2147483647 0 0x00000000 0\n"
      "DrawFocusRect 2147483647 2147483647 -2147483648 -2147483648\n"
      "TextOut 2147483647 -2147483648 \"x\"\n";
  FixedFontMetrics metrics;
  RecordingDC dc(DeviceInfo{}, metrics);
  std::string error;
  ASSERT_TRUE(PlayDump(text, dc, error)) << error;
  EXPECT_EQ(dc.GetTextMetrics().height, kCoordLimit);
  EXPECT_EQ(dc.LPtoDP(Point{1, 1}).x, kCoordLimit);
}

TEST(Dump, ReaderRefusesBadLinesAndDrawsNothing) {
  // Counts must agree with the data: a polyline of 2 points needs four numbers, a row of 9 one-bit
  // pixels needs two bytes, and a 2 by 1 colour bitmap needs twelve hex digits.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"LineTo 1 2\nLineTo 1\n", "line 2: bad fields"},
      {"LineTo 1 2 3\n", "line 1: bad fields"},
      {"Frobnicate 1\n", "line 1: unknown call 'Frobnicate'"},
      {"LineTo 1 99999999999\n", "line 1: bad fields"},
      {"SetTextColor 255\n", "line 1: bad fields"},
      {"TextOut 1 2 \"open\n", "line 1: bad fields"},
      {"TextOut 1 2 \"bad \\q\"\n", "line 1: bad fields"},
      {"Polyline 2 1 1\n", "line 1: bad fields"},
      {"DrawMonoBitmap 0 0 9 1 ff\n", "line 1: bad fields"},
      {"DrawBitmap 0 0 2 1 0000ff 0\n", "line 1: bad fields"},
      {"DrawBitmap 0 0 1 1 00zz00 0\n", "line 1: bad fields"},
      {"BitBlt 0 0 1 1 0 0 1 1 {\n  LineTo 1 1\n", "a copied surface has no closing '}'"},
      {"BitBlt 0 0 1 1 0 0 1 1 {\nLineTo 1 1\n}\n", "line 2: wrong indentation"},
      {" LineTo 1 1\n", "line 1: wrong indentation"},
  };
  FixedFontMetrics metrics;
  for (const auto& c : cases) {
    RecordingDC dc(DeviceInfo{}, metrics);
    std::string error;
    EXPECT_FALSE(PlayDump(c.text, dc, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    // The first case opens with a valid LineTo, yet nothing may be drawn. The whole text therefore
    // has to be parsed before the first call is played.
    EXPECT_TRUE(dc.Calls().empty()) << c.text;
  }
}

TEST(Dump, CopiesNestedTooDeepAreRefused) {
  std::string text;
  // The indentation has to be right at each level, 0 spaces for the first and 22 for the twelfth;
  // otherwise the reader would complain about that and not about the depth.
  for (int depth = 0; depth < 12; ++depth)
    text += std::string(static_cast<size_t>(depth) * 2, ' ') + "BitBlt 0 0 1 1 0 0 1 1 {\n";
  for (int depth = 11; depth >= 0; --depth)
    text += std::string(static_cast<size_t>(depth) * 2, ' ') + "}\n";
  std::vector<Call> calls;
  std::string error;
  EXPECT_FALSE(ParseDump(text, calls, error));
  EXPECT_NE(error.find("nested too deep"), std::string::npos) << error;
}

}  // namespace
}  // namespace winkit
