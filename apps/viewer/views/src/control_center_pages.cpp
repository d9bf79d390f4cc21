/*
 * Provides control center pages that show a tree of selectable items and keep it in step with the
 * active view. One template does the work for three pairs of view and item, and small overloads of
 * CurrentItem, DefaultItems and ShowItem adapt it to each view. Activating a page fills the tree
 * from the view; a click passes the item to the view, and UpdatePage follows changes made in the
 * view. RegisterControlCenterPages installs the function that creates a page from its template id.
 */
#include "mvviews/control_center_pages.h"

#include "winkit/controls.h"

#include "mvshell/app.h"
#include "mvshell/environment.h"
#include "mvshell/paths.h"
#include "mvviewer/pseudo_code.h"
#include "mvviews/distribution_views.h"
#include "mvviews/pseudo_code_view.h"

namespace mvviews {

namespace {

// These overloads are picked by the view's type when the template is instantiated. A new view type
// needs all three functions.
CCriterionItem* CurrentItem(const CDomainCritDistributionView& view) { return view.GetCriterion(); }
CMetricItem* CurrentItem(const CDomainMetricDistributionView& view) { return view.GetMetric(); }
std::unique_ptr<CIterator<CCriterionItem*>> DefaultItems(const CDomainCritDistributionView& view) {
  return view.NewDefaultCriterionIterator();
}
std::unique_ptr<CIterator<CMetricItem*>> DefaultItems(const CDomainMetricDistributionView& view) {
  return view.NewDefaultMetricIterator();
}
void ShowItem(CDomainCritDistributionView& view, CCriterionItem* item) {
  view.SetCriterion(item, true);
}
void ShowItem(CDomainMetricDistributionView& view, CMetricItem* item) {
  view.SetMetric(item, true);
}
CLanguagePattern* CurrentItem(const CCompPseudoCodeView& view) { return view.GetPattern(); }
std::unique_ptr<CIterator<CLanguagePattern*>> DefaultItems(const CCompPseudoCodeView& view) {
  const CLanguagePatterns* patterns = view.GetLanguagePatterns();
  // A view without language patterns yields a null iterator, which Fill treats as an empty list.
  return std::unique_ptr<CIterator<CLanguagePattern*>>(patterns ? patterns->NewPatternIterator()
                                                                : nullptr);
}
void ShowItem(CCompPseudoCodeView& view, CLanguagePattern* pattern) {
  // The pattern is set before FillList runs, so that the list is built with the new one.
  view.SetPattern(pattern);
  view.FillList();
}

}  // namespace

template <class V, class Item>
CItemTreePage<V, Item>::CItemTreePage(winkit::Application& app, uint32_t templateId, int32_t treeId,
                                      bool& activating)
    : mvshell::PropertyPageBase(app, templateId, activating),
      tree_(dynamic_cast<winkit::TreeCtrl*>(Control(treeId))) {
  // The handler ignores both items it is given, as OnSelectionChanged reads the tree's caret
  // instead. Without a tree control the page still works, but shows nothing.
  if (tree_)
    tree_->onSelChanged = [this](winkit::TreeItem, winkit::TreeItem) { OnSelectionChanged(); };
}

template <class V, class Item>
V* CItemTreePage<V, Item>::ActiveItemView() const {
  // Gives null if the application is not a viewer, no child view is active or the active one is of
  // another type, so callers must test it.
  auto* viewer = dynamic_cast<mvshell::CViewerApp*>(&App());
  return viewer ? dynamic_cast<V*>(viewer->GetActiveChildView()) : nullptr;
}

template <class V, class Item>
bool CItemTreePage<V, Item>::OnSetActive() {
  if (!mvshell::PropertyPageBase::OnSetActive()) return false;
  V* view = ActiveItemView();
  if (!view) return false;
  // The item is recorded before the tree is filled, which lets the next UpdatePage see that
  // nothing has changed.
  shown_ = CurrentItem(*view);
  Fill(*view);
  Select(shown_);
  return true;
}

template <class V, class Item>
void CItemTreePage<V, Item>::Fill(V& view) {
  // While filling_ is set, OnSelectionChanged returns at once. Without it, emptying or filling the
  // tree could send an unwanted item to the view.
  filling_ = true;
  items_.clear();
  if (tree_) tree_->DeleteAllItems();
  std::unique_ptr<CIterator<Item*>> items = DefaultItems(view);
  while (tree_ && items && items->HasNext()) {
    Item* item = items->Next();
    const winkit::TreeItem row = tree_->InsertItem(mvshell::Narrow(item->GetName()));
    // Tree data is the zero-based index the item is about to get in items_, so it must be set
    // before the push: 0 for the first row.
    tree_->SetItemData(row, items_.size());
    items_.push_back(item);
  }
  filling_ = false;
}

template <class V, class Item>
void CItemTreePage<V, Item>::Select(const Item* item) {
  if (!tree_) return;
  // Selecting a row from code must not be taken for a user's click, which would call ShowItem on
  // the view again.
  filling_ = true;
  for (winkit::TreeItem row = tree_->FirstChild(winkit::kTreeRoot); row != winkit::kTreeRoot;
       row = tree_->NextSibling(row)) {
    const uint64_t index = tree_->ItemData(row);
    // The comparison is by pointer, and a row with an index out of range is passed over. If no row
    // matches, the tree's selection stays as it is.
    if (index < items_.size() && items_[index] == item) {
      tree_->SelectItem(row);
      break;
    }
  }
  filling_ = false;
}

template <class V, class Item>
void CItemTreePage<V, Item>::UpdatePage(winkit::View* view, bool disableIfNoHandler) {
  mvshell::PropertyPageBase::UpdatePage(view, disableIfNoHandler);
  auto* itemView = dynamic_cast<V*>(view);
  if (!itemView) return;
  Item* current = CurrentItem(*itemView);
  // An unchanged item ends the update here, so the tree is not searched and selected again on each
  // call.
  if (current == shown_) return;
  shown_ = current;
  Select(shown_);
}

template <class V, class Item>
void CItemTreePage<V, Item>::OnSelectionChanged() {
  if (filling_ || !tree_) return;
  V* view = ActiveItemView();
  const winkit::TreeItem row = tree_->Caret();
  // The root value stands for no row at the caret.
  if (!view || row == winkit::kTreeRoot) return;
  const uint64_t index = tree_->ItemData(row);
  if (index >= items_.size()) return;
  // shown_ is set before the view is told, so an update triggered by ShowItem already finds the
  // new item recorded.
  shown_ = items_[index];
  ShowItem(*view, shown_);
}

// The member functions are defined here and not in a header, so each pair in use must be
// instantiated explicitly or its users will not link.
template class CItemTreePage<CDomainCritDistributionView, CCriterionItem>;
template class CItemTreePage<CDomainMetricDistributionView, CMetricItem>;
template class CItemTreePage<CCompPseudoCodeView, CLanguagePattern>;

PropertyPage_DistributionCriteria::PropertyPage_DistributionCriteria(winkit::Application& app,
                                                                     bool& activating)
    : CItemTreePage(app, kTemplate, 1022, activating) {}

PropertyPage_DistributionMetric::PropertyPage_DistributionMetric(winkit::Application& app,
                                                                 bool& activating)
    : CItemTreePage(app, kTemplate, 1021, activating) {}

PropertyPage_PseudoCode::PropertyPage_PseudoCode(winkit::Application& app, bool& activating)
    : CItemTreePage(app, kTemplate, static_cast<int32_t>(CCompPseudoCodeView::kCmdStyle),
                    activating) {}

void RegisterControlCenterPages(mvshell::CEnvironment& env) {
  // The function keeps a reference to env, which must therefore outlive every call. The flag
  // activating is likewise passed on by reference to the page.
  env.controlCenterPage = [&env](uint32_t templateId,
                                 bool& activating) -> std::unique_ptr<mvshell::PropertyPageBase> {
    if (templateId == PropertyPage_DistributionCriteria::kTemplate)
      return std::make_unique<PropertyPage_DistributionCriteria>(env.App(), activating);
    if (templateId == PropertyPage_DistributionMetric::kTemplate)
      return std::make_unique<PropertyPage_DistributionMetric>(env.App(), activating);
    if (templateId == PropertyPage_PseudoCode::kTemplate)
      return std::make_unique<PropertyPage_PseudoCode>(env.App(), activating);
    // An id that belongs to none of these pages gives null, which the caller has to expect.
    return nullptr;
  };
}

}  // namespace mvviews
