// The workspace graphs: the call graph of a function workspace, the inheritance and use graphs
// of a class workspace. They show the graph builder the session keeps for the workspace, hold a
// reference on it while open, and turn clicks on node boxes into the same selection and
// current-element notifications the component table sends.
#pragma once

#include <QMouseEvent>
#include <cstdint>
#include <string>

#include "mvshell/call_graph_view.h"

class CWorkSpace;

namespace mvshell {
class CEnvironment;
}

namespace mvviews {

// The view names in the frame title.
inline constexpr int kStringCallGraphName = 156;  // "Call graph"
inline constexpr int kStringUseGraphName = 164;   // "Use graph"

// Mouse flags of a button press, as the click handling reads them.
inline constexpr uint32_t kMouseLeftButton = 0x0001;
using mvshell::kMouseControl;
using mvshell::kMouseShift;

// What the two workspace graphs share; each says its builder mode, name and menu rows.
class CDomainGraphView : public mvshell::CCallGraphView {
  WINKIT_DECLARE_DYNAMIC(CDomainGraphView)
 public:
  ~CDomainGraphView() override;

  CGraphBuilder* GetGraphBuilder() const override;
  void OnInitialUpdate() override;
  const winkit::RuntimeClass* GetCompanionViewClass() const override;
  void OnContextChanged() override { RefreshView(); }
  const uint32_t* GetOptionPages() const override;
  void GetItemNames(std::wstring& first, std::wstring& second) const override;
  void SelectItemNames(const std::wstring& /*first*/, const std::wstring& /*second*/) override {}
  void FillSelectorTree(mvshell::CSelectorNode& /*root*/) override {}

  // A press of the left button at a client point: the node under it becomes selected or
  // current as the keys say, then the zoomable view's own handling runs.
  void OnLButtonDown(uint32_t flags, winkit::Point client);
  // Whether the view holds a reference on its workspace's builder.
  bool HoldsGraphBuilder() const { return held_; }

 protected:
  CDomainGraphView(int viewNameId, int builderMode, const char* menuClass);
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void InstallHandlers();
  // The reference taken at the initial update goes back once, while the document is known.
  void GiveBuilderBack();
  mvshell::CEnvironment* Environment() const;
  CWorkSpace* Workspace() const;

  int builderMode_;
  const char* menuClass_;
  bool held_ = false;
};

// The call graph of a function workspace, the inheritance graph of a class workspace.
class CDomainCallGraphView : public CDomainGraphView {
  WINKIT_DECLARE_DYNAMIC(CDomainCallGraphView)
 public:
  CDomainCallGraphView();
};

// The use graph of a class workspace.
class CDomainUseGraphView : public CDomainGraphView {
  WINKIT_DECLARE_DYNAMIC(CDomainUseGraphView)
 public:
  CDomainUseGraphView();
};

}  // namespace mvviews
