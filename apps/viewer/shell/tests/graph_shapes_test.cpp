// Graph node shapes on recorded drawing: call-graph boxes with their marks, control-graph glyphs
// by kind in colour and black-and-white.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "mrv_test/support.h"
#include "mvshell/draw_tools.h"
#include "mvshell/graph_shapes.h"
#include "mvviewer/control_graph.h"
#include "recorded_calls.h"
#include "shell_env.h"
#include "winkit/recording.h"

namespace {

using mvshell::CCallNodeShape;
using mvshell::CDrawAttribute;
using mvshell::CGraphShape;

// These fixed metrics are shared by the recording DCs in this file, so text widths and label
// positions can be worked out by hand and do not depend on installed fonts.
const winkit::FixedFontMetrics kMetrics;

// A device with the printing flag set, used to check that selection marks stay off paper.
winkit::DeviceInfo Printer() {
  winkit::DeviceInfo info;
  info.printing = true;
  return info;
}

using mvshell_test::CallsOf;

// Calls that put something on the page, as opposed to selecting tools or setting state.
size_t DrawingCalls(const winkit::RecordingDC& dc) {
  size_t n = 0;
  // A call's args hold one alternative at a time, so a call adds 0 or 1 to the count. MoveTo is
  // not in the list: a shape that merely moves the pen counts as having drawn nothing.
  for (const winkit::Call& call : dc.Calls())
    n += std::holds_alternative<winkit::LineToArgs>(call.args) ||
         std::holds_alternative<winkit::RectangleArgs>(call.args) ||
         std::holds_alternative<winkit::PolygonArgs>(call.args) ||
         std::holds_alternative<winkit::EllipseArgs>(call.args) ||
         std::holds_alternative<winkit::FillRectArgs>(call.args) ||
         std::holds_alternative<winkit::TextOutArgs>(call.args) ||
         std::holds_alternative<winkit::ExtTextOutArgs>(call.args);
  return n;
}

TEST(CallNodeShape, HiddenNodeNeitherDrawsNorHits) {
  CCallNodeShape shape;
  shape.SetRect(10, 20, 110, 60);
  shape.SetLabel("main");
  struct Hit {
    int32_t x, y;
    bool in;
  };
  // The hit rectangle includes its left and top edges and excludes its right and bottom ones: for
  // 10..110 by 20..60 the corner 109,59 is a hit, while x 110 and y 60 are misses.
  for (const Hit& h : {Hit{10, 20, true}, Hit{109, 59, true}, Hit{110, 30, false},
                       Hit{50, 60, false}, Hit{9, 30, false}})
    EXPECT_EQ(shape.HitTest(h.x, h.y), h.in) << h.x << "," << h.y;

  // Hiding suppresses even tool selections, which is why the whole call list must be empty. The
  // rectangle survives, so Show brings back the same hit area without another SetRect.
  shape.Hide();
  winkit::RecordingDC dc({}, kMetrics);
  shape.Draw(dc);
  EXPECT_TRUE(dc.Calls().empty());
  EXPECT_FALSE(shape.HitTest(50, 30));
  shape.Show();
  EXPECT_TRUE(shape.HitTest(50, 30));
}

TEST(CallNodeShape, LabelCentredOrLeftAlignedAndClipped) {
  // Fixed metrics: font height 12 gives 7 units a character (0.6 em rounded), 12 high.
  struct Case {
    std::string label;
    uint32_t align;
    int32_t x;
  };
  // "ab" is 2 * 7 = 14 units wide and fits the 100-unit box, so it is centred on (10 + 110) / 2 =
  // 60. The long label has 31 characters, 217 units, and starts at the left edge 10 instead, which
  // keeps its beginning readable.
  for (const Case& c : {Case{"ab", winkit::kTaCenter, 60},
                        Case{"a_label_much_wider_than_its_box", winkit::kTaLeft, 10}}) {
    CCallNodeShape shape;
    shape.SetRect(10, 20, 110, 60);
    shape.SetLabel(c.label);
    winkit::RecordingDC dc({}, kMetrics);
    winkit::Font font;
    font.height = -12;
    // The expected positions hold for this font, so it has to be selected before the shape draws.
    dc.SelectFont(font);
    shape.Draw(dc);
    const auto aligns = CallsOf<winkit::SetTextAlignArgs>(dc);
    ASSERT_EQ(aligns.size(), 1u);
    EXPECT_EQ(aligns[0].align, c.align) << c.label;
    const auto texts = CallsOf<winkit::ExtTextOutArgs>(dc);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].pt.x, c.x) << c.label;
    // The box is 40 high and the text 12; half of the remaining 28 is 14, so the text starts at
    // 34.
    EXPECT_EQ(texts[0].pt.y, 20 + (60 - 12 - 20) / 2);
    EXPECT_EQ(texts[0].options, winkit::kEtoClipped);
    // The clip ends at the box's right edge, which cuts off the part of a long label that would
    // run past it.
    EXPECT_EQ(texts[0].clip.right, 110);
    EXPECT_EQ(texts[0].text, c.label);
  }
}

TEST(CallNodeShape, SelectedCurrentOnScreenOnly) {
  // Returns the full dump, so a stray tool selection or state change makes two drawings differ
  // just as an extra rectangle would.
  auto draw = [](const winkit::DeviceInfo& info, bool selected, bool current) {
    CCallNodeShape shape;
    shape.SetRect(0, 0, 100, 40);
    shape.SetLabel("f");
    if (selected) shape.Select();
    shape.SetCurrent(current);
    winkit::RecordingDC dc(info, kMetrics);
    shape.Draw(dc);
    return dc.Dump();
  };
  // A selected, current node printed is drawn as a plain one.
  EXPECT_EQ(draw(Printer(), true, true), draw(Printer(), false, false));
  // A metafile counts as output too: a picture taken of a graph must not carry the selection of
  // the moment.
  winkit::DeviceInfo picture;
  picture.metafile = true;
  EXPECT_EQ(draw(picture, true, true), draw(picture, false, false));

  winkit::RecordingDC dc({}, kMetrics);
  CCallNodeShape shape;
  shape.SetRect(0, 0, 100, 40);
  shape.Select();
  shape.SetCurrent(true);
  shape.Draw(dc);
  const auto fills = CallsOf<winkit::FillRectArgs>(dc);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].brush.color, mvshell::kHighlightColor);
  // Frame, inner frame 3 pixels wide shrunk by half of it, frame again.
  const auto rects = CallsOf<winkit::RectangleArgs>(dc);
  ASSERT_EQ(rects.size(), 3u);
  // Half of 3 is 1 in integers, so the 0,0..100,40 box shrinks to 1,1..99,39.
  EXPECT_EQ(rects[1].rect.left, 1);
  EXPECT_EQ(rects[1].rect.bottom, 39);
  const auto pens = CallsOf<winkit::SelectPenArgs>(dc);
  // Guards the index below; the exact number of pen selections is left open. The third pen
  // selected is the inner frame's.
  ASSERT_GE(pens.size(), 3u);
  EXPECT_EQ(pens[2].pen.width, 3);
  EXPECT_EQ(pens[2].pen.color, mvshell::kWindowColor);
  EXPECT_EQ(CallsOf<winkit::SetTextColorArgs>(dc).at(0).color, mvshell::kHighlightTextColor);

  // Current only: the inner frame in the window-text colour, no fill.
  winkit::RecordingDC cur({}, kMetrics);
  CCallNodeShape current;
  current.SetRect(0, 0, 100, 40);
  current.SetCurrent(true);
  current.Draw(cur);
  EXPECT_TRUE(CallsOf<winkit::FillRectArgs>(cur).empty());
  // The outer frame and the inner one; the third rectangle seen above belongs to the selected
  // state.
  EXPECT_EQ(CallsOf<winkit::RectangleArgs>(cur).size(), 2u);
  EXPECT_EQ(CallsOf<winkit::SelectPenArgs>(cur).at(2).pen.color, mvshell::kWindowTextColor);
}

TEST(SelectFontAndMeasure, FitsTheTextToNineTenthsOfTheWidth) {
  // Fixed metrics: ten characters of a 100-unit font measure 600 x 100. At 96 pixels an inch,
  // 250 hundredths of a millimetre are 9 units.
  struct Case {
    int32_t width, height, minimum;
    int32_t want;
  };
  // 600 fits exactly and keeps the height 100. For 300 the height is 100 * 300 / 600 * 0.9 = 45.
  // For 10 the result would be 1.5, so the minimum of 9 applies. With a height of 5 the minimum
  // does not raise the font above what was asked. A negative width with no minimum still ends at
  // 1, not at zero or below.
  for (const Case& c : {Case{600, 100, 250, 100}, Case{300, 100, 250, 45}, Case{10, 100, 250, 9},
                        Case{10, 5, 250, 5}, Case{-5, 100, 0, 1}}) {
    winkit::RecordingDC dc({}, kMetrics);
    // The function hands back the font it replaced, so that a caller can select it again; the test
    // keeps a copy to compare with.
    const winkit::Font before = dc.State().font;
    const winkit::Font got = mvshell::SelectFontAndMeasure(dc, "abcdefghij", c.width, c.height,
                                                           "Times New Roman", c.minimum);
    EXPECT_EQ(got.face, before.face);
    EXPECT_EQ(got.height, before.height);
    EXPECT_EQ(dc.State().font.height, c.want) << c.width << " " << c.height;
    EXPECT_EQ(dc.State().font.face, "Times New Roman");
  }
}

// A view whose attributes carry their id as the pen colour, and which calls node 7 "void".
class FakeView : public mvshell::CGraphShapeOwner {
 public:
  FakeView() {
    // With the id stored as colour, a recorded pen or brush tells directly which attribute the
    // shape asked for.
    for (uint32_t id = 57; id <= 65; ++id) {
      CDrawAttribute a;
      a.m_bHasPen = 1;
      a.m_logPen.color = id;
      a.m_bHasBrush = 1;
      a.m_logBrush.color = id;
      attributes_[id] = a;
    }
  }
  // Returns a reference into the map, which stays valid because the map is not changed after the
  // constructor. An id outside 57..65 gets the empty attribute.
  const CDrawAttribute& GetDrawAttribute(uint32_t id) const override {
    const auto it = attributes_.find(id);
    return it == attributes_.end() ? mvshell::CDisplaySettings::EmptyAttribute() : it->second;
  }
  bool IsVoidNode(const CControlNode* node) const override { return node->number == 7; }

 private:
  std::map<uint32_t, CDrawAttribute> attributes_;
};

// A shape wired to its own view and node. The shape holds the view's address, so view is declared
// before it, and a copied fixture would still point into the one it was copied from. Tests change
// the node's fields after construction and expect the next Draw to see them.
struct GlyphFixture {
  FakeView view;
  CControlNode node;
  CGraphShape shape{&view};
  explicit GlyphFixture(int kind, std::string label = {}) {
    node.code = kind;
    shape.SetNode(&node);
    // 40 x 20 around the centre 120,110; the glyph coordinates expected in the tests below follow
    // from this.
    shape.SetRect(100, 100, 140, 120);
    shape.SetLabel(std::move(label));
  }
  std::string Draw(const winkit::DeviceInfo& info = {}, bool bw = false) {
    winkit::RecordingDC dc(info, kMetrics);
    shape.Draw(dc, bw);
    // Replaced on each call, so the count belongs to the latest Draw.
    drawn = DrawingCalls(dc);
    return dc.Dump();
  }
  size_t drawn = 0;
};

TEST(GraphShape, KindsWithoutGlyphDrawNothing) {
  // 0, 67, 70 and -1 lie outside the glyph table, while the other kinds have a row that puts
  // nothing on the page. Both must pass through Draw quietly; tool selections are allowed, since
  // drawing calls alone are counted.
  for (int kind : {0, 10, 29, 30, 33, 35, 56, 67, 70, -1}) {
    GlyphFixture f(kind);
    f.Draw();
    EXPECT_EQ(f.drawn, 0u) << kind;
  }
  // The diamond's own row: "/" draws nothing, another label the labelled box.
  GlyphFixture slash(12, "/");
  slash.Draw();
  EXPECT_EQ(slash.drawn, 0u);
  GlyphFixture other(12, "x");
  other.Draw();
  EXPECT_EQ(other.drawn, 2u);  // rectangle and label
  // The diamond with a line is not that row: "/" is a label there.
  GlyphFixture line(3, "/");
  line.Draw();
  EXPECT_EQ(line.drawn, 2u);
}

TEST(GraphShape, DiamondWithMarkGeometry) {
  GlyphFixture f(12);
  f.shape.SetMarked(true);
  winkit::RecordingDC dc({}, kMetrics);
  f.shape.Draw(dc, false);
  const auto polys = CallsOf<winkit::PolygonArgs>(dc);
  ASSERT_EQ(polys.size(), 1u);
  // The middles of the four sides, clockwise from the top. The first point is not repeated at the
  // end.
  const winkit::Points want{{120, 100}, {140, 110}, {120, 120}, {100, 110}};
  ASSERT_EQ(polys[0].points.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(polys[0].points[i].x, want[i].x);
    EXPECT_EQ(polys[0].points[i].y, want[i].y);
  }
  // The mark: down h/2, then the triangle pointing down back to its top.
  const auto lines = CallsOf<winkit::LineToArgs>(dc);
  // Line end points. The height is 20, so from the bottom tip at y 120 the stem goes down 10 to
  // 130; the triangle spans 100..140 there and has its tip another 10 lower, at 140.
  const std::vector<winkit::Point> mark{{120, 130}, {140, 130}, {120, 140}, {100, 130}, {120, 130}};
  ASSERT_EQ(lines.size(), mark.size());
  for (size_t i = 0; i < mark.size(); ++i) {
    EXPECT_EQ(lines[i].pt.x, mark[i].x);
    EXPECT_EQ(lines[i].pt.y, mark[i].y);
  }
}

TEST(GraphShape, AttributeToolsColourBlackAndWhiteAndSelection) {
  struct Case {
    int kind;
    bool bw;
    bool selected;
    winkit::Color glyphPen;  // the pen selected when the glyph's rectangle or polygon is drawn
  };
  constexpr winkit::Color kRed = winkit::Rgb(255, 0, 0);
  // The first eight rows cover the attributes 57 to 64 with one kind apiece. Black-and-white
  // replaces them by 65 whatever the kind, and selection on screen replaces them by the red pen.
  for (const Case& c :
       {Case{6, false, false, 57}, Case{53, false, false, 58}, Case{47, false, false, 59},
        Case{52, false, false, 60}, Case{11, false, false, 61}, Case{5, false, false, 62},
        Case{19, false, false, 63}, Case{12, false, false, 64}, Case{6, true, false, 65},
        Case{12, true, false, 65}, Case{6, false, true, kRed}, Case{12, false, true, kRed}}) {
    GlyphFixture f(c.kind);
    if (c.selected) f.shape.Select();
    winkit::RecordingDC dc({}, kMetrics);
    f.shape.Draw(dc, c.bw);
    winkit::Color pen = 0;
    bool seen = false;
    // Tracks the latest pen up to the first rectangle or polygon and stops there, because the pens
    // given back afterwards would overwrite the answer.
    for (const winkit::Call& call : dc.Calls()) {
      if (const auto* p = std::get_if<winkit::SelectPenArgs>(&call.args)) pen = p->pen.color;
      if (std::holds_alternative<winkit::RectangleArgs>(call.args) ||
          std::holds_alternative<winkit::PolygonArgs>(call.args)) {
        seen = true;
        break;
      }
    }
    ASSERT_TRUE(seen) << c.kind;
    EXPECT_EQ(pen, c.glyphPen) << c.kind << " bw " << c.bw << " selected " << c.selected;
    // Everything selected is given back: the last selections are the DC's first tools.
    EXPECT_EQ(dc.State().pen.color, winkit::BlackPen().color);
    EXPECT_EQ(dc.State().brush.color, winkit::WhiteBrush().color);
  }
  // A selected node printed uses the attribute, not the red pen.
  GlyphFixture printed(6);
  printed.shape.Select();
  // Comparing with an unselected fixture's printed dump covers the whole output, not just the pen.
  EXPECT_EQ(printed.Draw(Printer()), GlyphFixture(6).Draw(Printer()));
}

TEST(GraphShape, FilledBoxColours) {
  struct Case {
    bool bw, selected;
    winkit::Color pen, brush;
  };
  // Selection changes the fill and leaves the blue frame as it is. In black-and-white both pen and
  // brush are 0, black, and the label stays white in each case.
  for (const Case& c : {Case{false, false, winkit::Rgb(0, 0, 255), mvshell::kWindowTextColor},
                        Case{false, true, winkit::Rgb(0, 0, 255), winkit::Rgb(255, 0, 0)},
                        Case{true, false, 0, 0}}) {
    GlyphFixture f(2, "L");
    if (c.selected) f.shape.Select();
    winkit::RecordingDC dc({}, kMetrics);
    f.shape.Draw(dc, c.bw);
    EXPECT_EQ(dc.Dump().find("Rectangle") != std::string::npos, true);
    const auto brushes = CallsOf<winkit::SelectBrushArgs>(dc);
    const auto pens = CallsOf<winkit::SelectPenArgs>(dc);
    // A selected node has one more pen selected before the box's own, which moves that pen from
    // index 1 to 2; the brush stays at index 1.
    EXPECT_EQ(pens.at(c.selected ? 2 : 1).pen.color, c.pen);
    EXPECT_EQ(pens.at(c.selected ? 2 : 1).pen.width, 1);
    EXPECT_EQ(brushes.at(1).brush.color, c.brush);
    EXPECT_EQ(CallsOf<winkit::SetTextColorArgs>(dc).at(0).color, winkit::Rgb(255, 255, 255));
    EXPECT_EQ(CallsOf<winkit::TextOutArgs>(dc).at(0).text, "L");
  }
}

TEST(GraphShape, EmptyLabelledBoxHatchAndVoid) {
  GlyphFixture f(66);
  // 7 is the number FakeView reports as void, which is what brings in the ellipse checked below.
  f.node.number = 7;
  winkit::RecordingDC dc({}, kMetrics);
  f.shape.Draw(dc, false);
  const auto fills = CallsOf<winkit::FillRectArgs>(dc);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].brush.style, winkit::kBrushHatched);
  EXPECT_EQ(fills[0].brush.hatch, winkit::kHatchFDiagonal);
  EXPECT_EQ(fills[0].brush.color, 64u);  // the pen of the default tools
  const auto ellipses = CallsOf<winkit::EllipseArgs>(dc);
  ASSERT_EQ(ellipses.size(), 1u);
  // The ellipse is inset by a quarter of the box: 100 + 40 / 4 = 110 on the left and 120 - 20 / 4
  // = 115 at the bottom.
  EXPECT_EQ(ellipses[0].rect.left, 110);
  EXPECT_EQ(ellipses[0].rect.bottom, 115);
  // Second field 1: the cross box, no hatch.
  GlyphFixture crossed(66);
  crossed.node.covered = 1;
  winkit::RecordingDC dc2({}, kMetrics);
  crossed.shape.Draw(dc2, false);
  EXPECT_TRUE(CallsOf<winkit::FillRectArgs>(dc2).empty());
  // The two strokes of the cross.
  EXPECT_EQ(CallsOf<winkit::LineToArgs>(dc2).size(), 2u);
}

TEST(GraphShape, GlyphTableNamesEachKindOnce) {
  std::map<int, int> seen;
  // Counts instead of collecting a set, so a kind named by two rows shows up as 2.
  for (const mvshell::GraphGlyphRow& row : mvshell::GraphGlyphTable())
    for (int kind : row.kinds) ++seen[kind];
  // 66 different integers with 1 as the smallest and 66 as the largest leave no gap in between.
  // The assertion also makes sure that begin and rbegin below have something to point at.
  ASSERT_EQ(seen.size(), 66u);
  EXPECT_EQ(seen.begin()->first, 1);
  EXPECT_EQ(seen.rbegin()->first, 66);
  for (const auto& [kind, n] : seen) EXPECT_EQ(n, 1) << kind;
  EXPECT_EQ(mvshell::FindGraphGlyph(0), nullptr);
  EXPECT_EQ(mvshell::FindGraphGlyph(67), nullptr);
}

// Every kind, marked and unmarked, in colour and black-and-white, against the stored dumps.
TEST(GraphShape, EveryKindDump) {
  std::string all;
  for (bool bw : {false, true})
    for (int kind = mvshell::kFirstGraphKind; kind <= mvshell::kLastGraphKind; ++kind) {
      // A fresh fixture for each kind keeps state from one glyph out of the next one's dump.
      GlyphFixture f(kind);
      f.shape.SetMarked(true);
      all += "# kind " + std::to_string(kind) + (bw ? " black-and-white\n" : " colour\n");
      all += f.Draw({}, bw);
    }
  const std::string path = mvshell_test::kData + "graph_glyphs.dump";
  const std::string want = mrv::test::ReadFile(path);
  // A mismatch leaves the actual dump in the temporary directory for comparison; the stored file
  // is not touched.
  if (all != want) mrv::test::WriteFile(testing::TempDir() + "graph_glyphs.dump", all);
  EXPECT_EQ(all, want) << "actual in " << testing::TempDir() << "graph_glyphs.dump";
}

}  // namespace
