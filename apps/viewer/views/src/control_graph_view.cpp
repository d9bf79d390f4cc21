/*
 * Draws a function's control graph, lets the user select nodes and shows their pseudo code as tool
 * tips. RefreshView computes a layout that fits a fixed drawing side, then builds a shape for each
 * visible node, labels it and highlights the current block. OnDraw paints arcs and then these
 * shapes, using the same column and row functions as the layout. Clicks and tips turn device
 * points into logical ones through ScreenDC before they search the shapes. Label mode and the two
 * display flags are shared by menu commands, display settings and the saved state.
 */
#include "mvviews/control_graph_view.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "mvshell/app.h"
#include "mvshell/draw_tools.h"
#include "mvshell/environment.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvshell/view_state.h"
#include "mvviewer/control_graph.h"
#include "mvviewer/project.h"
#include "mvviewer/pseudo_code.h"
#include "mvviews/control_graph_document.h"
#include "mvviews/intstruct_document.h"
#include "winkit/cursors.h"
#include "winkit/recording.h"

namespace mvviews {

WINKIT_IMPLEMENT_DYNCREATE(CCompControlGraphView, mvshell::CMrvView)

namespace {

using mvshell::Narrow;

constexpr int kBaseSize = 16;
// Six times the node size, the same proportion that RefreshView uses after scaling.
constexpr int kBaseRowGap = 96;
constexpr int kDrawingSide = 6000;
// HIMETRIC units are hundredths of a millimetre, so this is 2.5 mm.
constexpr int32_t kArcFontHimetric = 250;
// Half of pi as a float. DrawArrowAndLabel compares it for equality with an atan2 result, so it
// must keep float type and precision.
constexpr float kQuarterTurn = 1.5707964F;
constexpr const char* kDefaultFace = "Times New Roman";

// Text that does not start with a number, or whose number is out of range for an int, makes stoi
// throw and counts as 0. Trailing characters are ignored: "12x" gives 12.
int IntegerOf(const std::wstring& text) {
  try {
    return std::stoi(text);
  } catch (...) {
    return 0;
  }
}

bool IsAlternativeText(const std::wstring& text) {
  // Comparing from position 0 is valid for short or empty text too, which then simply differs.
  return text.compare(0, 4, L"*CD*") == 0 || text.compare(0, 4, L"*SD*") == 0;
}

// Left-aligned in width characters ("%-Ws").
std::wstring Padded(std::wstring text, int width) {
  // Longer text is returned whole; a caller that needs an exact width must cut it first.
  if (width > 0 && text.size() < static_cast<size_t>(width))
    text.append(static_cast<size_t>(width) - text.size(), L' ');
  return text;
}

// Appends what still fits in a line of the longest length.
void AppendCut(std::wstring& line, const std::wstring& piece) {
  // Margin and indentation are added without a limit, so the line may already be too long here.
  // Without this test the unsigned subtraction below would wrap around.
  if (line.size() >= CCompControlGraphView::kMaxLine) return;
  line += piece.substr(0, CCompControlGraphView::kMaxLine - line.size());
}

std::wstring LeftTrimmed(const std::wstring& text) {
  const size_t start = text.find_first_not_of(L' ');
  return start == std::wstring::npos ? std::wstring() : text.substr(start);
}

// Columns and levels count from 1, so a node with a smaller value has no place in the drawing.
bool IsPlaced(const CControlNode* node) { return node && node->column >= 1 && node->level >= 1; }

}  // namespace

// Builds a node's text from the label margin, the indentation and the pattern's wording for its
// code. A node with alternative text also gets a prefix line; for the others prefix stays empty,
// which PseudoCodeLine uses to tell them apart.
CPseudoCodeLines PseudoCodeLines(CControlGraph& graph, const CControlNode& node,
                                 const CLanguagePattern& pattern) {
  const int width = IntegerOf(pattern.GetConfigText(13));
  const std::wstring text = graph.GetLabelText(&node);
  const bool special = IsAlternativeText(text);
  // The label fills a margin of fixed width: with width 5, "L1" is padded to "L1   " and "LABEL12"
  // is cut to "LABEL". Width 0 leaves the label as it is. Alternative text is replaced by blanks,
  // as it is a marker and not a label.
  std::wstring line =
      special ? Padded(L" ", width)
              : Padded(width > 0 ? text.substr(0, static_cast<size_t>(width)) : text, width);
  // A negative value would become a huge count when converted to size_t, so it is raised to 0.
  const std::wstring unit(static_cast<size_t>(std::max(IntegerOf(pattern.GetConfigText(7)), 0)),
                          L' ');
  // Nodes sit one unit deeper than their nesting level, except for node 1 and code 7. With level 2
  // and a unit of 4 blanks, an ordinary node is indented by 12 and node 1 by 8.
  const int level = node.nestingLevel + ((node.number == 1 || node.code == 7) ? 0 : 1);
  for (int i = 0; i < level; ++i) line += unit;

  CPseudoCodeLines lines;
  std::wstring& prefix = lines.prefix;
  if (special) {
    // The prefix starts from the same margin and indentation as the line itself, so it has to be
    // copied before the wording is added.
    prefix = line;
    AppendCut(prefix, pattern.GetConfigText(10));
    AppendCut(prefix, L" ");
    AppendCut(prefix, graph.GetConditionText(&node, 1));
    if (prefix.size() < CCompControlGraphView::kMaxLine) {
      AppendCut(prefix, L" ");
      AppendCut(prefix, pattern.GetConfigText(11));
    }
  }
  const std::wstring config = pattern.GetStringText(node.code);
  const std::wstring condition = graph.GetConditionText(&node, 0);
  switch (node.code) {
    case 1:
    case 61:
    case 66:
      // Node 1 takes its wording from a configuration text of its own, without an operand.
      if (node.number == 1) {
        AppendCut(line, pattern.GetConfigText(2));
      } else {
        AppendCut(line, graph.GetOperandText(&node));
        AppendCut(line, L" ");
        // Codes 1 and 61 share the text of code 1, while 66 has its own.
        AppendCut(line, pattern.GetStringText(node.code == 66 ? 66 : 1));
      }
      break;
    case 12:
    case 14:
    case 62:
    case 64: {
      // For codes 62 and 64 a condition without "defined" is joined directly to the wording, with
      // no closing text. With wording "X" and condition "Y" this gives "XY", otherwise "X Y "
      // followed by configuration text 9.
      const bool plain =
          (node.code == 62 || node.code == 64) && condition.find(L"defined") == std::wstring::npos;
      AppendCut(line, config);
      if (!plain) AppendCut(line, L" ");
      AppendCut(line, condition);
      if (!plain) {
        AppendCut(line, L" ");
        AppendCut(line, pattern.GetConfigText(9));
      }
      break;
    }
    case 17:
    case 21:
    case 25:
    case 36:
    case 41:
    case 45:
      AppendCut(line, config);
      AppendCut(line, L" ");
      AppendCut(line, condition);
      AppendCut(line, L" ");
      AppendCut(line, pattern.GetConfigText(12));
      break;
    case 20:
      AppendCut(line, config);
      AppendCut(line, L" ");
      AppendCut(line, condition);
      break;
    // The separating blanks are added even if condition and operand are empty, so the wording "X"
    // alone becomes "X  ".
    default: {
      AppendCut(line, config);
      AppendCut(line, L" ");
      AppendCut(line, condition);
      AppendCut(line, L" ");
      AppendCut(line, graph.GetOperandText(&node));
      break;
    }
  }
  lines.line = std::move(line);
  return lines;
}

// Joins prefix and line for display on a single line. Both parts lose their leading blanks, since
// margin and indentation have no use there.
std::wstring PseudoCodeLine(CControlGraph& graph, const CControlNode& node,
                            const CLanguagePattern& pattern) {
  const CPseudoCodeLines lines = PseudoCodeLines(graph, node, pattern);
  if (lines.prefix.empty()) return LeftTrimmed(lines.line);
  return LeftTrimmed(lines.prefix + L" ") + LeftTrimmed(lines.line);
}

CCompControlGraphView::CCompControlGraphView() : mvshell::CViewContext(kViewNameId) {
  RefreshContents();
  // The position in this array is the label mode. RefreshContents and SetLabelModeCommand list
  // their options in the same order, and NodeLabelText interprets the numbers, so the four must
  // change together.
  const uint32_t modes[] = {kCmdGraphicNodes, kCmdSourceLines, kCmdInstructions, kCmdIBNumbers};
  for (int mode = 0; mode < 4; ++mode) {
    OnCommand(modes[mode], [this, mode](winkit::Command&) { SetLabelModeCommand(mode); });
    // A range with equal ends covers this one command. The radio mark is computed from the current
    // mode, so it needs no separate state.
    OnUpdateRange(modes[mode], modes[mode],
                  [this, mode](winkit::CmdUI& ui) { ui.SetRadio(m_nLabelMode == mode); });
  }
  OnCommand(kCmdCoverage,
            [this](winkit::Command&) { ToggleOption(m_bShowCoverage, kOptionCoverage); });
  OnUpdateRange(kCmdCoverage, kCmdCoverage,
                [this](winkit::CmdUI& ui) { ui.SetCheck(m_bShowCoverage ? 1 : 0); });
  OnCommand(kCmdDDPNumbers,
            [this](winkit::Command&) { ToggleOption(m_bShowDDPNumbers, kOptionDDPNumbers); });
  OnUpdateRange(kCmdDDPNumbers, kCmdDDPNumbers,
                [this](winkit::CmdUI& ui) { ui.SetCheck(m_bShowDDPNumbers ? 1 : 0); });
  OnCommand(mvshell::kNotifyInternalStructure, [this](winkit::Command&) { UpdateHighlight(); });
  // Without a document the command does nothing. A missing environment or project still opens the
  // dialog, with a null quality model.
  OnCommand(kCmdIntrinsicCharacteristics, [this](winkit::Command&) {
    const mvshell::CMrvDocument* document = GetDocument();
    if (!document) return;
    const mvshell::CEnvironment* env = document->GetEnvironment();
    const CEnvProject* project = env ? env->GetCurrentProject() : nullptr;
    CIntrinsicCharacteristicsDlg dialog(document->App(), GetControlGraph(),
                                        project ? project->GetQualityModel() : nullptr, this);
    dialog.DoModal();
  });
  // Qt otherwise delivers mouse moves only while a button is held down.
  setMouseTracking(true);
}

CCompControlGraphView::~CCompControlGraphView() = default;

CControlGraphDocument* CCompControlGraphView::GraphDocument() const {
  return dynamic_cast<CControlGraphDocument*>(GetDocument());
}

CControlGraph* CCompControlGraphView::GetControlGraph() const {
  const CControlGraphDocument* document = GraphDocument();
  return document ? document->GetControlGraph() : nullptr;
}

mvshell::CDisplaySettings* CCompControlGraphView::Settings() const {
  mvshell::CMrvDocument* document = GetDocument();
  if (!document) return nullptr;
  auto* app = dynamic_cast<mvshell::CViewerApp*>(&document->App());
  return app ? &app->GetDisplaySettings() : nullptr;
}

// Returns a reference, so without settings it must refer to a shared empty attribute and not to a
// temporary.
const mvshell::CDrawAttribute& CCompControlGraphView::GetDrawAttribute(uint32_t id) const {
  const mvshell::CDisplaySettings* settings = Settings();
  return settings ? settings->GetDrawAttribute(id) : mvshell::CDisplaySettings::EmptyAttribute();
}

bool CCompControlGraphView::IsVoidNode(const CControlNode* node) const {
  CControlGraph* graph = GetControlGraph();
  return graph && node && graph->GetOperandText(node) == L"void";
}

const uint32_t* CCompControlGraphView::GetOptionPages() const {
  // The list ends with 0. It is static because the caller receives a pointer to it.
  static const uint32_t kPages[] = {300, 304, 315, 320, 0};
  return kPages;
}

void CCompControlGraphView::GetItemNames(std::wstring& first, std::wstring& second) const {
  first.clear();
  second.clear();
}

const winkit::RuntimeClass* CCompControlGraphView::GetCompanionViewClass() const {
  const mvshell::CMrvDocument* document = GetDocument();
  // The class is looked up by its name at run time, so the text must match the registered name.
  return document ? document->App().Classes().Find("CCompPseudoCodeView") : nullptr;
}

// ---- options and layout

void CCompControlGraphView::RefreshContents() {
  m_widestLabel.clear();
  const mvshell::CDisplaySettings* settings = Settings();
  // Reduces an option to 0 or 1: missing settings or a negative value count as off, and other
  // nonzero values as on.
  const auto option = [settings](uint32_t id) {
    const int32_t value = settings ? settings->GetOption(id) : -1;
    return value < 0 ? 0 : (value != 0 ? 1 : 0);
  };
  m_bShowDDPNumbers = option(kOptionDDPNumbers);
  m_bShowCoverage = option(kOptionCoverage);
  const int mode = settings ? settings->FindSetOption({kOptionGraphicNodes, kOptionSourceLines,
                                                       kOptionInstructions, kOptionIBNumbers})
                            : -1;
  // No option set (-1) or the first one (0) both lead to mode 0, which shows no numbers.
  m_nLabelMode = mode >= 1 && mode <= 3 ? mode : 0;
  m_bPrintProportional = 0;
}

// Gives the y coordinate of a row's centre, with the highest level getting the smallest y. With
// node height 16, gap 96 and 3 rows, level 3 lies at 112 and level 1 at 336.
int CCompControlGraphView::GetRowY(int row) const {
  CControlGraph* graph = GetControlGraph();
  const int rows = graph ? graph->GetMaxLevel() : 0;
  return (m_nNodeHeight + m_nRowGap) * (rows - row + 1);
}

// Gives the x coordinate of a column's centre. With width and gap both 16, column 1 lies at 24 and
// covers 16 to 32, and column 2 lies at 56.
int CCompControlGraphView::GetColumnX(int column) const {
  return column * (m_nNodeWidth + m_nColumnGap) - m_nNodeWidth / 2;
}

// Counts one gap more than there are rows, for the margin at the far edge; an empty graph is one
// gap high.
int CCompControlGraphView::GetTotalHeight() const {
  CControlGraph* graph = GetControlGraph();
  const int rows = graph ? graph->GetMaxLevel() : 0;
  return m_nRowGap + rows * (m_nRowGap + m_nNodeHeight);
}

int CCompControlGraphView::GetTotalWidth() const {
  CControlGraph* graph = GetControlGraph();
  const int columns = graph ? graph->GetMaxColumn() : 0;
  return m_nColumnGap + columns * (m_nColumnGap + m_nNodeWidth);
}

void CCompControlGraphView::RefreshView() {
  const winkit::WaitCursor wait;
  mvshell::CMrvView::RefreshView();
  // The layout is measured at base size first, since GetTotalWidth and GetTotalHeight read these
  // members. They must be set before the scale is computed.
  m_nNodeWidth = m_nNodeHeight = m_nColumnGap = kBaseSize;
  m_nRowGap = kBaseRowGap;
  m_nDrawWidth = m_nDrawHeight = kDrawingSide;
  const int width = GetTotalWidth();
  const int height = GetTotalHeight();
  // The larger side decides the scale. For 3 columns and 5 rows the base layout is 112 by 656, so
  // the scale is 6000 / 656, about 9.15, giving nodes of 146 and row gaps of 876.
  const double scale = width > height ? static_cast<double>(kDrawingSide) / width
                                      : static_cast<double>(kDrawingSide) / height;
  // A very large graph would truncate to 0, so a node keeps at least one unit.
  m_nNodeWidth = std::max(static_cast<int>(std::trunc(kBaseSize * scale)), 1);
  m_nNodeHeight = std::max(static_cast<int>(std::trunc(kBaseSize * scale)), 1);
  m_nColumnGap = m_nNodeWidth;
  m_nRowGap = 6 * m_nNodeHeight;
  // Measured again because truncation makes the result differ from the target side: 1022 by 5986
  // in the example above.
  m_nDrawWidth = std::max(GetTotalWidth(), 1);
  m_nDrawHeight = std::max(GetTotalHeight(), 1);
  // The order matters: shapes need the final sizes, and labels and highlight are stored in the
  // shapes, which have just been replaced.
  BuildShapes();
  UpdateLabels();
  UpdateHighlight();
  ZoomToFit();
}

void CCompControlGraphView::OnInitialUpdate() {
  mvshell::RegisterMenusFromTable("CCompControlGraphView", *this, *this);
  mvshell::CMrvView::OnInitialUpdate();
}

void CCompControlGraphView::BuildShapes() {
  // Old shapes go before the graph is tested, so that none remain with pointers to nodes of a
  // graph that is no longer shown.
  DeleteShapes();
  CControlGraph* graph = GetControlGraph();
  if (!graph) return;
  const std::unique_ptr<CIterator<CControlNode*>> nodes(graph->NewNodeIterator());
  while (nodes && nodes->HasNext()) {
    CControlNode* node = nodes->Next();
    // Nodes that are hidden or have no position get no shape, and so they can be neither clicked
    // nor labelled.
    if (node->hidden || !IsPlaced(node)) continue;
    auto shape = std::make_unique<mvshell::CGraphShape>(this);
    shape->SetNode(node);
    const int left = GetColumnX(node->column) - m_nNodeWidth / 2;
    const int top = GetRowY(node->level) - m_nNodeHeight / 2;
    shape->SetRect(left, top, left + m_nNodeWidth, top + m_nNodeHeight);
    shape->SetMarked(node->mark != 0);
    m_shapes.push_back(std::move(shape));
  }
}

// The number 0 means there is nothing to show and gives an empty label, which is also how mode 0
// ends up without numbers.
std::string CCompControlGraphView::NodeLabelText(const CControlNode& node) const {
  const int number = m_nLabelMode == 1   ? node.sourceLine
                     : m_nLabelMode == 2 ? node.number
                     : m_nLabelMode == 3 ? node.ibNumber
                                         : 0;
  return number == 0 ? std::string() : std::to_string(number);
}

void CCompControlGraphView::UpdateLabels() {
  m_widestLabel.clear();
  for (const auto& shape : m_shapes) {
    const CControlNode* node = shape->GetNode();
    // Codes 13 and 63 are marked with a slash in every label mode, and GetToolTip relies on that
    // text.
    const std::string label =
        node->code == 13 || node->code == 63 ? std::string("/") : NodeLabelText(*node);
    shape->SetLabel(label);
    // The longest label by character count is kept, because OnDraw chooses the font size from it.
    if (label.size() > m_widestLabel.size()) m_widestLabel = label;
  }
}

// Changes the mode and labels without storing options or repainting; SetLabelModeCommand does both
// for the menu.
void CCompControlGraphView::SetLabelMode(int mode) {
  if (mode == m_nLabelMode) return;
  m_nLabelMode = mode;
  UpdateLabels();
}

void CCompControlGraphView::SetLabelModeCommand(int mode) {
  m_nLabelMode = mode;
  if (mvshell::CDisplaySettings* settings = Settings()) {
    const uint32_t options[] = {kOptionGraphicNodes, kOptionSourceLines, kOptionInstructions,
                                kOptionIBNumbers};
    // The four options are written together so that exactly one is on, as RefreshContents later
    // derives the mode from the one that is set.
    for (int i = 0; i < 4; ++i) settings->SetOption(options[i], i == mode ? 1 : 0);
  }
  UpdateLabels();
  update();
}

void CCompControlGraphView::ToggleOption(int& flag, uint32_t option) {
  flag = flag ? 0 : 1;
  if (mvshell::CDisplaySettings* settings = Settings()) settings->SetOption(option, flag);
  update();
}

// Makes a context that serves for converting coordinates and paints nothing on screen. OnPrepareDC
// gives it the view's current mapping, so it should be made afresh after zooming or scrolling.
std::unique_ptr<winkit::DC> CCompControlGraphView::ScreenDC() const {
  static const winkit::FixedFontMetrics kMetrics;
  auto dc = std::make_unique<winkit::RecordingDC>(winkit::DeviceInfo{}, kMetrics);
  const_cast<CCompControlGraphView*>(this)->OnPrepareDC(*dc, nullptr);
  return dc;
}

void CCompControlGraphView::UpdateHighlight() {
  CControlGraphDocument* document = GraphDocument();
  CControlGraph* graph = GetControlGraph();
  // Node number 0 stands for no current node, in which case the loop below deselects the shapes.
  const int current = document ? document->GetCurrentNode() : 0;
  const CControlNode* currentNode = nullptr;
  std::vector<CControlNode*> block;
  if (current != 0 && graph) {
    currentNode = FindControlNode(graph, current);
    // A node with alternative text is highlighted alone, without its related nodes.
    if (currentNode && !IsAlternativeText(graph->GetLabelText(currentNode))) {
      const std::unique_ptr<CIterator<CControlNode*>> related(
          graph->NewStructureNodeIterator(currentNode, 2));
      while (related && related->HasNext()) block.push_back(related->Next());
    }
  }
  std::unique_ptr<winkit::DC> dc;
  for (const auto& shape : m_shapes) {
    const CControlNode* node = shape->GetNode();
    const bool selected =
        currentNode &&
        (node == currentNode || std::find(block.begin(), block.end(), node) != block.end());
    // Shapes whose state stays the same are skipped, which limits repainting to the nodes that
    // really change.
    if (selected == shape->IsSelected()) continue;
    if (selected)
      shape->Select();
    else
      shape->Deselect();
    // Room for the labels and numbers drawn around the node.
    winkit::Rect area = shape->GetRect();
    area.left -= m_nNodeWidth / 2;
    area.right += m_nNodeWidth / 2;
    area.top -= 2 * m_nNodeHeight;
    area.bottom += m_nNodeHeight;
    // The context is created at the first change, so a call that changes nothing costs no setup.
    if (!dc) dc = ScreenDC();
    winkit::Rect device = dc->LPtoDP(area);
    // One extra pixel covers rounding in the conversion. The corners are then sorted, since a
    // mapping with a reversed axis can swap them and QRect expects top left first.
    device.right += 1;
    device.bottom += 1;
    update(QRect(QPoint(std::min(device.left, device.right), std::min(device.top, device.bottom)),
                 QPoint(std::max(device.left, device.right), std::max(device.top, device.bottom))));
  }
}

// ---- drawing

std::string CCompControlGraphView::FaceName() const {
  const mvshell::CMrvDocument* document = GetDocument();
  const std::string face = document ? document->App().LoadString(kStringFace) : std::string();
  return face.empty() ? std::string(kDefaultFace) : face;
}

void CCompControlGraphView::OnDraw(winkit::DC& dc) {
  // The font is fitted to the widest label, so one size serves the whole graph. Its predecessor is
  // put back at the end.
  const winkit::Font previous =
      mvshell::SelectFontAndMeasure(dc, m_widestLabel, m_nNodeWidth, m_nNodeHeight, FaceName(), 0);
  // Arcs run from centre to centre, so the nodes have to be drawn after them to cover their ends.
  DrawArcs(dc);
  DrawNodes(dc);
  dc.SelectFont(previous);
}

void CCompControlGraphView::DrawNodes(winkit::DC& dc) {
  for (const auto& shape : m_shapes) shape->Draw(dc, m_bBlackAndWhite != 0);
}

void CCompControlGraphView::DrawArcs(winkit::DC& dc) {
  const winkit::WaitCursor wait;
  // Half a node's height, but at least 2.5 mm.
  const winkit::Size perThousand = dc.HimetricToLP({1000, 1000});
  // Turns logical units into HIMETRIC with the ratio measured above. With a node height of 146 and
  // 100 units per 1000, 73 * 1000 / 100 gives 730. The product is computed in 64 bits, and a ratio
  // of 0 falls back to the minimum.
  int32_t himetric = perThousand.cy != 0
                         ? static_cast<int32_t>(static_cast<int64_t>(m_nNodeHeight / 2) * 1000 /
                                                std::abs(perThousand.cy))
                         : kArcFontHimetric;
  himetric = std::max(himetric, kArcFontHimetric);
  // Converts back after the minimum was applied; the 730 of the example becomes 73 again.
  const int32_t height = std::abs(dc.HimetricToLP({himetric, himetric}).cy);
  const winkit::Font previous =
      mvshell::SelectFontAndMeasure(dc, "9", m_nNodeWidth, height, FaceName(), kArcFontHimetric);
  if (CControlGraph* graph = GetControlGraph()) {
    const std::unique_ptr<CIterator<CControlArc*>> arcs(graph->NewArcIterator());
    while (arcs && arcs->HasNext()) DrawArc(dc, *arcs->Next());
  }
  dc.SelectFont(previous);
}

void CCompControlGraphView::DrawArc(winkit::DC& dc, const CControlArc& arc) {
  const CControlNode* from = arc.GetFrom();
  const CControlNode* to = arc.GetTo();
  // An arc needs both ends in the layout, as a column or level below 1 has no valid coordinate.
  if (!IsPlaced(from) || !IsPlaced(to)) return;
  const int x1 = GetColumnX(from->column);
  const int y1 = GetRowY(from->level);
  const int x2 = GetColumnX(to->column);
  const int y2 = GetRowY(to->level);
  const bool bw = m_bBlackAndWhite != 0;
  const mvshell::CDrawTools covered(
      dc, GetDrawAttribute(bw ? kAttributeCoveredBlack : kAttributeCovered));
  const mvshell::CDrawTools uncovered(
      dc, GetDrawAttribute(bw ? kAttributeNotCoveredBlack : kAttributeNotCovered));
  const int32_t mode = dc.SetBkMode(winkit::kTransparent);
  // The tools for uncovered arcs are used just when coverage is shown; otherwise all arcs look
  // covered. Select returns the earlier tools, which are selected again at the end.
  const mvshell::CDrawTools previous =
      (m_bShowCoverage && !arc.covered ? uncovered : covered).Select();
  dc.MoveTo({x1, y1});
  // A straight line back along one level would run through the nodes in between, so the arc is led
  // around them in three segments.
  if (arc.loopBack && from->level == to->level) {
    const int d = x2 - x1;
    // A sixth of the signed distance, so it works in both directions. From x 620 to 20, s is -100
    // and the flat part runs from 520 to 120.
    const int s = d / 6;
    const int xa = x1 + s;
    const int xb = x2 - s;
    int64_t a = std::abs(d);
    CControlGraph* graph = GetControlGraph();
    const int64_t u = GetColumnX(graph ? graph->GetMaxColumn() : 0);
    // A span under a quarter of the width bends three times as far.
    if (u != 0 && 4 * a / u == 0) a = 3 * a;
    // The bend grows with the span. With u 2400 and a row gap of 876, a span of 600 bends by 219;
    // one of 500 counts as 1500 and bends by 547.
    const int ya = u != 0 ? mvshell::LogicalCoord(y1 + m_nRowGap * a / u) : y1;
    dc.LineTo({xa, ya});
    // The arrow sits on the flat part. The call puts the drawing position back to the bend, from
    // which the next line continues.
    DrawArrowAndLabel(dc, arc.ddpNumber, xa, ya, xb, ya);
    dc.LineTo({xb, ya});
    dc.LineTo({x2, y2});
  } else {
    DrawArrowAndLabel(dc, arc.ddpNumber, x1, y1, x2, y2);
    dc.LineTo({x2, y2});
  }
  previous.Select();
  dc.SetBkMode(mode);
}

void CCompControlGraphView::DrawArrowAndLabel(winkit::DC& dc, int number, int x1, int y1, int x2,
                                              int y2) {
  // The head is drawn with a solid black pen whatever the arc's own attribute; the previous pen is
  // selected again at the end.
  const winkit::Pen pen = dc.SelectPen(winkit::Pen{winkit::kPenSolid, 0, winkit::Rgb(0, 0, 0)});
  const winkit::Point position = dc.State().position;
  // The head's length is a whole number of units.
  const int length = m_nNodeWidth / 5;
  const float angle = std::atan2(static_cast<float>(y2 - y1), static_cast<float>(x2 - x1));
  const int mx = (x1 + x2) / 2;
  const int my = (y1 + y2) / 2;
  // The turns are 150 and 210 degrees, so two strokes run back from the middle of the segment, 30
  // degrees to either side of it.
  for (const double turn : {2.6179938, 3.6651914}) {
    dc.MoveTo({mx, my});
    dc.LineTo({mvshell::TruncatedCoord(mx + static_cast<double>(length) * std::cos(angle + turn)),
               mvshell::TruncatedCoord(my + static_cast<double>(length) * std::sin(angle + turn))});
  }
  if (m_bShowDDPNumbers && number != 0) {
    std::string text = std::to_string(number);
    uint32_t align = winkit::kTaRight;
    // The alignment keeps the number off the line: left for a falling y, right otherwise, with a
    // blank as spacing. A horizontal arc to the right puts its number above, and one with equal x
    // and rising y hits the quarter turn exactly.
    if (angle < 0) {
      text = " " + text;
      align = winkit::kTaLeft;
    } else if (angle == 0) {
      align = winkit::kTaRight | winkit::kTaBottom;
    } else if (angle == kQuarterTurn) {
      align = winkit::kTaLeft;
    } else {
      text += " ";
    }
    winkit::Font font = dc.State().font;
    // The number is drawn at one and a half times the arc font's size.
    font.height = static_cast<int32_t>(font.height * 1.5);
    font.width = static_cast<int32_t>(font.width * 1.5);
    const winkit::Font previous = dc.SelectFont(font);
    const uint32_t previousAlign = dc.SetTextAlign(align);
    // Three fifths of the way lies just past the arrow in the middle: from x 100 to 600 the number
    // is at 400 and the arrow at 350.
    dc.TextOut({x1 + 3 * (x2 - x1) / 5, y1 + 3 * (y2 - y1) / 5}, text);
    dc.SetTextAlign(previousAlign);
    dc.SelectFont(previous);
  }
  // DrawArc goes on with LineTo after this call, so the position saved at the start must be
  // restored.
  dc.MoveTo(position);
  dc.SelectPen(pen);
}

// ---- mouse and tips

mvshell::CGraphShape* CCompControlGraphView::ShapeAt(winkit::Point logical) const {
  for (const auto& shape : m_shapes)
    if (shape->HitTest(logical.x, logical.y)) return shape.get();
  return nullptr;
}

bool CCompControlGraphView::SelectNodeAt(winkit::Point logical) {
  const mvshell::CGraphShape* shape = ShapeAt(logical);
  CControlGraphDocument* document = GraphDocument();
  if (!shape || !document) return false;
  // The selection is given to the document by node number; the shapes themselves are changed in
  // UpdateHighlight.
  document->SelectNode(shape->GetNode()->number);
  return true;
}

void CCompControlGraphView::mousePressEvent(QMouseEvent* event) {
  // A press taken by the zoom must not select a node as well, so it is tested first.
  if (TakeZoomPress(event)) return;  // Alt: the mouse zoom or panning
  if (event->button() == Qt::LeftButton) {
    const QPoint at = event->position().toPoint();
    SelectNodeAt(ScreenDC()->DPtoLP(winkit::Point{at.x(), at.y()}));
  }
  mvshell::CMrvView::mousePressEvent(event);
}

// Returns false just when no shape is hit. The text may still be empty on true, and rect is in
// device coordinates. A node with a number shows its label; one without, or with a slash, shows
// its pseudo code if a project and a pattern exist.
bool CCompControlGraphView::GetToolTip(winkit::Point logical, std::string& text,
                                       winkit::Rect& rect) {
  const mvshell::CGraphShape* shape = ShapeAt(logical);
  if (!shape) return false;
  text = shape->GetLabel();
  rect = ScreenDC()->LPtoDP(shape->GetRect());
  if (!text.empty() && text != "/") return true;
  CControlGraph* graph = GetControlGraph();
  const mvshell::CMrvDocument* document = GetDocument();
  mvshell::CEnvironment* env = document ? document->GetEnvironment() : nullptr;
  CEnvProject* project = env ? env->GetCurrentProject() : nullptr;
  if (!graph || !project) return true;
  const std::unique_ptr<CIterator<CLanguagePattern*>> patterns(
      project->GetLanguagePatterns().NewPatternIterator());
  // Without any pattern the tip is the label alone.
  if (!patterns || !patterns->HasNext()) return true;
  // The first pattern of the project supplies the wording.
  text = Narrow(PseudoCodeLine(*graph, *shape->GetNode(), *patterns->Next()));
  return true;
}

bool CCompControlGraphView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    std::string text;
    winkit::Rect rect;
    if (GetToolTip(ScreenDC()->DPtoLP(winkit::Point{help->pos().x(), help->pos().y()}), text,
                   rect)) {
      // The rectangle makes Qt hide the tip once the mouse leaves the node.
      QToolTip::showText(
          help->globalPos(), QString::fromStdString(text), this,
          QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    // Tool tip events count as handled even when there is no tip, so the base class does not see
    // them.
    return true;
  }
  return mvshell::CMrvView::event(event);
}

// ---- saved state

std::string CCompControlGraphView::SaveState() const {
  std::string out;
  // The three values are written in the order in which LoadState reads them, so both must be
  // changed together.
  for (const int value : {m_bShowCoverage, m_bShowDDPNumbers, m_nLabelMode})
    mvshell::PutU32(out, static_cast<uint32_t>(value));
  return out;
}

bool CCompControlGraphView::LoadState(const std::string& state) {
  mvshell::CStateReader reader(state);
  uint32_t coverage = 0;
  uint32_t numbers = 0;
  uint32_t mode = 0;
  // The values go to local variables first, so a state that is too short or has bytes left over is
  // refused without changing the view.
  if (!reader.U32(coverage) || !reader.U32(numbers) || !reader.U32(mode) || !reader.AtEnd())
    return false;
  m_bShowCoverage = static_cast<int>(coverage);
  m_bShowDDPNumbers = static_cast<int>(numbers);
  // A mode outside 1 to 3 becomes 0, since a stored state may hold any number. Labels are not
  // rebuilt here; that takes a call to UpdateLabels.
  m_nLabelMode = mode >= 1 && mode <= 3 ? static_cast<int>(mode) : 0;
  return true;
}

}  // namespace mvviews
