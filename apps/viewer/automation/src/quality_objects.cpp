/*
 * Answers automation requests about metrics, criteria, factors and their categories. Items and
 * categories keep a pointer into the project's quality model and search the current model for that
 * address before following it, so one whose project was closed gives an empty answer. Component
 * lists come from a temporary workspace filtered by a test and then passed to the sorting code.
 * Graphs come from a view opened on the current workspace, captured and closed again.
 */
#include "mvauto/quality_objects.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "mvauto/auto_views.h"
#include "mvauto/component_sort.h"
#include "mvauto/workspace_helpers.h"
#include "mvdata/category.h"
#include "mvshell/app.h"
#include "mvshell/document.h"
#include "mvshell/environment.h"
#include "mvshell/notification.h"
#include "mvshell/paths.h"
#include "mvviewer/project.h"
#include "mvviewer/quality.h"
#include "mvviewer/text.h"
#include "mvviewer/workspace.h"
#include "mvviews/distribution_views.h"
#include "mvviews/quality_report.h"

namespace mvauto {

namespace {

constexpr unsigned kStringMinusInfinity = 16028;  // "-oo"
constexpr unsigned kStringPlusInfinity = 16029;   // "+oo"
constexpr int kAllScopes = -1;

CViewerQualityModel* CurrentModel(const mvshell::CEnvironment& env) {
  CEnvProject* project = env.GetCurrentProject();
  return project ? project->GetQualityModel() : nullptr;
}

// Every criterion the model reaches: its own list, then those its factors name.
std::vector<CCriterionItem*> ReachableCriteria(const CViewerQualityModel& model) {
  std::vector<CCriterionItem*> criteria = DrainNewIterator(model.NewCriterionIterator(kAllScopes));
  // Criteria named by several factors, or already in the model's own list, are added once. A model
  // listing A and B with a factor naming B and C gives A, B, C.
  for (CFactorItem* factor : DrainNewIterator(model.NewFactorIterator(kAllScopes)))
    for (CCriterionItem* criterion : DrainNewIterator(factor->NewCriterionIterator()))
      if (std::find(criteria.begin(), criteria.end(), criterion) == criteria.end())
        criteria.push_back(criterion);
  return criteria;
}

// Whether the model holds the item: the address is only compared, never followed, so an item of
// a closed project is simply not found.
bool ModelHolds(const CViewerQualityModel& model, const CQualityItem* item) {
  // The parameter is generic because the lists hold pointers of different item types, each
  // compared with the base pointer.
  const auto holds = [item](const auto& items) {
    return std::find(items.begin(), items.end(), item) != items.end();
  };
  if (holds(DrainNewIterator(model.NewMetricIterator(kAllScopes))) ||
      holds(DrainNewIterator(model.NewFactorIterator(kAllScopes))))
    return true;
  // A metric may be reachable only through a criterion, so each criterion's own metrics are
  // searched as well.
  for (CCriterionItem* criterion : ReachableCriteria(model)) {
    if (criterion == item || holds(DrainNewIterator(criterion->NewMetricIterator()))) return true;
  }
  return false;
}

bool Holds(const std::vector<CCategoryItem*>& categories, const CCategoryItem* category) {
  return std::find(categories.begin(), categories.end(), category) != categories.end();
}

// Values outside the 16-bit range stop at its ends instead of wrapping: 40000 becomes 32767 and
// -40000 becomes -32768.
int16_t ToI2(int value) {
  return static_cast<int16_t>(std::clamp<int>(value, INT16_MIN, INT16_MAX));
}

// A bound as a 4-byte real, or the text that stands for an infinite one.
Variant BoundValue(float bound) {
  Variant out;
  if (std::isinf(bound)) {
    SetVariantString(
        out, mvviewer::LoadViewerString(bound < 0 ? kStringMinusInfinity : kStringPlusInfinity));
  } else {
    SetVariantFloat(out, bound);
  }
  return out;
}

// The components of a temporary workspace for the item that the test keeps, sorted; nothing for
// an application item or when none is kept.
AutoRef CollectSorted(mvshell::CEnvironment& env, const CQualityItem* item,
                      const std::function<bool(CWorkSpace&, CComponent&)>& keep,
                      const Variant& sort, const Variant& sortItem) {
  CWorkSpace* workspace = AutoNewWorkspaceFor(env, item);
  if (!workspace) return nullptr;
  // The hold removes this workspace on return. That is possible because only components are passed
  // on; AutoSortedCollection builds its own workspace, with its own elements, from them.
  const CWorkspaceHold hold(env, workspace);
  std::vector<CComponent*> kept;
  // An element without a component is dropped before keep is called, so the tests can take a
  // component reference.
  AutoCollectComponents(*workspace, kept, [&](const CDomainElement& element) {
    CComponent* component = element.GetComponent();
    return component && keep(*workspace, *component);
  });
  return AutoSortedCollection(env, kept, sort, sortItem);
}

// The distribution view of the class on the current workspace, set up by show and drawn; nothing
// for an application item, without a current workspace or when the item does not match it.
AutoRef DistributionGraph(mvshell::CEnvironment& env, const CQualityItem* item,
                          const winkit::RuntimeClass& viewClass,
                          const std::function<void(winkit::View&)>& show) {
  CWorkSpace* workspace = env.GetCurrentWorkspace();
  // The item is tested for null before its scope is read, and ItemMatchesWorkspace rejects a null
  // workspace, so the workspace can be followed below.
  if (!item || item->GetScope() == kScopeBitApplication || !ItemMatchesWorkspace(item, workspace))
    return nullptr;
  mvshell::CViewerDocTemplate* workspaces =
      env.App().GetTemplate(mvshell::kTemplateFunctionWorkspace);
  if (!workspaces) return nullptr;
  winkit::View* view = nullptr;
  mvshell::CMrvDocument* document =
      AutoOpenView(env, *workspaces, viewClass, view, mvshell::Narrow(workspace->GetName()));
  if (!document) return nullptr;
  AutoRef graph;
  // A document can open without yielding a view. The graph is then null, but the document must
  // still be closed.
  if (view) {
    show(*view);
    graph = AutoGraphFromView(env, dynamic_cast<mvshell::CMrvView*>(view));
  }
  // The graph is captured before this, as the view does not outlast its document.
  AutoCloseDocument(env, *document);
  return graph;
}

}  // namespace

// ---- quality items

CQualityItem* CAutoQualityItem::GetLiveItem() const {
  // Gives the item only while the current project's model still holds its address. The methods
  // below go through this instead of using item_ directly, and treat null as an item that is gone.
  const CViewerQualityModel* model = CurrentModel(env_);
  return item_ && model && ModelHolds(*model, item_) ? item_ : nullptr;
}

// The scope is compared as a whole, so one with several bits set gives 0, the same as an item that
// is gone.
int16_t CAutoQualityItem::Kind() {
  const CQualityItem* item = GetLiveItem();
  if (!item) return 0;
  switch (item->GetScope()) {
    case kScopeBitFunction: return 1;
    case kScopeBitClass: return 2;
    case kScopeBitApplication: return 3;
    default: return 0;
  }
}

std::wstring CAutoMetric::Name() {
  const auto* metric = dynamic_cast<CMetricItem*>(GetLiveItem());
  return metric ? metric->GetShortName() : std::wstring();
}

std::wstring CAutoMetric::ShortName() {
  const CQualityItem* metric = GetLiveItem();
  return metric ? metric->GetName() : std::wstring();
}

// The text for a live item is a single character with code 1, not the digit.
std::wstring CAutoMetric::Type() {
  return GetLiveItem() ? std::wstring(1, L'\x01') : std::wstring();
}

// Three kinds of result are possible: an empty variant when the metric is gone or has no minimum,
// a text for an infinite bound, and a real for a finite one.
Variant CAutoMetric::Min() {
  const auto* metric = dynamic_cast<CMetricItem*>(GetLiveItem());
  float bound = 0;
  if (!metric || !metric->GetMin(bound)) return {};
  return BoundValue(bound);
}

Variant CAutoMetric::Max() {
  const auto* metric = dynamic_cast<CMetricItem*>(GetLiveItem());
  float bound = 0;
  if (!metric || !metric->GetMax(bound)) return {};
  return BoundValue(bound);
}

namespace {

// Whether the workspace gives the component a value within the metric's bounds (both included);
// an external component never does.
bool Satisfies(CWorkSpace& workspace, CComponent& component, CMetricItem& metric) {
  // The order matters: the value is filled in only if GetMetricValue succeeds, so the bounds test
  // must come last.
  float value = 0;
  return !component.IsExternal() && workspace.GetMetricValue(&component, &metric, value) &&
         metric.IsInBounds(value);
}

// The unsatisfying list is the exact complement of the satisfying one among the components tested.
// With bounds 1 to 10, a value of 10 satisfies; 11 does not, and neither does a component without
// a value or an external one.
AutoRef SatisfyingOrNot(mvshell::CEnvironment& env, CQualityItem* item, bool wanted,
                        const Variant& sort, const Variant& sortItem) {
  auto* metric = dynamic_cast<CMetricItem*>(item);
  if (!metric) return nullptr;
  return CollectSorted(
      env, metric,
      [&](CWorkSpace& workspace, CComponent& component) {
        return Satisfies(workspace, component, *metric) == wanted;
      },
      sort, sortItem);
}

}  // namespace

AutoRef CAutoMetric::SatisfyingComponents(const Variant& sort, const Variant& item) {
  return SatisfyingOrNot(env_, GetLiveItem(), true, sort, item);
}

AutoRef CAutoMetric::UnsatisfyingComponents(const Variant& sort, const Variant& item) {
  return SatisfyingOrNot(env_, GetLiveItem(), false, sort, item);
}

AutoRef CAutoMetric::ComponentDistribution(bool fixedScale) {
  auto* metric = dynamic_cast<CMetricItem*>(GetLiveItem());
  // The metric may be null here: DistributionGraph then returns before it calls the lambda, so the
  // lambda can rely on a metric.
  return DistributionGraph(
      env_, metric, mvviews::CDomainMetricDistributionView::kClass, [&](winkit::View& view) {
        auto* distribution = dynamic_cast<mvviews::CDomainMetricDistributionView*>(&view);
        if (!distribution) return;
        // A fixed scale is the metric's limits; otherwise the bounds follow
        // the values.
        distribution->SetLimitsMode(fixedScale ? 1 : 0);
        // The limits mode is set first, so it is already in place when the metric arrives.
        distribution->SetMetric(metric, true);
      });
}

std::wstring CAutoCriterion::Name() {
  const CQualityItem* criterion = GetLiveItem();
  return criterion ? criterion->GetName() : std::wstring();
}

// A criterion without weights gives an empty collection; null is kept for a criterion that is
// gone. The metric and weight are copied into records, so the collection does not refer to the
// weight objects.
AutoRef CAutoCriterion::MetricWeights() {
  const auto* criterion = dynamic_cast<CCriterionItem*>(GetLiveItem());
  if (!criterion) return nullptr;
  std::vector<MetricWeight> records;
  for (const CMetricWeight* weight : DrainNewIterator(criterion->NewWeightIterator()))
    records.push_back({weight->GetMetricItem(), weight->GetWeight()});
  return std::make_unique<CAutoMetricWeightCollection>(env_, std::move(records));
}

AutoRef CAutoCriterion::ComponentDistribution() {
  auto* criterion = dynamic_cast<CCriterionItem*>(GetLiveItem());
  return DistributionGraph(
      env_, criterion, mvviews::CDomainCritDistributionView::kClass, [&](winkit::View& view) {
        if (auto* distribution = dynamic_cast<mvviews::CDomainCritDistributionView*>(&view))
          distribution->SetCriterion(criterion, true);
      });
}

AutoRef CAutoCriterion::CritCategories() {
  const auto* criterion = dynamic_cast<CCriterionItem*>(GetLiveItem());
  if (!criterion) return nullptr;
  return std::make_unique<CAutoCritCategoryCollection>(
      env_, DrainNewIterator(criterion->NewCategoryIterator()));
}

std::wstring CAutoFactor::Name() {
  const CQualityItem* factor = GetLiveItem();
  return factor ? factor->GetName() : std::wstring();
}

AutoRef CAutoFactor::FactorCategories() {
  const auto* factor = dynamic_cast<CFactorItem*>(GetLiveItem());
  if (!factor) return nullptr;
  return std::make_unique<CAutoFactorCategoryCollection>(
      env_, DrainNewIterator(factor->NewCategoryIterator()));
}

// Applies the same conditions as DistributionGraph, but the factor is handed over by name for the
// view to select.
AutoRef CAutoFactor::ReportGraph() {
  const CQualityItem* factor = GetLiveItem();
  CWorkSpace* workspace = env_.GetCurrentWorkspace();
  if (!factor || factor->GetScope() == kScopeBitApplication ||
      !ItemMatchesWorkspace(factor, workspace))
    return nullptr;
  mvshell::CViewerDocTemplate* workspaces =
      env_.App().GetTemplate(mvshell::kTemplateFunctionWorkspace);
  if (!workspaces) return nullptr;
  return AutoMakeSelectorView(env_, *workspaces, mvviews::CDomainQualityReportView::kClass,
                              mvshell::Narrow(workspace->GetName()), factor->GetName());
}

AutoRef CAutoFactor::Criteria() {
  const auto* factor = dynamic_cast<CFactorItem*>(GetLiveItem());
  if (!factor) return nullptr;
  // The collection takes base pointers, so the criteria are copied over one by one instead of
  // moving the vector.
  std::vector<CQualityItem*> criteria;
  for (CCriterionItem* criterion : DrainNewIterator(factor->NewCriterionIterator()))
    criteria.push_back(criterion);
  return std::make_unique<CAutoCriterionCollection>(env_, std::move(criteria));
}

// ---- categories

std::wstring CAutoCategory::Name() { return FindOwner() ? item_->GetName() : std::wstring(); }

// FindOwner must come first: it only compares item_, and finding an owner shows that the item
// still exists and may be followed. A result of 0 can therefore mean a real bound of 0, a missing
// category or an item that is gone.
int16_t CAutoCategory::RatingMin() {
  return FindOwner() && item_->GetCategory() ? ToI2(item_->GetCategory()->lower) : 0;
}

int16_t CAutoCategory::RatingMax() {
  return FindOwner() && item_->GetCategory() ? ToI2(item_->GetCategory()->upper) : 0;
}

// One of the two casts succeeds, depending on whether the derived class found a criterion or a
// factor as owner, and this selects the lookup in the lambda.
AutoRef CAutoCategory::OwnedComponents(const Variant& sort, const Variant& item) {
  CQualityItem* owner = FindOwner();
  if (!owner) return nullptr;
  auto* criterion = dynamic_cast<CCriterionItem*>(owner);
  auto* factor = dynamic_cast<CFactorItem*>(owner);
  return CollectSorted(
      env_, owner,
      [&](CWorkSpace& workspace, CComponent& component) {
        if (component.IsExternal()) return false;
        const CCategoryItem* category = criterion
                                            ? workspace.GetCriteriaCategory(&component, criterion)
                                            : workspace.GetFactorCategory(&component, factor);
        // Categories are matched by address, not by name or rating. A component without a category
        // gives null, which cannot match, because item_ is not null once an owner was found.
        return category == item_;
      },
      sort, item);
}

// Searches the reachable criteria rather than the model's own list, so a category of a criterion
// that only a factor names is found too.
CQualityItem* CAutoCritCategory::FindOwner() const {
  const CViewerQualityModel* model = CurrentModel(env_);
  if (!model || !item_) return nullptr;
  for (CCriterionItem* criterion : ReachableCriteria(*model))
    if (Holds(criterion->GetCategories(), item_)) return criterion;
  return nullptr;
}

// The score exists only in criteria categories, so the cast decides; a category of another type
// gives 0, as does one without an owner.
int16_t CAutoCritCategory::FactorContribution() {
  if (!FindOwner()) return 0;
  const auto* category = dynamic_cast<const CMvCriteriaCategory*>(item_->GetCategory());
  return category ? ToI2(category->score) : 0;
}

// Returns the first factor whose categories include the item, or null when there is no model or no
// match.
CQualityItem* CAutoFactorCategory::FindOwner() const {
  const CViewerQualityModel* model = CurrentModel(env_);
  if (!model || !item_) return nullptr;
  for (CFactorItem* factor : DrainNewIterator(model->NewFactorIterator(kAllScopes)))
    if (Holds(factor->GetCategories(), item_)) return factor;
  return nullptr;
}

// ---- collections

AutoRef CAutoMetricWeightCollection::Metric(int16_t index) {
  // Indexes start at 1: with three records, 1 reads the first and 3 the last, while 0 and 4 give
  // null. The range test must precede the cast, which would turn a negative index into a huge one.
  if (index < 1 || index > Number()) return nullptr;
  CQualityItem* metric = records_[static_cast<std::size_t>(index) - 1].metric;
  return metric ? std::make_unique<CAutoMetric>(env_, metric) : nullptr;
}

// Uses the same range as Metric. An index outside it gives 0, which looks the same as a stored
// weight of 0.
float CAutoMetricWeightCollection::Weight(int16_t index) {
  if (index < 1 || index > Number()) return 0.0F;
  return records_[static_cast<std::size_t>(index) - 1].weight;
}

}  // namespace mvauto
