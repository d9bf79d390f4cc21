// The node shapes of the graph views: each knows its rectangle in the view's logical units, its
// label and its marks, and draws itself into any DC. Selection and current marks appear only on a
// screen DC, so printed pages and copied pictures show neither.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mvshell/display_settings.h"
#include "mvviewer/object.h"
#include "winkit/dc.h"

class CCallNode;
class CControlNode;

namespace mvshell {

// The labelled box of one node of a layered relation graph (call, use, inheritance).
class CCallNodeShape : public CObject {
 public:
  // Draws with the font the view selected for node labels; a hidden shape draws nothing.
  virtual void Draw(winkit::DC& dc);
  virtual void SetCurrent(bool on) { m_bCurrent = on ? 1 : 0; }
  virtual void Select() { m_bSelected = 1; }
  virtual void Deselect() { m_bSelected = 0; }
  virtual void Hide() { m_bHidden = 1; }
  virtual void Show() { m_bHidden = 0; }
  // Left and top inclusive, right and bottom exclusive; a hidden shape is never hit.
  virtual bool HitTest(int32_t x, int32_t y) const;
  virtual bool IsSelected() const { return m_bSelected != 0; }
  virtual bool IsCurrent() const { return m_bCurrent != 0; }
  virtual bool IsHidden() const { return m_bHidden != 0; }
  virtual std::string GetLabel() const { return m_label; }
  virtual void SetLabel(std::string label) { m_label = std::move(label); }
  virtual winkit::Rect GetRect() const { return {m_left, m_top, m_right, m_bottom}; }
  virtual void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  virtual void SetNode(CCallNode* node) { m_pNode = node; }
  virtual CCallNode* GetNode() const { return m_pNode; }

 private:
  int m_bSelected = 0;
  int m_bCurrent = 0;
  int m_bHidden = 0;
  int32_t m_left = 0;
  int32_t m_top = 0;
  int32_t m_right = 0;
  int32_t m_bottom = 0;
  std::string m_label = " ";
  CCallNode* m_pNode = nullptr;  // not owned
};

// What a control-graph shape asks of the view that owns it.
class CGraphShapeOwner {
 public:
  virtual ~CGraphShapeOwner() = default;
  // The drawing attribute record of an id (the display settings' own).
  virtual const CDrawAttribute& GetDrawAttribute(uint32_t id) const = 0;
  // Whether the view's control graph gives the text "void" for the node.
  virtual bool IsVoidNode(const CControlNode* node) const = 0;
};

// The glyphs of control-graph node kinds.
enum class GraphGlyph : uint8_t {
  kNothing,
  kCrossOrLabelledBox,  // the cross box when the node's second field is 1
  kFilledBox,
  kDiamondWithLine,
  kRectRising,
  kCrossBox,
  kChevronBox,
  kBracketRight,
  kBracketLeft,
  kRectArrow,
  kTriangle,
  kDiamond,
  kBeam,
  kIncomingJump,
  kTBars,
  kRectRisingArrow,
  kRectFalling,
};

// One row of the glyph table: the kinds that share a glyph, its drawing attribute (0: none),
// whether the mark is drawn under it, and the kinds that also write "#" in it.
struct GraphGlyphRow {
  std::vector<int> kinds;
  GraphGlyph glyph;
  uint32_t attribute;
  bool mark;
  std::vector<int> hashKinds;
};
const std::vector<GraphGlyphRow>& GraphGlyphTable();
// The row of a kind; null for kinds outside 1 to 66.
const GraphGlyphRow* FindGraphGlyph(int kind);

inline constexpr int kFirstGraphKind = 1;
inline constexpr int kLastGraphKind = 66;
inline constexpr uint32_t kAttributeNodesOthers = 64;
inline constexpr uint32_t kAttributeNodesBlack = 65;

// One node of a control graph: a glyph chosen by the node's kind (its `code`; its `covered`
// field is the second field), or a labelled box.
class CGraphShape : public CObject {
 public:
  explicit CGraphShape(const CGraphShapeOwner* view) : m_pView(view) {}

  virtual void Draw(winkit::DC& dc, bool blackAndWhite);
  virtual void Select() { m_bSelected = 1; }
  virtual void Deselect() { m_bSelected = 0; }
  virtual bool HitTest(int32_t x, int32_t y) const;
  virtual bool IsSelected() const { return m_bSelected != 0; }
  virtual std::string GetLabel() const { return m_label; }
  virtual void SetLabel(std::string label) { m_label = std::move(label); }
  virtual bool IsMarked() const { return m_bMarked != 0; }
  virtual void SetMarked(bool on) { m_bMarked = on ? 1 : 0; }
  virtual winkit::Rect GetRect() const { return {m_left, m_top, m_right, m_bottom}; }
  virtual void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  virtual void SetNode(CControlNode* node) { m_pNode = node; }
  virtual CControlNode* GetNode() const { return m_pNode; }

 private:
  void DrawGlyph(winkit::DC& dc, const GraphGlyphRow& row, int kind, bool blackAndWhite,
                 bool selectionColor) const;
  void DrawLabelledBox(winkit::DC& dc, int kind) const;
  void DrawMark(winkit::DC& dc) const;
  void DrawFilledBox(winkit::DC& dc, bool blackAndWhite, bool selectionColor) const;

  int m_bSelected = 0;
  int m_bMarked = 0;
  int32_t m_left = 0;
  int32_t m_top = 0;
  int32_t m_right = 0;
  int32_t m_bottom = 0;
  std::string m_label;
  CControlNode* m_pNode = nullptr;  // not owned
  const CGraphShapeOwner* m_pView;  // not owned
};

}  // namespace mvshell
