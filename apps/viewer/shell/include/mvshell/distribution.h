// One bar of a distribution histogram and one slice of a quality pie: the workspace elements
// they hold (not owned), their place in the view's logical units, their selection marks.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "winkit/dc.h"

class CDomainElement;

namespace mvshell {

class CTextBlock;

class CDistributionBar {
 public:
  // owner: the criterion category the bar stands for, or null for a metric interval.
  explicit CDistributionBar(const void* owner = nullptr) : m_pOwner(owner) {}
  virtual ~CDistributionBar() = default;

  void SetGeometry(int32_t left, int32_t top, int32_t right, int32_t bottom, float lower,
                   float upper, float share);
  // Newest first.
  void AddComponent(CDomainElement* element) { m_components.push_front(element); }
  bool ContainsComponent(const CDomainElement* element) const;
  CDomainElement* GetFirstComponent() const;
  size_t GetCount() const { return m_components.size(); }
  const std::deque<CDomainElement*>& Components() const { return m_components; }
  // Left and top inclusive, right and bottom exclusive.
  bool HitTest(int32_t x, int32_t y) const;
  // 0 none of its elements in the list (or none at all), 1 some, 2 all; true when it changed.
  bool UpdateSelectionState(const std::vector<CDomainElement*>& selection);
  // Appends the elements the list does not hold yet.
  void AddComponentsTo(std::vector<CDomainElement*>& list) const;
  void RemoveComponentsFrom(std::vector<CDomainElement*>& list) const;
  void SetHoldsCurrent(bool holds) { m_bHoldsCurrent = holds ? 1 : 0; }

  virtual void Draw(winkit::DC& dc) const;

  float m_fLower = 0;
  float m_fUpper = 0;
  float m_fShare = 0;
  int m_nState = 0;
  int m_bHoldsCurrent = 0;
  int32_t m_left = 0;
  int32_t m_top = 0;
  int32_t m_right = 0;
  int32_t m_bottom = 0;

 private:
  std::deque<CDomainElement*> m_components;
  const void* m_pOwner;
};

class CDistPieWin {
 public:
  // The label: blue while selected on screen, handed to the text block, which draws it later.
  void Draw(winkit::DC& dc, CTextBlock& labels) const;
  // Outside the radius and inside its tenth, nothing; on a bounding angle, nothing.
  bool HitTestSlice(int32_t x, int32_t y) const;
  void ClearHighlight() { m_nSelected = 0; }

  int m_nSelected = 0;
  int32_t m_left = 0;
  int32_t m_top = 0;
  int32_t m_right = 0;
  int32_t m_bottom = 0;
  std::vector<CDomainElement*> m_components;
  float m_fStart = 0;  // radians, counter-clockwise from the right as seen on screen
  float m_fEnd = 0;
  std::string m_label;
  int m_bMarked = 0;  // holds the workspace's current element
};

}  // namespace mvshell
