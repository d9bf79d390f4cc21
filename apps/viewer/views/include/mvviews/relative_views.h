// The windows of an element's neighbourhood: the relative call document's graph of everything
// that reaches the element or that it reaches (calls between functions, inheritance between
// classes) and its table of direct callers and callees (ancestors and heirs); the relative use
// document's graph and table over use links. A click on a graph node makes its element current.
#pragma once

#include <cstdint>
#include <string>

#include <QMouseEvent>

#include "mvshell/call_graph_view.h"
#include "mvshell/list_view.h"
#include "winkit/runtime.h"

class CDomainElement;

namespace mvviews {

inline constexpr unsigned kStringRelativeNum = 15016;        // "Num"
inline constexpr unsigned kStringRelativeCalling = 15017;    // "Calling"
inline constexpr unsigned kStringRelativeCalled = 15018;     // "Called"
inline constexpr unsigned kStringRelativeAncestors = 15050;  // "Ancestors"
inline constexpr unsigned kStringRelativeHeirs = 15051;      // "Hiers"

// The graph of a relative document, drawn from the document's own builder without selection
// marks.
class CCompRelativeGraphView : public mvshell::CCallGraphView {
  WINKIT_DECLARE_DYNAMIC(CCompRelativeGraphView)
 public:
  CGraphBuilder* GetGraphBuilder() const override;
  void MarkSelection() override {}
  void OnContextChanged() override { RefreshView(); }
  void GetItemNames(std::wstring& first, std::wstring& second) const override;
  // A node under the point sends 33003 with its element.
  void OnLButtonDown(winkit::Point client);

 protected:
  CCompRelativeGraphView();
  void mousePressEvent(QMouseEvent* event) override;
};

class CCompRelativeCallView : public CCompRelativeGraphView {
  WINKIT_DECLARE_DYNAMIC(CCompRelativeCallView)
 public:
  static constexpr int kViewNameId = 29;
  CCompRelativeCallView();
  void OnInitialUpdate() override;
  const winkit::RuntimeClass* GetCompanionViewClass() const override;
  const uint32_t* GetOptionPages() const override;
};

// Named by string 113 "Relative use graph": the view name 112 has no string of its own.
class CCompRelativeUseView : public CCompRelativeGraphView {
  WINKIT_DECLARE_DYNAMIC(CCompRelativeUseView)
 public:
  static constexpr int kViewNameId = 113;
  CCompRelativeUseView();
  void OnInitialUpdate() override;
  const winkit::RuntimeClass* GetCompanionViewClass() const override;
  const uint32_t* GetOptionPages() const override;
};

// The direct neighbours of the element, side by side: "Num" and name of each caller (ancestor),
// then of each callee (heir); the element itself is never listed.
class CCompRelativeTable : public mvshell::CMrvListView {
  WINKIT_DECLARE_DYNAMIC(CCompRelativeTable)
 public:
  void OnInitialUpdate() override;
  virtual void RefreshContents();
  void OnContextChanged() override { RefreshContents(); }
  // A refill shows the current element again.
  void Fill() override { RefreshContents(); }
  void Fill(const CDomainElement* element);

 protected:
  // use: the table follows use links, else calls or inheritance.
  explicit CCompRelativeTable(bool use = false);

 private:
  bool use_;
};

class CCompRelativeCallTable : public CCompRelativeTable {
  WINKIT_DECLARE_DYNAMIC(CCompRelativeCallTable)
 public:
  static constexpr int kViewNameId = 166;
  CCompRelativeCallTable();
  void OnInitialUpdate() override;
  const uint32_t* GetOptionPages() const override;
};

class CCompRelativeUseTable : public CCompRelativeTable {
  WINKIT_DECLARE_DYNAMIC(CCompRelativeUseTable)
 public:
  static constexpr int kViewNameId = 171;
  CCompRelativeUseTable();
  void OnInitialUpdate() override;
  const uint32_t* GetOptionPages() const override;
};

}  // namespace mvviews
