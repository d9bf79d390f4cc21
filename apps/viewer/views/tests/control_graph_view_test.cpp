// The control graph window: the grid scaled to about 6000 units, shapes for the placed nodes,
// labels in the four numberings, the current node highlighted with its block, clicks, arcs with
// their pens, arrow heads and DDP numbers, pseudo-code tips, options and the saved state.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "graph_window_session.h"
#include "mrv_test/support.h"
#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvviewer/control_graph.h"
#include "mvviewer/project.h"
#include "mvviewer/pseudo_code.h"
#include "mvviews/control_graph_document.h"
#include "mvviews/control_graph_view.h"
#include "project_session.h"
#include "shell_env.h"
#include "test_control_graph.h"
#include "winkit/recording.h"

namespace mvshell_test {

namespace {

using mvshell::Narrow;

// All four edges go into one string, so a failed comparison prints the whole rectangle, such as
// "20,5590,40,5610".
std::string Str(const winkit::Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}
std::string Str(const winkit::Point& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
using mvviews::CCompControlGraphView;

// Tests fill the graph first and then call Open, because shapes and grid sizes are read from the
// view after its refresh. Arcs and drawing calls are made through the helpers here.
class ControlGraphViews : public GraphWindowSession {
 protected:
  ControlGraphViews() : GraphWindowSession(CCompControlGraphView::kClass) {}
  CCompControlGraphView& Open() {
    auto& view = OpenWindow<CCompControlGraphView>();
    view.RefreshView();
    return view;
  }
  // The defaults describe a covered arc without a number: 0 as ddp stands for no number, so a test
  // passes just the values that matter to it. The ends are set before the graph receives the arc.
  CControlArc* Arc(CControlNode* from, CControlNode* to, int ddp = 0, int covered = 1) {
    auto* arc = new CControlArc;
    arc->SetFrom(from);
    arc->SetTo(to);
    arc->ddpNumber = ddp;
    arc->covered = covered;
    graph.AddArc(arc);
    return arc;
  }
  mvshell::CDisplaySettings& Settings() { return app_->GetDisplaySettings(); }
  // The calls of a drawing, one a line.
  static std::string Drawn(CCompControlGraphView& view,
                           const std::function<void(winkit::DC&)>& draw) {
    // Fixed metrics keep the recorded text independent of the fonts installed on the machine,
    // which the comparison with a stored dump needs.
    winkit::FixedFontMetrics metrics;
    winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics);
    draw(dc);
    return dc.Dump();
  }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

// The expected sizes fit one unit u: nodes are u wide and high, column gaps u and row gaps 6u,
// with a gap on both outer sides. For 5 x 40 the height is 40 + 41 x 6 = 286 units, and 6000 / 286
// gives u = 20. The width is then 5 x 20 + 6 x 20 = 220 and the height 40 x 20 + 41 x 120 = 5720.
// An empty grid still has one gap each way, so 6000 / 6 gives 1000.
TEST_F(ControlGraphViews, TheGridIsScaledSoThatItsLongerSideIsAbout6000Units) {
  const struct {
    int columns;
    int rows;
    int node;
    int columnGap;
    int rowGap;
    int width;
    int height;
  } cases[] = {
      {5, 40, 20, 20, 120, 220, 5720},
      // Too large for a unit of its own: sizes 1, gaps 1 and 6.
      {1, 100000, 1, 1, 6, 3, 700006},
      {0, 0, 1000, 1000, 6000, 1000, 6000},
  };
  for (const auto& c : cases) {
    graph.SetGrid(c.columns, c.rows);
    CCompControlGraphView& view = Open();
    EXPECT_EQ(view.GetNodeWidth(), c.node) << c.columns << "x" << c.rows;
    EXPECT_EQ(view.GetNodeHeight(), c.node);
    EXPECT_EQ(view.GetColumnGap(), c.columnGap);
    EXPECT_EQ(view.GetRowGap(), c.rowGap);
    EXPECT_EQ(Str(view.GetDrawingRect()), Str(winkit::Rect{0, 0, c.width, c.height}));
    // Closed in each round, since the next one sets another grid and opens the window again.
    document->OnCloseDocument();
  }
}

TEST_F(ControlGraphViews, PlacedNodesGetShapesOnTheirGridPositions) {
  graph.SetGrid(5, 40);
  CControlNode* first = Node(1, 1, 1);
  Node(2, 0, 3);  // no column: not placed
  Node(3, 2, 0);  // no row
  // This node has a valid column and row, so it is the hidden flag alone that keeps it from
  // getting a shape.
  CControlNode* hidden = Node(4, 3, 3);
  hidden->hidden = 1;
  CControlNode* marked = Node(5, 5, 40);
  marked->mark = 1;
  CCompControlGraphView& view = Open();
  // Five nodes were added; the two without a column or row and the hidden one are left out, and
  // the remaining shapes keep the order in which the nodes were added.
  ASSERT_EQ(view.GetShapes().size(), 2u);
  // Row 1 lies at the bottom: y = (20 + 120) x 40, x = 40 - 10.
  EXPECT_EQ(view.GetRowY(1), 5600);
  EXPECT_EQ(view.GetColumnX(1), 30);
  EXPECT_EQ(view.GetShapes()[0]->GetNode(), first);
  // The row and column positions are the centre of the node: 30 and 5600, with half of the node
  // size 20 on each side.
  EXPECT_EQ(Str(view.GetShapes()[0]->GetRect()), "20,5590,40,5610");
  EXPECT_FALSE(view.GetShapes()[0]->IsMarked());
  // Column 5 has its centre at 5 x 40 - 10 = 190, and row 40, the topmost, at 20 + 120 = 140.
  EXPECT_EQ(Str(view.GetShapes()[1]->GetRect()), "180,130,200,150");
  EXPECT_TRUE(view.GetShapes()[1]->IsMarked());
}

TEST_F(ControlGraphViews, LabelsFollowTheModeWithASlashForCodes13And63) {
  graph.SetGrid(3, 3);
  // The values are number, code, source line and IB number. Nodes 3 and 45 both land in column 1
  // of row 1, which does no harm here because labels are compared in the order of adding, not by
  // position.
  for (const auto& [number, code, line, ib] : std::vector<std::tuple<int, int, int, int>>{
           {1, 3, 12, 0}, {2, 13, 14, 2}, {3, 63, 0, 3}, {45, 4, 0, 1}}) {
    CControlNode* node = Node(number, 1 + number % 3, 1, code);
    node->sourceLine = line;
    node->ibNumber = ib;
  }
  CCompControlGraphView& view = Open();
  const struct {
    uint32_t command;
    std::vector<std::string> labels;
    const char* widest;
  } cases[] = {
      {CCompControlGraphView::kCmdGraphicNodes, {"", "/", "/", ""}, "/"},
      {CCompControlGraphView::kCmdSourceLines, {"12", "/", "/", ""}, "12"},
      {CCompControlGraphView::kCmdInstructions, {"1", "/", "/", "45"}, "45"},
      {CCompControlGraphView::kCmdIBNumbers, {"", "/", "/", "1"}, "/"},
  };
  // Index of the current case. The table must stay in the order of the four stored options,
  // because the index is also the offset from the first option and the expected label mode.
  int mode = 0;
  for (const auto& c : cases) {
    winkit::Command command(c.command);
    EXPECT_TRUE(view.RouteCommand(command));
    std::vector<std::string> labels;
    for (const auto& shape : view.GetShapes()) labels.push_back(shape->GetLabel());
    EXPECT_EQ(labels, c.labels) << c.command;
    EXPECT_EQ(view.GetWidestLabel(), c.widest);
    // The choice is the stored option, and views read it back.
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(Settings().GetOption(CCompControlGraphView::kOptionGraphicNodes + i),
                i == mode ? 1 : 0);
    view.RefreshContents();
    // The index moves on only here, after the loop over the options has used it.
    EXPECT_EQ(view.GetLabelMode(), mode++);
  }
}

TEST_F(ControlGraphViews, TheCurrentNodeIsHighlightedWithItsBlockButAnAlternativeAlone) {
  graph.SetGrid(4, 2);
  CControlNode* a = Node(1, 1, 1);
  CControlNode* b = Node(2, 2, 1);
  CControlNode* c = Node(3, 3, 1);
  CControlNode* d = Node(4, 4, 2);
  // Picking a highlights b and c with it. The block of d is there to be ignored: its label "*SD*"
  // makes it an alternative, so a must stay unselected when d is picked.
  graph.blocks[a] = {b, c};
  graph.blocks[d] = {a};
  graph.labels[d] = L"*SD*";
  CCompControlGraphView& view = Open();
  // One digit for each shape, in the order a, b, c, d.
  const auto selected = [&view] {
    std::string out;
    for (const auto& shape : view.GetShapes()) out += shape->IsSelected() ? "1" : "0";
    return out;
  };
  EXPECT_EQ(selected(), "0000");
  // A click picks the node under the point; the document's announcement highlights.
  const winkit::Rect at = view.GetShapes()[0]->GetRect();
  // The left top corner belongs to the node while the right bottom corner, tried further down,
  // does not.
  EXPECT_TRUE(view.SelectNodeAt({at.left, at.top}));
  EXPECT_EQ(document->picked, std::vector<int>{1});
  EXPECT_EQ(selected(), "1110");
  EXPECT_TRUE(
      view.SelectNodeAt({view.GetShapes()[3]->GetRect().left, view.GetShapes()[3]->GetRect().top}));
  EXPECT_EQ(selected(), "0001");
  // Outside every node nothing is picked.
  EXPECT_FALSE(view.SelectNodeAt({at.right, at.bottom}));
  EXPECT_EQ(document->picked, (std::vector<int>{1, 4}));
  // Setting the number directly announces nothing, so the view has to be told to update. Number 0
  // matches no node and clears the highlight.
  document->current = 0;
  view.UpdateHighlight();
  EXPECT_EQ(selected(), "0000");
}

TEST_F(ControlGraphViews, ArcsTakeTheCoverageAttributeOnlyWhenCoverageIsShown) {
  graph.SetGrid(2, 2);
  CControlNode* a = Node(1, 1, 2);
  CControlNode* b = Node(2, 1, 1);
  CControlNode* unplaced = Node(3, 0, 1);
  const CControlArc* uncovered = Arc(a, b, 0, 0);
  // Numbered and covered, but its target has no column, so it must leave no strokes in the
  // recording.
  Arc(a, unplaced, 5, 1);
  CCompControlGraphView& view = Open();
  const auto arcs = [&] { return Drawn(view, [&](winkit::DC& dc) { view.DrawArcs(dc); }); };
  const std::string plain = arcs();
  // The same arcs are drawn again with just this flag changed, so a difference between the two
  // recordings comes from the coverage attribute. The three LineTo calls expected below are the
  // arc's line and the two strokes of its head.
  view.m_bShowCoverage = 1;
  const std::string shown = arcs();
  EXPECT_NE(plain, shown);
  // One arc is drawn: the one to the unplaced node is not.
  EXPECT_EQ(Count(shown, "LineTo"), 3);
  winkit::FixedFontMetrics metrics;
  winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics);
  // In black and white an uncovered arc has an attribute of its own. The loop below accepts any
  // selected pen with its colour and style, since other pens may be selected during the same
  // drawing.
  view.m_bBlackAndWhite = 1;
  view.DrawArc(dc, *uncovered);
  const mvshell::CDrawAttribute& black =
      Settings().GetDrawAttribute(CCompControlGraphView::kAttributeNotCoveredBlack);
  bool usedBlack = false;
  for (const winkit::Call& call : dc.Calls())
    if (const auto* pen = std::get_if<winkit::SelectPenArgs>(&call.args))
      usedBlack = usedBlack || (pen->pen.color == black.m_logPen.color &&
                                pen->pen.style == static_cast<int32_t>(black.m_logPen.style));
  EXPECT_TRUE(usedBlack);
}

TEST_F(ControlGraphViews, DdpNumbersAreWrittenBesideTheArrowAlignedByTheArcsDirection) {
  graph.SetGrid(3, 3);
  CCompControlGraphView& view = Open();
  // The number stands at three fifths of the arc: from y 100 down to 600 that is 100 + 3 x 500 / 5
  // = 400, and upwards 600 - 300 = 300. For the vertical upward and the leftward arc a space in
  // the text separates the digit from the line.
  const struct {
    int number;
    int x1, y1, x2, y2;
    const char* text;
    uint32_t align;
  } cases[] = {
      {7, 100, 100, 100, 600, "7", winkit::kTaLeft},                       // down: a quarter turn
      {7, 100, 600, 100, 100, " 7", winkit::kTaLeft},                      // up
      {7, 100, 100, 600, 100, "7", winkit::kTaRight | winkit::kTaBottom},  // right
      {7, 600, 100, 100, 100, "7 ", winkit::kTaRight},                     // left
      {0, 100, 100, 100, 600, nullptr, 0},                                 // no number
  };
  view.SetShowDDPNumbers(1);
  for (const auto& c : cases) {
    winkit::FixedFontMetrics metrics;
    winkit::RecordingDC dc(winkit::DeviceInfo{}, metrics);
    // An arbitrary starting position, so that the check at the end of the round can tell that the
    // drawing restored it.
    dc.MoveTo({1, 2});
    view.DrawArrowAndLabel(dc, c.number, c.x1, c.y1, c.x2, c.y2);
    const winkit::TextOutArgs* text = nullptr;
    uint32_t align = 0;
    // The alignment wanted is the last one set before the text is written; a later call, such as
    // one that restores the old alignment, is ignored once text is set.
    for (const winkit::Call& call : dc.Calls()) {
      if (const auto* t = std::get_if<winkit::TextOutArgs>(&call.args)) text = t;
      if (const auto* a = std::get_if<winkit::SetTextAlignArgs>(&call.args); a && !text)
        align = a->align;
    }
    // Number 0 suppresses just the text; the head and the restored position are still checked
    // below.
    if (!c.text) {
      EXPECT_EQ(text, nullptr);
    } else {
      ASSERT_NE(text, nullptr) << c.text;
      EXPECT_EQ(text->text, c.text);
      EXPECT_EQ(align, c.align) << c.text;
      // Three fifths of the way.
      EXPECT_EQ(Str(text->pt),
                Str(winkit::Point{c.x1 + 3 * (c.x2 - c.x1) / 5, c.y1 + 3 * (c.y2 - c.y1) / 5}));
    }
    // Back where it started, with the two strokes of the head.
    EXPECT_EQ(Str(dc.State().position), "1,2");
    EXPECT_EQ(Count(dc.Dump(), "LineTo"), 2);
  }
}

TEST_F(ControlGraphViews, TipsAreLabelsOrThePseudoCodeLineOfTheFirstPattern) {
  graph.SetGrid(3, 1);
  Node(1, 1, 1, 1);
  CControlNode* test = Node(2, 2, 1, 12);
  test->nestingLevel = 1;
  CControlNode* alternative = Node(3, 3, 1, 20);
  graph.conditions[test] = L"x > 0";
  graph.labels[alternative] = L"*SD*";
  graph.alternatives[alternative] = L"case 2";
  graph.conditions[alternative] = L"y";
  CCompControlGraphView& view = Open();
  // Asks at the left top corner, which still belongs to the node. The index follows the order in
  // which the nodes were added.
  const auto tip = [&view](int index) {
    std::string text;
    winkit::Rect rect;
    const winkit::Rect at = view.GetShapes()[static_cast<size_t>(index)]->GetRect();
    EXPECT_TRUE(view.GetToolTip({at.left, at.top}, text, rect));
    return text;
  };
  // Without any pattern a node's tip is its label.
  EXPECT_EQ(tip(1), "");
  // The view is already open and is not refreshed after this, so the tips below also show that the
  // pattern is looked up when a tip is asked for.
  CLanguagePattern pattern(project->GetLanguagePatterns(), L"C");
  pattern.AddConfigEntry(13, L"4");
  pattern.AddConfigEntry(7, L"2");
  pattern.AddConfigEntry(2, L"begin");
  pattern.AddConfigEntry(9, L"then");
  pattern.AddConfigEntry(10, L"when");
  pattern.AddConfigEntry(11, L"=>");
  pattern.AddStringEntry(12, L"if");
  pattern.AddStringEntry(20, L"case");
  EXPECT_EQ(tip(0), "begin");
  // The string entry with the node's code 12 gives "if", then come the condition and the word of
  // entry 9. The nesting level 1 puts no indentation before the tip.
  EXPECT_EQ(tip(1), "if x > 0 then");
  // An alternative is wrapped first: entry 10, its text "case 2" and entry 11, followed by the
  // node's own "case" and condition.
  EXPECT_EQ(tip(2), "when case 2 => case y");
  // A numbered label is the tip; no tip off the nodes.
  winkit::Command command(CCompControlGraphView::kCmdInstructions);
  view.RouteCommand(command);
  EXPECT_EQ(tip(1), "2");
  std::string text;
  winkit::Rect rect;
  // The point 0,0 lies in the gap before the first column and row.
  EXPECT_FALSE(view.GetToolTip({0, 0}, text, rect));
}

TEST_F(ControlGraphViews, TheLongestPseudoCodeLineIs255Characters) {
  graph.SetGrid(1, 1);
  CControlNode* node = Node(2, 1, 1, 30);
  graph.conditions[node] = std::wstring(300, L'c');
  CLanguagePattern pattern(project->GetLanguagePatterns(), L"C");
  pattern.AddStringEntry(30, L"do");
  const std::wstring line = mvviews::PseudoCodeLine(graph, *node, pattern);
  // "do " and 300 characters would make 303; the cut at 255 keeps the keyword and 252 characters
  // of the condition.
  EXPECT_EQ(line.size(), 255u - 0u - 0u);
  EXPECT_EQ(line.substr(0, 4), L"do c");
}

TEST_F(ControlGraphViews, CoverageAndDdpTogglesAreStoredAndTheStateIsSaved) {
  CCompControlGraphView& view = Open();
  for (const auto& [command, option] :
       {std::pair{CCompControlGraphView::kCmdCoverage, CCompControlGraphView::kOptionCoverage},
        std::pair{CCompControlGraphView::kCmdDDPNumbers,
                  CCompControlGraphView::kOptionDDPNumbers}}) {
    winkit::Command toggle(command);
    EXPECT_TRUE(view.RouteCommand(toggle));
    EXPECT_EQ(Settings().GetOption(option), 1);
  }
  winkit::Command mode(CCompControlGraphView::kCmdIBNumbers);
  view.RouteCommand(mode);
  const std::string saved = view.SaveState();
  // Three 32-bit numbers, low byte first: coverage 1, DDP numbers 1 and label mode 3. The length
  // 12 is given explicitly because the text would otherwise end at the first zero byte.
  EXPECT_EQ(saved, std::string("\1\0\0\0\1\0\0\0\3\0\0\0", 12));
  // The mode 7 lies outside 0 to 3; loading still succeeds, but the label mode falls back to 0.
  EXPECT_TRUE(view.LoadState(std::string("\0\0\0\0\1\0\0\0\7\0\0\0", 12)));
  EXPECT_EQ(view.m_bShowCoverage, 0);
  EXPECT_EQ(view.GetShowDDPNumbers(), 1);
  EXPECT_EQ(view.GetLabelMode(), 0);
  // Five bytes are fewer than the twelve of a saved state, so loading reports failure.
  EXPECT_FALSE(view.LoadState("short"));
}

// A 5 x 40 grid drawn whole: glyphs, arcs with heads and numbers, an uncovered arc and a detour
// within one row, against the stored dump.
TEST_F(ControlGraphViews, AFiveByFortyGraphDrawsAsStored) {
  graph.SetGrid(5, 40);
  CControlNode* top = Node(1, 1, 40, 1);
  CControlNode* test = Node(2, 3, 20, 12);
  CControlNode* left = Node(3, 1, 20, 3);
  CControlNode* bottom = Node(4, 5, 1, 13);
  Arc(top, test, 1);
  Arc(test, bottom, 2, 0);
  // Both ends lie in row 20, in columns 3 and 1, and the arc is marked as a loop back; this is the
  // detour within one row.
  CControlArc* detour = Arc(test, left, 3);
  detour->loopBack = 1;
  CCompControlGraphView& view = Open();
  view.m_bShowCoverage = 1;
  view.SetShowDDPNumbers(1);
  EXPECT_EQ(Str(view.GetDrawingRect()), "0,0,220,5720");
  const std::string drawn = Drawn(view, [&view](winkit::DC& dc) { view.OnDraw(dc); });
  const std::string path =
      std::string(MRV_SOURCE_DIR) + "/apps/viewer/views/tests/data/control_graph_5x40.dump";
  const std::string want = mrv::test::ReadFile(path);
  // On a mismatch the actual drawing is written out before the check fails, so it can be compared
  // with the stored file.
  if (drawn != want) mrv::test::WriteFile(testing::TempDir() + "control_graph_5x40.dump", drawn);
  EXPECT_EQ(drawn, want) << "actual in " << testing::TempDir() << "control_graph_5x40.dump";
}

}  // namespace
}  // namespace mvshell_test
