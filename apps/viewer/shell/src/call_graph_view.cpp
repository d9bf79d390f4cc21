/*
 * Lays out a graph of nodes and arcs in logical units, draws it and finds the node under the mouse
 * for tool tips. RefreshView derives the sizes from the builder's levels and positions, builds the
 * shapes, then applies marks, visibility and labels. Painting goes from paintEvent to OnDraw,
 * which draws the arcs first and the nodes over them, and leaves the arcs out when only node boxes
 * were invalidated. The shapes hold raw pointers to the builder's nodes, so marking and drawing
 * first call FollowBuilder, which lays out again when the builder or its generation has changed.
 */
#include "mvshell/call_graph_view.h"

#include <QHelpEvent>
#include <QPaintEvent>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "mvlayout/graph_builder.h"
#include "mvshell/app.h"
#include "mvshell/draw_tools.h"
#include "mvshell/paths.h"
#include "mvshell/state_words.h"
#include "mvviewer/components.h"
#include "mvviewer/elements.h"
#include "mvviewer/text.h"
#include "winkit/cursors.h"
#include "winkit/recording.h"

namespace mvshell {

WINKIT_IMPLEMENT_DYNAMIC(CCallGraphView, CMrvView)

namespace {

// The sizes a layout starts from, before scaling to the target.
constexpr int32_t kStartNodeHeight = 10;
constexpr int32_t kStartHorizontalGap = 10;
constexpr int32_t kStartNodeWidth = 30;
constexpr int32_t kStartVerticalGap = 60;
// The longer side of the start layout is scaled to this many logical units. The finished drawing
// is seldom exactly this size, because RefreshView then derives new gaps from the scaled node
// instead of scaling the start gaps.
constexpr double kLayoutTarget = 6000.0;

// Keeps a node visible in a very large graph. With 1000 levels the start height is 60 + 1000 * 70
// = 70060, the factor about 0.086 and the node height about 0.86, which would be cut to 0.
int32_t AtLeastOne(double v) { return std::max(TruncatedCoord(v), 1); }

std::string FaceName() { return Narrow(mvviewer::LoadViewerString(kStringTimesNewRoman)); }

// The mapping may flip an axis, so the smaller coordinate becomes the origin. The extra 1 takes in
// the far edge: left 10 and right 30 give a width of 21, covering pixels 10 to 30.
QRect ToQRect(const winkit::Rect& r) {
  const int32_t left = std::min(r.left, r.right);
  const int32_t top = std::min(r.top, r.bottom);
  return {left, top, static_cast<int>(std::abs(r.Width())) + 1,
          static_cast<int>(std::abs(r.Height())) + 1};
}

}  // namespace

// The number sits a fifth of the way from p1 to p2 on both axes. From x 100 to 600 it lands at
// 200; from 600 to 100 it lands at 100 + 4 * 500 / 5 = 500. The alignment follows the arc's
// direction on each axis. The arithmetic is 64-bit so that the differences and the factor 4 cannot
// overflow.
CArcNumberPlacement PlaceArcNumber(winkit::Point p1, winkit::Point p2) {
  const int64_t x1 = p1.x;
  const int64_t y1 = p1.y;
  const int64_t x2 = p2.x;
  const int64_t y2 = p2.y;
  CArcNumberPlacement out;
  out.at.x = LogicalCoord(x1 > x2 ? x2 + 4 * (x1 - x2) / 5 : x1 + (x2 - x1) / 5);
  out.at.y = LogicalCoord(y1 > y2 ? y2 + 4 * (y1 - y2) / 5 : y1 + (y2 - y1) / 5);
  out.align = (x1 > x2 ? winkit::kTaRight : winkit::kTaLeft) |
              (y1 > y2 ? winkit::kTaTop : winkit::kTaBaseline);
  return out;
}

// Only the first slash counts: in names mode "a/b/c" becomes "b/c". A name without a slash is
// shown whole, as it is in long names mode.
std::string GraphNodeLabel(const std::string& name, int number, int mode) {
  if (mode == kLabelNodeNumbers) return std::to_string(number);
  if (mode == kLabelNames) {
    const std::size_t slash = name.find('/');
    if (slash != std::string::npos) return name.substr(slash + 1);
  }
  return name;
}

CCallGraphView::CCallGraphView() {
  m_bPrintProportional = 0;
  m_bZoomEnabled = 1;
  InstallHandlers();
}

CCallGraphView::~CCallGraphView() = default;

// ---- options

const CGraphViewOptions& CCallGraphView::Options() const {
  // Depends on m_bFunctionWorkspace, which RefreshContents sets from the document's kind, so the
  // flag must be up to date before this is asked.
  return m_bFunctionWorkspace ? kFunctionGraphOptions : kClassGraphOptions;
}

void CCallGraphView::SetOption(uint32_t id, int32_t value) const {
  if (CViewerApp* app = ViewerAppOf(*this)) app->GetDisplaySettings().SetOption(id, value);
}

void CCallGraphView::RefreshContents() {
  const CMrvDocument* document = GetDocument();
  if (!document) return;
  // Must come before Options(), which picks the option ids by this flag.
  m_bFunctionWorkspace = document->GetKind() == kDocumentKindFunction ? 1 : 0;
  const CViewerApp* app = ViewerAppOf(*this);
  if (!app) return;
  const CDisplaySettings& settings = app->GetDisplaySettings();
  const CGraphViewOptions& options = Options();
  // An option not set (negative) takes its default.
  const auto flag = [&settings](uint32_t id, int unset) {
    // An option id of 0 reads as off, whatever default the caller passes.
    if (id == 0) return 0;
    const int32_t value = settings.GetOption(id);
    return value < 0 ? unset : (value != 0 ? 1 : 0);
  };
  m_bFullGraph = flag(options.fullGraph, 1);
  m_bShowCoverage = flag(options.coverage, 0);
  m_bShowNumbers = flag(options.numbers, 0);
  // The result is the index in this list: 1 is names and 2 is node numbers. Index 0 and the case
  // of no set option both end in long names, so the order here must match the cases.
  switch (settings.FindSetOption({options.longNames, options.names, options.nodeNumbers})) {
    case 1: m_nLabelMode = kLabelNames; break;
    case 2: m_nLabelMode = kLabelNodeNumbers; break;
    default: m_nLabelMode = kLabelLongNames; break;
  }
}

// The user's way to change the labels: it stores the choice and repaints, which SetLabelMode
// leaves out. Writing all three options keeps exactly one of them at 1, so that RefreshContents
// reads back a single mode.
void CCallGraphView::ChooseLabelMode(int mode, const CGraphViewOptions& options) {
  if (m_nLabelMode == mode) return;
  m_nLabelMode = mode;
  SetOption(options.longNames, mode == kLabelLongNames ? 1 : 0);
  SetOption(options.names, mode == kLabelNames ? 1 : 0);
  SetOption(options.nodeNumbers, mode == kLabelNodeNumbers ? 1 : 0);
  UpdateLabels();
  Invalidate(nullptr, true);
}

// Registers the commands of both graph kinds whatever document is open, so it can run from the
// constructor, before the kind is known. Each handler captures the option set it belongs to by
// pointer and does not ask Options().
void CCallGraphView::InstallHandlers() {
  for (const CGraphViewOptions* options : {&kFunctionGraphOptions, &kClassGraphOptions}) {
    const bool function = options == &kFunctionGraphOptions;
    const uint32_t externals = function ? kCmdGraphExternals : kCmdGraphExternalsClass;
    OnCommand(externals, [this, options](winkit::Command&) {
      m_bFullGraph = m_bFullGraph ? 0 : 1;
      SetOption(options->fullGraph, m_bFullGraph);
      ApplyExternalVisibility();
      Invalidate(nullptr, true);
    });
    CommandTarget::OnUpdate(externals, [this](winkit::CmdUI& ui) {
      ui.Enable(true);
      ui.SetCheck(m_bFullGraph ? 1 : 0);
    });
    const struct {
      uint32_t id;
      int mode;
    } labels[] = {
        {function ? kCmdGraphLongNames : kCmdGraphLongNamesClass, kLabelLongNames},
        {function ? kCmdGraphNames : kCmdGraphNamesClass, kLabelNames},
        {function ? kCmdGraphNodeNumbers : kCmdGraphNodeNumbersClass, kLabelNodeNumbers},
    };
    for (const auto& label : labels) {
      // Copied to a local because the handlers outlive the labels array, which ends with this pass
      // of the outer loop.
      const int mode = label.mode;
      OnCommand(label.id,
                [this, options, mode](winkit::Command&) { ChooseLabelMode(mode, *options); });
      CommandTarget::OnUpdate(label.id, [this, mode](winkit::CmdUI& ui) {
        ui.Enable(true);
        ui.SetRadio(m_nLabelMode == mode);
      });
    }
    const uint32_t numbers = function ? kCmdGraphNumbers : kCmdGraphNumbersClass;
    OnCommand(numbers, [this, options](winkit::Command&) {
      m_bShowNumbers = m_bShowNumbers ? 0 : 1;
      SetOption(options->numbers, m_bShowNumbers);
      Invalidate(nullptr, true);
    });
    CommandTarget::OnUpdate(numbers, [this](winkit::CmdUI& ui) {
      ui.Enable(true);
      ui.SetCheck(m_bShowNumbers ? 1 : 0);
    });
  }
  // Registered once, outside the loop, and always stored under the function graph's option id.
  OnCommand(kCmdGraphCoverage, [this](winkit::Command&) {
    m_bShowCoverage = m_bShowCoverage ? 0 : 1;
    Invalidate(nullptr, true);
    SetOption(kFunctionGraphOptions.coverage, m_bShowCoverage);
  });
  CommandTarget::OnUpdate(kCmdGraphCoverage, [this](winkit::CmdUI& ui) {
    ui.Enable(true);
    ui.SetCheck(m_bShowCoverage ? 1 : 0);
  });
  OnCommand(kCmdGraphFitScreen, [this](winkit::Command&) { ZoomToFit(); });
  CommandTarget::OnUpdate(kCmdGraphFitScreen, [](winkit::CmdUI& ui) { ui.Enable(true); });
  // The test workspaces changed: the arcs' coverage colours with them.
  OnCommand(kNotifyTestWorkspaces, [this](winkit::Command&) {
    if (m_bShowCoverage) Invalidate(nullptr, true);
  });
}

// Changes the flag and the shapes only. Nothing is written to the settings and no repaint is asked
// for, so that is left to the caller.
void CCallGraphView::SetFullGraph(bool on) {
  const int value = on ? 1 : 0;
  if (value == m_bFullGraph) return;
  m_bFullGraph = value;
  ApplyExternalVisibility();
}

void CCallGraphView::SetLabelMode(int mode) {
  if (mode == m_nLabelMode) return;
  m_nLabelMode = mode;
  UpdateLabels();
}

// ---- stored state

std::string CCallGraphView::SaveState() const {
  // The order of the words is the stored format: LoadState reads them back by index, so both must
  // change together.
  return PackStateWords({m_bFullGraph, m_bShowNumbers, m_bShowCoverage, m_nLabelMode});
}

bool CCallGraphView::LoadState(const std::string& state) {
  const std::optional<std::vector<int32_t>> words = UnpackStateWords(state, 4);
  // State that does not unpack into four words leaves all flags untouched.
  if (!words) return false;
  m_bFullGraph = (*words)[0];
  m_bShowNumbers = (*words)[1];
  m_bShowCoverage = (*words)[2];
  const int32_t mode = (*words)[3];
  // A mode outside the known range falls back to long names. The values are only stored here;
  // existing shapes follow when UpdateLabels and ApplyExternalVisibility next run.
  m_nLabelMode = mode >= kLabelNames && mode <= kLabelNodeNumbers ? mode : kLabelLongNames;
  return true;
}

// ---- geometry

winkit::Rect CCallGraphView::GetDrawingRect() const {
  return {0, 0, m_nDrawingWidth, m_nDrawingHeight};
}

int32_t CCallGraphView::GetTotalWidth() const {
  const CGraphBuilder* builder = GetGraphBuilder();
  // Without a builder one column is assumed, so the size never collapses to nothing. The sum
  // starts with one gap and adds a node and a gap per column: 4 columns of 30 with gaps of 10 make
  // 10 + 4 * 40 = 170.
  const int64_t n = int64_t{builder ? builder->GetMaxPosition(0) : 1} + m_nReservedColumns;
  return LogicalCoord(m_nHorizontalGap + n * (int64_t{m_nNodeWidth} + m_nHorizontalGap));
}

int32_t CCallGraphView::GetTotalHeight() const {
  const CGraphBuilder* builder = GetGraphBuilder();
  int64_t levels = builder ? builder->GetMaxLevel() : 1;
  // A graph that has only unplaced nodes still needs one row, since BuildShapes puts level 0 nodes
  // in the row of level 1.
  if (levels == 0 && builder && builder->GetUnplacedCount() > 0) levels = 1;
  return LogicalCoord(m_nVerticalGap + levels * (int64_t{m_nNodeHeight} + m_nVerticalGap));
}

// Levels count from 1. With a gap of 444 and a node height of 222, level 1 starts at 444 and level
// 2 at 444 + 666 = 1110.
int32_t CCallGraphView::GetLevelY(int level) const {
  return LogicalCoord(m_nVerticalGap +
                      (int64_t{m_nVerticalGap} + m_nNodeHeight) * (int64_t{level} - 1));
}

// Spreads the nodes of a level evenly over the drawing's width, with equal gaps before, between
// and after them; positions count from 1. In a width of 3774 two nodes of 666 leave gaps of (3774
// - 1332) / 3 = 814, so they start at 814 and 2294. Needs m_nDrawingWidth, which RefreshView sets
// before it builds shapes.
int32_t CCallGraphView::GetNodeX(int position, int level) const {
  const CGraphBuilder* builder = GetGraphBuilder();
  const int64_t c = int64_t{builder ? builder->GetMaxPosition(level) : 0} + m_nReservedColumns;
  // A level without nodes has no gaps to spread.
  const int64_t g = c + 1 > 0 ? (m_nDrawingWidth - c * m_nNodeWidth) / (c + 1) : 0;
  return LogicalCoord(position * g + int64_t{m_nNodeWidth} * (int64_t{position} - 1));
}

// ---- layout

void CCallGraphView::RefreshView() {
  const winkit::WaitCursor wait;
  CMrvView::RefreshView();
  m_nReservedColumns = 0;
  m_nNodeHeight = kStartNodeHeight;
  m_nHorizontalGap = kStartHorizontalGap;
  m_nNodeWidth = kStartNodeWidth;
  m_nVerticalGap = kStartVerticalGap;
  const int32_t w0 = GetTotalWidth();
  const int32_t h0 = GetTotalHeight();
  // The start sizes serve only to find this factor. For 4 columns and 3 levels they give 170 by
  // 270, so the factor is 6000 / 270, about 22.2, and a node becomes about 666 by 222. The gaps
  // are then 222 and 444, and the drawing measures 3774 by 2442. The inner max guards the
  // division.
  const double f = kLayoutTarget / std::max(std::max(w0, h0), 1);
  m_nNodeWidth = AtLeastOne(f * kStartNodeWidth);
  m_nNodeHeight = AtLeastOne(f * kStartNodeHeight);
  m_nHorizontalGap = m_nNodeWidth / 3;
  m_nVerticalGap = 2 * m_nNodeHeight;
  m_nDrawingWidth = GetTotalWidth();
  m_nDrawingHeight = GetTotalHeight();
  // Has to run before the two mark calls. They start with FollowBuilder, which would come back
  // into RefreshView if BuildShapes had not yet recorded the current builder and generation.
  BuildShapes();
  const CMrvDocument* document = GetDocument();
  MarkCurrent(document ? document->GetCurrentElement() : nullptr);
  MarkSelection();
  ApplyExternalVisibility();
  // Replaces the full names that BuildShapes put in and finds the longest label, which OnDraw
  // needs to choose the font.
  UpdateLabels();
  // The mark calls may have cleared m_bFullRepaint; this flag makes the next drawing include the
  // arcs all the same.
  m_bRelaidOut = 1;
  ZoomToFit();
}

void CCallGraphView::OnInitialUpdate() {
  CMrvView::OnInitialUpdate();
  RefreshView();
}

void CCallGraphView::DeleteShapes() { m_shapes.clear(); }

void CCallGraphView::BuildShapes() {
  DeleteShapes();
  const CGraphBuilder* builder = GetGraphBuilder();
  // Recorded even when there is no builder, so that FollowBuilder finds a match and does not lay
  // out an empty view again at each paint.
  m_pLaidOutBuilder = builder;
  m_nLaidOutGeneration = builder ? builder->GetGeneration() : 0;
  if (!builder) return;
  const CMrvDocument* document = GetDocument();
  const CDomainElement* current = document ? document->GetCurrentElement() : nullptr;
  const std::unique_ptr<CIterator<CCallNode*>> nodes(builder->NewViewNodeIterator());
  while (nodes && nodes->HasNext()) {
    CCallNode* node = nodes->Next();
    // Level 0 together with position 0 marks a node the layout has not placed.
    if (!m_bShowUnplaced && node->GetLevel() == 0 && node->GetPosition() == 0) continue;
    auto shape = std::make_unique<CCallNodeShape>();
    const CDomainElement* element = node->GetElement();
    shape->SetLabel(element ? Narrow(element->GetName()) : std::string());
    shape->SetNode(node);
    shape->SetCurrent(element && element == current);
    const int32_t left = GetNodeX(node->GetPosition(), node->GetLevel());
    const int32_t top = GetLevelY(node->GetLevel() == 0 ? 1 : node->GetLevel());
    shape->SetRect(left, top, LogicalCoord(int64_t{left} + m_nNodeWidth),
                   LogicalCoord(int64_t{top} + m_nNodeHeight));
    m_shapes.push_back(std::move(shape));
  }
}

void CCallGraphView::FollowBuilder() {
  const CGraphBuilder* builder = GetGraphBuilder();
  const uint64_t generation = builder ? builder->GetGeneration() : 0;
  // The address alone is not enough: a new builder may be allocated where the old one was, or the
  // same one may have been rebuilt. The generation tells these apart.
  if (builder == m_pLaidOutBuilder && generation == m_nLaidOutGeneration) return;
  // The shapes point at nodes of a builder that is gone.
  RefreshView();
}

const CDomainElement* CCallGraphView::GetShapeElement(const CCallNodeShape& shape) const {
  const CCallNode* node = shape.GetNode();
  return node ? node->GetElement() : nullptr;
}

bool CCallGraphView::IsExternalNode(const CCallNode* node) const {
  const CDomainElement* element = node ? node->GetElement() : nullptr;
  const CComponent* component = element ? element->GetComponent() : nullptr;
  return component && component->IsExternal();
}

CCallNodeShape* CCallGraphView::FindShape(const CDomainElement* element) const {
  for (const auto& shape : m_shapes)
    if (GetShapeElement(*shape) == element) return shape.get();
  return nullptr;
}

// Also finds the label with the most characters, counted in characters rather than bytes. Hidden
// shapes count too, so showing or hiding externals does not change the font size. On a tie the
// first label stays.
void CCallGraphView::UpdateLabels() {
  m_longestLabel.clear();
  std::size_t longest = 0;
  for (const auto& shape : m_shapes) {
    const CDomainElement* element = GetShapeElement(*shape);
    if (!element) continue;
    std::string text =
        GraphNodeLabel(Narrow(element->GetName()), element->GetNumber(), m_nLabelMode);
    const std::size_t length = winkit::Utf8Length(text);
    if (length > longest) {
      longest = length;
      // Copied before the text is moved into the shape below.
      m_longestLabel = text;
    }
    shape->SetLabel(std::move(text));
  }
}

void CCallGraphView::ApplyExternalVisibility() {
  for (const auto& shape : m_shapes) {
    const CDomainElement* element = GetShapeElement(*shape);
    const CComponent* component = element ? element->GetComponent() : nullptr;
    if (!component) continue;
    // Turning the full graph on shows each shape that has a component; turning it off hides only
    // the external ones. Shapes without a component keep the state they have.
    if (m_bFullGraph)
      shape->Show();
    else if (component->IsExternal())
      shape->Hide();
  }
}

// ---- marks

std::unique_ptr<winkit::DC> CCallGraphView::NewClientDC() const {
  // Nothing is drawn on this context: it carries the view's current mapping so that points and
  // boxes can be converted outside a paint. The size is kept at 1 or more because a window not yet
  // laid out may have none.
  static const winkit::FixedFontMetrics kMappingOnly;
  winkit::DeviceInfo info;
  info.horzRes = std::max(width(), 1);
  info.vertRes = std::max(height(), 1);
  auto dc = std::make_unique<winkit::RecordingDC>(info, kMappingOnly);
  // OnPrepareDC is not const, while hit testing is, hence the cast.
  const_cast<CCallGraphView*>(this)->OnPrepareDC(*dc, nullptr);
  return dc;
}

winkit::Point CCallGraphView::ClientToLogical(winkit::Point client) const {
  return NewClientDC()->DPtoLP(client);
}

void CCallGraphView::Invalidate(const winkit::Rect* device, bool erase) {
  (void)erase;  // the window's background is painted under every repaint
  // A whole invalidation is deliberately not added to m_boxesInvalidated. The paint region then
  // reaches beyond the known boxes, and paintEvent turns the arcs back on.
  if (!device) {
    update();
    return;
  }
  const QRect box = ToQRect(*device);
  m_boxesInvalidated += box;
  update(box);
}

void CCallGraphView::MarkCurrent(const CDomainElement* element) {
  FollowBuilder();
  const std::unique_ptr<winkit::DC> dc = NewClientDC();
  for (const auto& shape : m_shapes) {
    const bool current = element && GetShapeElement(*shape) == element;
    // Shapes whose mark does not change are skipped, so moving the mark repaints two boxes at most
    // when each element has one shape.
    if (current == shape->IsCurrent()) continue;
    shape->SetCurrent(current);
    const winkit::Rect device = dc->LPtoDP(shape->GetRect());
    Invalidate(&device, false);
    // Only a box changes, so the arcs need not be drawn again. paintEvent overrules this if the
    // region to paint turns out to be larger.
    m_bFullRepaint = 0;
  }
}

void CCallGraphView::MarkSelection() {
  FollowBuilder();
  const CMrvDocument* document = GetDocument();
  const std::vector<CDomainElement*>* selection = document ? document->GetElementList() : nullptr;
  const std::unique_ptr<winkit::DC> dc = NewClientDC();
  for (const auto& shape : m_shapes) {
    const CDomainElement* element = GetShapeElement(*shape);
    // Without a selection list nothing counts as selected, and marks still standing are removed.
    const bool selected =
        selection && element &&
        std::find(selection->begin(), selection->end(), element) != selection->end();
    if (selected == shape->IsSelected()) continue;
    if (selected)
      shape->Select();
    else
      shape->Deselect();
    const winkit::Rect device = dc->LPtoDP(shape->GetRect());
    Invalidate(&device, false);
    m_bFullRepaint = 0;
  }
}

// ---- drawing

void CCallGraphView::paintEvent(QPaintEvent* event) {
  // Only what lies outside the node boxes invalidated since the last paint needs the arcs; a
  // paint reaching beyond them (an uncovered window, a whole invalidation) draws them.
  if (!event->region().subtracted(m_boxesInvalidated).isEmpty()) m_bFullRepaint = 1;
  // Cleared before the base class paints: OnDraw can lay out again through FollowBuilder, and
  // boxes invalidated then belong to the next paint.
  m_boxesInvalidated = QRegion();
  CMrvView::paintEvent(event);
}

void CCallGraphView::OnDraw(winkit::DC& dc) {
  const winkit::WaitCursor wait;
  // Must come first: it may replace the shapes and m_longestLabel, which the font below is
  // measured with.
  FollowBuilder();
  const winkit::Font previous = SelectFontAndMeasure(dc, m_longestLabel, m_nNodeWidth,
                                                     m_nNodeHeight, FaceName(), kNodeFontMinimum);
  if (m_bRelaidOut || m_bFullRepaint) DrawArcs(dc);
  m_bRelaidOut = 0;
  // Back to the default, so a drawing that no mark call prepared includes the arcs.
  m_bFullRepaint = 1;
  // After the arcs, so that the boxes cover lines running behind them.
  DrawNodes(dc);
  dc.SelectFont(previous);
}

void CCallGraphView::DrawNodes(winkit::DC& dc) {
  for (const auto& shape : m_shapes) shape->Draw(dc);
}

void CCallGraphView::DrawArcs(winkit::DC& dc) {
  const winkit::WaitCursor wait;
  const CGraphBuilder* builder = GetGraphBuilder();
  if (!builder) return;
  // Half a node high, but never below the smallest readable number.
  const int32_t minimum = std::abs(dc.HimetricToLP({0, kNumberFontMinimum}).cy);
  const int32_t height = std::max(m_nNodeHeight / 2, minimum);
  const winkit::Font previous =
      SelectFontAndMeasure(dc, "9", m_nNodeWidth, height, FaceName(), kNumberFontMinimum);
  const std::unique_ptr<CIterator<CGraphArc*>> arcs(builder->NewViewArcIterator());
  while (arcs && arcs->HasNext()) DrawArc(dc, *arcs->Next());
  // OnDraw has selected the label font, and DrawNodes still needs it.
  dc.SelectFont(previous);
}

// Draws one arc as a straight line or as three segments, depending on the levels it joins. In the
// reduced graph an arc with an external node at either end is left out, matching the shapes that
// ApplyExternalVisibility hides.
void CCallGraphView::DrawArc(winkit::DC& dc, const CGraphArc& arc) {
  const CCallNode* a = arc.GetSource();
  const CCallNode* b = arc.GetTarget();
  if (!a || !b) return;
  if (!m_bFullGraph && (IsExternalNode(a) || IsExternalNode(b))) return;

  dc.SetBkMode(winkit::kTransparent);
  const CViewerApp* app = ViewerAppOf(*this);
  const auto tools = [&dc, app](uint32_t id) {
    return CDrawTools(dc, app ? app->GetDisplaySettings().GetDrawAttribute(id)
                              : CDisplaySettings::EmptyAttribute());
  };
  // In black and white the direct, indirect, recursive and covered arcs share one attribute; only
  // uncovered arcs look different.
  const bool bw = m_bBlackAndWhite != 0;
  const CDrawTools direct = tools(bw ? kAttributeCoveredArcsBlack : kAttributeDirectArcs);
  const CDrawTools indirect = tools(bw ? kAttributeCoveredArcsBlack : kAttributeIndirectArcs);
  const CDrawTools recursive = tools(bw ? kAttributeCoveredArcsBlack : kAttributeRecursiveArcs);
  const CDrawTools covered = tools(bw ? kAttributeCoveredArcsBlack : kAttributeCoveredArcs);
  const CDrawTools notCovered =
      tools(bw ? kAttributeNotCoveredArcsBlack : kAttributeNotCoveredArcs);
  // Selecting the direct tools returns the ones in use before, which the last line of this method
  // restores. Direct is also what stays selected when no case below applies.
  const CDrawTools previous = direct.Select();

  const auto* call = dynamic_cast<const CCallGraphArc*>(&arc);
  const bool function = m_bFunctionWorkspace != 0;
  // Coverage takes precedence over the arc's direction. Outside a function workspace each arc is
  // drawn as covered.
  if (m_bShowCoverage) {
    if (!function || (call && call->IsCovered()))
      covered.Select();
    else
      notCovered.Select();
  } else if (arc.IsLongDown()) {
    indirect.Select();
  } else if (function && call && call->IsUpward()) {
    recursive.Select();
  }

  const int la = a->GetLevel();
  const int lb = b->GetLevel();
  const int64_t w = m_nNodeWidth;
  const int64_t h = m_nNodeHeight;
  const int64_t xa = GetNodeX(a->GetPosition(), la);
  const int64_t ya = GetLevelY(la);
  const int64_t xb = GetNodeX(b->GetPosition(), lb);
  const int64_t yb = GetLevelY(lb);
  // Odd source levels bend to the right and even ones to the left, which separates arcs that run
  // in the same column.
  const int64_t s = la % 2 == 1 ? 1 : -1;

  const winkit::Point start{LogicalCoord(xa + w / 2), LogicalCoord(ya + h)};
  const winkit::Point end{LogicalCoord(xb + w / 2), LogicalCoord(yb)};
  // These hold the ends of the segment that carries the number: the whole line, unless middle()
  // replaces them with the middle segment's ends.
  winkit::Point p1 = start;
  winkit::Point p2 = end;
  dc.MoveTo(start);
  const auto middle = [&](int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    p1 = {LogicalCoord(x1), LogicalCoord(y1)};
    p2 = {LogicalCoord(x2), LogicalCoord(y2)};
    dc.LineTo(p1);
    dc.LineTo(p2);
  };
  // The bends lie a third of a node height below the source and above the target, so the line
  // leaves and enters a box at an angle within the gap.
  const int64_t y1 = ya + h + h / 3;
  const int64_t y2 = yb - h / 3;
  if (lb <= la) {
    // The offset shrinks as more levels are climbed, which keeps such arcs apart. With a gap of
    // 222 it is 222 / 3 = 74 within one level and 222 / 5 = 44 over two. The 3 keeps the divisor
    // positive when both ends share a level.
    const int64_t d = m_nHorizontalGap / (int64_t{la} - lb + 3);
    if (xa < xb)
      middle(xa + w + d, y1, xb + w - d, y2);
    else if (xa > xb)
      middle(xa + w - d, y1, xb + w + d, y2);
    else
      middle(xa + w + s * d, y1, xb + w + s * d, y2);
  } else if (int64_t k = int64_t{lb} - la; k > 1) {
    const CGraphBuilder* builder = GetGraphBuilder();
    // Levels with equally many nodes place the same position at the same x, so a straight line
    // would cross the boxes of that column in between. The arc then runs through the gap beside
    // the column.
    const bool sameCounts = builder && builder->GetMaxPosition(la) == builder->GetMaxPosition(lb);
    if (a->GetPosition() == b->GetPosition() && sameCounts) {
      const int64_t e = s == 1 ? w : 0;
      // From level 1 to 3 with a node of 666 and a gap of 222, d is 111 and the line runs at xa +
      // 777. From level 2 to 4 it runs at xa - 111.
      const int64_t d = m_nHorizontalGap / k;
      middle(xa + e + s * d, y1, xb + e + s * d, y2);
    } else {
      // The bends shift from the node's centre towards the other end, less for longer arcs: a node
      // of 666 gives 166 over two levels and 111 over three.
      const int64_t q = w / (2 * k);
      const int64_t m = w / 2;
      if (xa < xb)
        middle(xa + m + q, y1, xb + m - q, y2);
      else if (xa > xb)
        middle(xa + m - q, y1, xb + m + q, y2);
      else
        middle(xa + m + s * q, y1, xb + m + s * q, y2);
    }
  }
  dc.LineTo(end);

  if (m_bShowNumbers) {
    const CArcNumberPlacement place = PlaceArcNumber(p1, p2);
    dc.SetTextAlign(place.align);
    // The number takes the colour of the arc's own pen, so this has to happen before the previous
    // tools are selected again.
    dc.SetTextColor(dc.State().pen.color);
    const CElementLink* link = arc.GetLink();
    dc.TextOut(place.at, link ? std::to_string(link->GetNumber()) : std::string("??"));
  }
  previous.Select();
}

// ---- tool tips

CCallNodeShape* CCallGraphView::HitShape(winkit::Point logical) const {
  for (const auto& shape : m_shapes)
    if (!shape->IsHidden() && shape->HitTest(logical.x, logical.y)) return shape.get();
  return nullptr;
}

// Returns 1 on a node and -1 elsewhere. The shape is tested in logical units, but the rectangle
// handed back is in device units, as the tool tip needs it. info may be null when only the answer
// matters.
int CCallGraphView::OnToolHitTest(winkit::Point client, CToolInfo* info) const {
  const std::unique_ptr<winkit::DC> dc = NewClientDC();
  const CCallNodeShape* shape = HitShape(dc->DPtoLP(client));
  if (!shape) return -1;
  if (info) {
    info->rect = dc->LPtoDP(shape->GetRect());
    info->window = this;
    info->flags = 0;
    info->text = shape->GetLabel();
  }
  return 1;
}

bool CCallGraphView::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return CMrvView::event(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  CToolInfo info;
  // The rectangle ties the tip to the node's box: Qt hides it once the mouse leaves that area. Off
  // the nodes a tip still showing is taken down.
  if (OnToolHitTest({help->pos().x(), help->pos().y()}, &info) == 1)
    QToolTip::showText(help->globalPos(), QString::fromStdString(info.text), this,
                       ToQRect(info.rect));
  else
    QToolTip::hideText();
  return true;
}

}  // namespace mvshell
