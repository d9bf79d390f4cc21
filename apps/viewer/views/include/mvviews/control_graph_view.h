// The control graph of one function drawn from its grid: nodes as glyphs or labelled boxes
// scaled so that the drawing's longer side is about 6000 units, arcs with arrow heads, DDP
// numbers and the uncovered arcs coloured, four numberings as labels, the document's current
// node highlighted with its block, a click making a node current, and the node's pseudo-code
// line as its tool tip.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mvshell/graph_shapes.h"
#include "mvshell/zoom_view.h"
#include "winkit/dc.h"
#include "winkit/runtime.h"

class CControlArc;
class CControlGraph;
class CControlNode;
class CLanguagePattern;

namespace mvviews {

class CControlGraphDocument;

// A node's pseudo-code as the pattern writes it, leading blanks kept: for a "*CD*" or "*SD*"
// node the alternative's line (prefix) before its own line; each at most 255 characters.
struct CPseudoCodeLines {
  std::wstring prefix;  // empty for other nodes
  std::wstring line;
};
CPseudoCodeLines PseudoCodeLines(CControlGraph& graph, const CControlNode& node,
                                 const CLanguagePattern& pattern);
// The tool tip's one line: the prefix, a blank and the line, each without its leading blanks.
std::wstring PseudoCodeLine(CControlGraph& graph, const CControlNode& node,
                            const CLanguagePattern& pattern);

class CCompControlGraphView : public mvshell::CMrvView, public mvshell::CGraphShapeOwner {
  WINKIT_DECLARE_DYNAMIC(CCompControlGraphView)
 public:
  static constexpr int kViewNameId = 26;
  // Display options.
  static constexpr uint32_t kOptionCoverage = 32910;
  static constexpr uint32_t kOptionGraphicNodes = 32911;
  static constexpr uint32_t kOptionSourceLines = 32912;
  static constexpr uint32_t kOptionInstructions = 32913;
  static constexpr uint32_t kOptionIBNumbers = 32914;
  static constexpr uint32_t kOptionDDPNumbers = 32915;
  // Commands.
  static constexpr uint32_t kCmdCoverage = 32145;
  static constexpr uint32_t kCmdGraphicNodes = 32148;
  static constexpr uint32_t kCmdSourceLines = 32151;
  static constexpr uint32_t kCmdInstructions = 32152;
  static constexpr uint32_t kCmdIBNumbers = 32154;
  static constexpr uint32_t kCmdDDPNumbers = 32155;
  static constexpr uint32_t kCmdIntrinsicCharacteristics = 32160;
  // Drawing attributes of the arcs, in colour and in black-and-white.
  static constexpr uint32_t kAttributeCovered = 53;
  static constexpr uint32_t kAttributeNotCovered = 54;
  static constexpr uint32_t kAttributeCoveredBlack = 66;
  static constexpr uint32_t kAttributeNotCoveredBlack = 67;
  static constexpr unsigned kStringFace = 17003;  // "Times New Roman"
  // The longest tool-tip line.
  static constexpr std::size_t kMaxLine = 255;

  CCompControlGraphView();
  ~CCompControlGraphView() override;

  // The graph of the view's internal-structure document; null without one.
  virtual CControlGraph* GetControlGraph() const;
  virtual void UpdateLabels();
  virtual void UpdateHighlight();
  virtual void BuildShapes();
  virtual void DeleteShapes() { m_shapes.clear(); }
  virtual void DrawArcs(winkit::DC& dc);
  virtual void DrawArc(winkit::DC& dc, const CControlArc& arc);
  virtual void DrawArrowAndLabel(winkit::DC& dc, int number, int x1, int y1, int x2, int y2);
  virtual void DrawNodes(winkit::DC& dc);
  virtual int GetRowY(int row) const;
  virtual int GetColumnX(int column) const;
  virtual int GetTotalHeight() const;
  virtual int GetTotalWidth() const;
  virtual std::string NodeLabelText(const CControlNode& node) const;

  winkit::Rect GetDrawingRect() const override { return {0, 0, m_nDrawWidth, m_nDrawHeight}; }
  void OnDraw(winkit::DC& dc) override;
  void OnInitialUpdate() override;
  void RefreshView() override;
  void RefreshContents() override;
  const winkit::RuntimeClass* GetCompanionViewClass() const override;

  // The node shape at a logical point makes its node the document's current node; false when
  // none is there.
  bool SelectNodeAt(winkit::Point logical);
  // The tip of the node shape at a logical point: its label, or its pseudo-code line when the
  // label is empty or "/"; false without a shape there.
  bool GetToolTip(winkit::Point logical, std::string& text, winkit::Rect& rect);

  // Saved state: show coverage, show DDP numbers and label mode as 32-bit little-endian values.
  std::string SaveState() const override;
  // Refused (false) for a text of another length; a label mode other than 1 to 3 becomes 0.
  bool LoadState(const std::string& state) override;

  // View context.
  const uint32_t* GetOptionPages() const override;
  void GetItemNames(std::wstring& first, std::wstring& second) const override;
  void SelectItemNames(const std::wstring& /*first*/, const std::wstring& /*second*/) override {}
  void FillSelectorTree(mvshell::CSelectorNode& /*root*/) override {}
  int DependsOnWorkspace() const override { return 0; }

  // What the shapes ask.
  const mvshell::CDrawAttribute& GetDrawAttribute(uint32_t id) const override;
  bool IsVoidNode(const CControlNode* node) const override;

  // Automation.
  void SetShowDDPNumbers(int on) { m_bShowDDPNumbers = on ? 1 : 0; }
  void SetLabelMode(int mode);

  int GetNodeWidth() const { return m_nNodeWidth; }
  int GetNodeHeight() const { return m_nNodeHeight; }
  int GetColumnGap() const { return m_nColumnGap; }
  int GetRowGap() const { return m_nRowGap; }
  int GetLabelMode() const { return m_nLabelMode; }
  int GetShowDDPNumbers() const { return m_bShowDDPNumbers; }
  const std::string& GetWidestLabel() const { return m_widestLabel; }
  const std::vector<std::unique_ptr<mvshell::CGraphShape>>& GetShapes() const { return m_shapes; }

  int m_bShowCoverage = 0;
  int m_bBlackAndWhite = 0;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  CControlGraphDocument* GraphDocument() const;
  mvshell::CDisplaySettings* Settings() const;
  void SetLabelModeCommand(int mode);
  void ToggleOption(int& flag, uint32_t option);
  // A DC prepared as the screen's, for converting points and rectangles.
  std::unique_ptr<winkit::DC> ScreenDC() const;
  mvshell::CGraphShape* ShapeAt(winkit::Point logical) const;
  std::string FaceName() const;

  int m_nNodeWidth = 16;
  int m_nNodeHeight = 16;
  int m_nColumnGap = 16;
  int m_nRowGap = 96;
  int m_nDrawWidth = 1;
  int m_nDrawHeight = 1;
  int m_bShowDDPNumbers = 0;
  int m_nLabelMode = 0;
  std::string m_widestLabel;
  std::vector<std::unique_ptr<mvshell::CGraphShape>> m_shapes;
};

}  // namespace mvviews
