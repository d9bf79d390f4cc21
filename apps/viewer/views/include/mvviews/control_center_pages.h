// The Control Center pages with an item tree: the criteria of the active criterion distribution
// view, the metrics of the active metric distribution view and the pseudo-code languages of the
// active pseudo-code view. Choosing an item shows it in the view; an item changed in the view is
// selected at the next update.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "mvshell/control_center.h"
#include "winkit/controls.h"

class CCriterionItem;
class CLanguagePattern;
class CMetricItem;

namespace mvshell {
class CEnvironment;
}

namespace mvviews {

class CDomainCritDistributionView;
class CDomainMetricDistributionView;
class CCompPseudoCodeView;

// A page whose tree lists the items of the active view of class V; refuses activation when the
// active view is of another class.
template <class V, class Item>
class CItemTreePage : public mvshell::PropertyPageBase {
 public:
  CItemTreePage(winkit::Application& app, uint32_t templateId, int32_t treeId, bool& activating);
  bool OnSetActive() override;
  void UpdatePage(winkit::View* view, bool disableIfNoHandler) override;
  winkit::TreeCtrl* Tree() const { return tree_; }
  Item* Shown() const { return shown_; }

 private:
  V* ActiveItemView() const;
  void Fill(V& view);
  void Select(const Item* item);
  void OnSelectionChanged();

  winkit::TreeCtrl* tree_ = nullptr;
  // The tree's item data are indexes into items_.
  std::vector<Item*> items_;
  Item* shown_ = nullptr;
  bool filling_ = false;
};

class PropertyPage_DistributionCriteria
    : public CItemTreePage<CDomainCritDistributionView, CCriterionItem> {
 public:
  static constexpr uint32_t kTemplate = 313;
  PropertyPage_DistributionCriteria(winkit::Application& app, bool& activating);
};

class PropertyPage_DistributionMetric
    : public CItemTreePage<CDomainMetricDistributionView, CMetricItem> {
 public:
  static constexpr uint32_t kTemplate = 314;
  PropertyPage_DistributionMetric(winkit::Application& app, bool& activating);
};

class PropertyPage_PseudoCode : public CItemTreePage<CCompPseudoCodeView, CLanguagePattern> {
 public:
  static constexpr uint32_t kTemplate = 316;
  PropertyPage_PseudoCode(winkit::Application& app, bool& activating);
};

// The pages above for the Control Center of the session's main frame.
void RegisterControlCenterPages(mvshell::CEnvironment& env);

}  // namespace mvviews
