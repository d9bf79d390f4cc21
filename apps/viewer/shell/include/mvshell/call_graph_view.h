// The base of the views that draw a layered graph of workspace relations (call, inheritance and
// use graphs): the node geometry of a laid-out graph builder in logical units, one box per placed
// node, arcs with their colours and relation numbers, the node labels, the current and selection
// marks, the display options with their commands, tool tips and the view's stored state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QRegion>

#include "mvshell/graph_shapes.h"
#include "mvshell/zoom_view.h"
#include "winkit/dc.h"

class CCallNode;
class CDomainElement;
class CGraphArc;
class CGraphBuilder;

namespace mvshell {

// Commands of the graph views' Options menus: the function workspace's id, then the class
// workspace's where they differ.
inline constexpr uint32_t kCmdGraphExternals = 32140;
inline constexpr uint32_t kCmdGraphExternalsClass = 32787;
inline constexpr uint32_t kCmdGraphLongNames = 32142;
inline constexpr uint32_t kCmdGraphLongNamesClass = 32784;
inline constexpr uint32_t kCmdGraphNames = 32143;
inline constexpr uint32_t kCmdGraphNamesClass = 32785;
inline constexpr uint32_t kCmdGraphNodeNumbers = 32149;
inline constexpr uint32_t kCmdGraphNodeNumbersClass = 32786;
inline constexpr uint32_t kCmdGraphNumbers = 32156;
inline constexpr uint32_t kCmdGraphNumbersClass = 32190;
inline constexpr uint32_t kCmdGraphCoverage = 40017;
inline constexpr uint32_t kCmdGraphFitScreen = 32146;

// The display options of a graph view, per workspace kind ("Call Graph" and "Inheritance Graph"
// pages). The label radio group lists long names, names, node numbers in that order.
struct CGraphViewOptions {
  uint32_t fullGraph;
  uint32_t coverage;  // 0: none (always off)
  uint32_t numbers;
  uint32_t longNames;
  uint32_t names;
  uint32_t nodeNumbers;
};
inline constexpr CGraphViewOptions kFunctionGraphOptions{32901, 32906, 32905, 32902, 32903, 32904};
inline constexpr CGraphViewOptions kClassGraphOptions{1012, 0, 1011, 1008, 1009, 1010};

// Label modes.
inline constexpr int kLabelNames = 0;
inline constexpr int kLabelLongNames = 1;
inline constexpr int kLabelNodeNumbers = 2;

// The drawing attributes of arcs.
inline constexpr uint32_t kAttributeDirectArcs = 46;
inline constexpr uint32_t kAttributeIndirectArcs = 47;
inline constexpr uint32_t kAttributeRecursiveArcs = 48;
inline constexpr uint32_t kAttributeCoveredArcs = 55;
inline constexpr uint32_t kAttributeNotCoveredArcs = 56;
inline constexpr uint32_t kAttributeCoveredArcsBlack = 66;
inline constexpr uint32_t kAttributeNotCoveredArcsBlack = 67;

// Minimum heights of the node and arc-number fonts, hundredths of a millimetre.
inline constexpr int32_t kNodeFontMinimum = 250;
inline constexpr int32_t kNumberFontMinimum = 150;

// Where an arc's relation number goes: one fifth of the way along its middle segment from p1,
// with the alignment that keeps the text off the segment.
struct CArcNumberPlacement {
  winkit::Point at;
  uint32_t align = 0;
};
CArcNumberPlacement PlaceArcNumber(winkit::Point p1, winkit::Point p2);

// The label of a node in a label mode: names mode drops everything up to the first "/", node
// numbers mode gives the number.
std::string GraphNodeLabel(const std::string& name, int number, int mode);

// What a tool tip shows over the view.
struct CToolInfo {
  winkit::Rect rect;  // device units
  const winkit::View* window = nullptr;
  uint32_t flags = 0;
  std::string text;
};

class CCallGraphView : public CMrvView {
  WINKIT_DECLARE_DYNAMIC(CCallGraphView)
 public:
  CCallGraphView();
  ~CCallGraphView() override;

  // The builder to show, found again at every layout and drawing; null: an empty graph.
  virtual CGraphBuilder* GetGraphBuilder() const = 0;
  virtual void MarkCurrent(const CDomainElement* element);
  virtual void MarkSelection();
  virtual void ApplyExternalVisibility();
  virtual void UpdateLabels();
  virtual void BuildShapes();
  virtual void DeleteShapes();
  virtual void DrawArcs(winkit::DC& dc);
  virtual void DrawArc(winkit::DC& dc, const CGraphArc& arc);
  virtual void DrawNodes(winkit::DC& dc);
  virtual int32_t GetNodeX(int position, int level) const;
  virtual int32_t GetLevelY(int level) const;
  virtual int32_t GetTotalHeight() const;
  virtual int32_t GetTotalWidth() const;

  void OnDraw(winkit::DC& dc) override;
  void OnInitialUpdate() override;
  winkit::Rect GetDrawingRect() const override;
  // The layout: options read again, sizes scaled to about 6000 units, shapes made and marked.
  void RefreshView() override;
  // Reads the display options of the document's workspace kind.
  void RefreshContents() override;
  // The first visible shape under a client point fills info (1); -1 when there is none.
  virtual int OnToolHitTest(winkit::Point client, CToolInfo* info) const;

  // Four 32-bit little-endian values: full graph, show numbers, show coverage, label mode.
  std::string SaveState() const override;
  // False (nothing changed) when the text is not four values long; a label mode other than 0, 1
  // or 2 reads as 1.
  bool LoadState(const std::string& state) override;

  // Automation: none of them repaints.
  void SetFullGraph(bool on);
  void SetShowCoverage(bool on) { m_bShowCoverage = on ? 1 : 0; }
  void SetShowPPPNumbers(bool on) { m_bShowNumbers = on ? 1 : 0; }
  void SetLabelMode(int mode);
  void SetBlackAndWhite(bool on) { m_bBlackAndWhite = on ? 1 : 0; }

  int GetFullGraph() const { return m_bFullGraph; }
  int GetShowCoverage() const { return m_bShowCoverage; }
  int GetShowNumbers() const { return m_bShowNumbers; }
  int GetLabelMode() const { return m_nLabelMode; }
  int IsFunctionWorkspace() const { return m_bFunctionWorkspace; }
  int32_t GetNodeWidth() const { return m_nNodeWidth; }
  int32_t GetNodeHeight() const { return m_nNodeHeight; }
  int32_t GetHorizontalGap() const { return m_nHorizontalGap; }
  int32_t GetVerticalGap() const { return m_nVerticalGap; }
  const std::vector<std::unique_ptr<CCallNodeShape>>& GetShapes() const { return m_shapes; }
  const std::string& GetLongestLabel() const { return m_longestLabel; }
  // The shape of a node's element; null when it has none.
  CCallNodeShape* FindShape(const CDomainElement* element) const;
  // The first visible shape containing a logical point, in list order; null when none does.
  CCallNodeShape* HitShape(winkit::Point logical) const;
  // A client point in the view's logical units.
  winkit::Point ClientToLogical(winkit::Point client) const;
  // The workspace element of a shape's node; null when it has none.
  const CDomainElement* GetShapeElement(const CCallNodeShape& shape) const;

 protected:
  // Lays the graph out again when the builder the shapes came from was replaced (the shapes
  // would point at its deleted nodes).
  void FollowBuilder();
  // Marks a device rectangle of the client area for repainting (all of it when null).
  virtual void Invalidate(const winkit::Rect* device, bool erase);
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void InstallHandlers();
  const CGraphViewOptions& Options() const;
  void SetOption(uint32_t id, int32_t value) const;
  void ChooseLabelMode(int mode, const CGraphViewOptions& options);
  // A client DC prepared as the view prepares its own.
  std::unique_ptr<winkit::DC> NewClientDC() const;
  bool IsExternalNode(const CCallNode* node) const;

  int32_t m_nReservedColumns = 0;
  int32_t m_nNodeWidth = 0;
  int32_t m_nNodeHeight = 0;
  int32_t m_nHorizontalGap = 0;
  int32_t m_nVerticalGap = 0;
  int32_t m_nDrawingWidth = 0;
  int32_t m_nDrawingHeight = 0;
  int m_bRelaidOut = 0;
  int m_bFullRepaint = 1;
  int m_bShowUnplaced = 0;
  int m_bFullGraph = 1;
  int m_bShowCoverage = 0;
  int m_bShowNumbers = 0;
  int m_bFunctionWorkspace = 1;
  int m_nLabelMode = kLabelLongNames;
  std::string m_longestLabel;
  std::vector<std::unique_ptr<CCallNodeShape>> m_shapes;
  int m_bBlackAndWhite = 0;
  // The builder and its generation the shapes were made from.
  const CGraphBuilder* m_pLaidOutBuilder = nullptr;
  uint64_t m_nLaidOutGeneration = 0;
  // The node boxes invalidated since the last paint: a paint reaching beyond them draws the arcs.
  QRegion m_boxesInvalidated;
};

}  // namespace mvshell
