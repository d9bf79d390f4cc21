/*
 * Wraps the metrics, criteria, factors and categories of a quality model in viewer items and
 * answers searches over them by name, scope, index or family. Each item attaches itself to its
 * model object, and WrapperOf finds it again from there, so one model object keeps one item and
 * items can be compared by pointer. The constructor adds missing built-in metrics, then wraps
 * metrics, criteria and factors in that order, since each kind refers to the one before. Items
 * needed for objects outside these lists are made on demand and kept in extras_. Destruction runs
 * the other way, from factors down to metrics.
 */
#include "mvviewer/quality.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_set>

#include "mvdata/category.h"
#include "mvdata/formula.h"
#include "mvdata/metricbase.h"
#include "mvdata/project.h"
#include "mvdata/qualitymodel.h"
#include "mvdata/qualitymodelfile.h"
#include "mvviewer/text.h"
#include "wrapper.h"

using mvviewer::FromModel;
using mvviewer::ToModel;

// ---- items

CMetricItem::CMetricItem(CMvMetric* metric, int index)
    : CQualityItem(FromModel(metric->mnemonic)), metric_(metric), index_(index) {
  // From here on the item can be found from the metric. The destructor undoes this and needs
  // metric_ again, so the item must go before its model object.
  AttachWrapper(metric_, this);
}

CMetricItem::~CMetricItem() { DetachWrapper(metric_, this); }

CMvMapObject* CMetricItem::GetModelObject() const { return metric_; }

// The tests run from application to function and the first match decides, so exactly one bit is
// returned.
int CMetricItem::GetScope() const {
  if (metric_->IsApplicationMetric()) return kScopeBitApplication;
  if (metric_->IsClassMetric()) return kScopeBitClass;
  if (metric_->IsFunctionMetric()) return kScopeBitFunction;
  return kScopeBitOther;
}

bool CMetricItem::IsGraphComputed() const {
  // Both ends of the range belong to it; 44 is also the highest index that
  // NewBuiltinMetricIterator accepts.
  return index_ == kBuiltinIB || (index_ >= 37 && index_ <= 44);
}

int CMetricItem::GetMin(float& out) const {
  // Coverage metrics run from 0 to 100 whatever bounds the model states. Other bounds are narrowed
  // to float.
  out = GetFamily() == kFamilyCoverage ? 0.0f : static_cast<float>(metric_->minimum);
  return 1;
}

int CMetricItem::GetMax(float& out) const {
  out = GetFamily() == kFamilyCoverage ? 100.0f : static_cast<float>(metric_->maximum);
  return 1;
}

// Both bounds are included: for a coverage metric 100 is inside and 100.5 is not. Because the
// bounds are floats like the value, a value of 0.1f still equals a maximum of 0.1. A NaN fails
// both comparisons and is outside.
bool CMetricItem::IsInBounds(float value) const {
  float low = 0;
  float high = 0;
  GetMin(low);
  GetMax(high);
  return value >= low && value <= high;
}

// The metric's own name comes first, then that of its basic metric. An empty result tells the
// model's constructor to fill in a built-in description.
std::wstring CMetricItem::GetShortName() const {
  if (!metric_->name.empty()) return FromModel(metric_->name);
  if (const CMvBasicMetric* basic = metric_->GetBasicMetric()) return FromModel(basic->GetName());
  return {};
}

CCategoryItem::CCategoryItem(CMvCategory* category)
    : CNamedObject(FromModel(category->name)), category_(category) {
  AttachWrapper(category_, this);
}

CCategoryItem::~CCategoryItem() { DetachWrapper(category_, this); }

CMvMapObject* CCategoryItem::GetModelObject() const { return category_; }

namespace {

// Inserts each category's item before the first item of a worse rank: the best category (the
// one no other category lies wholly above) comes first, equal ranks keep the model's order.
template <class Category>
void RankCategories(const std::vector<Category*>& categories, std::vector<CCategoryItem*>& items,
                    CCategoryItem* (*wrap)(Category*, CViewerQualityModel&),
                    CViewerQualityModel& owner) {
  // The rank is the number of categories that start above this one's upper end. For the ranges
  // 0-10, 11-20 and 21-30 the ranks are 2, 1 and 0, so the items end up as 21-30, 11-20, 0-10.
  // Ranges that merely touch do not count as above each other.
  auto rank = [&](const CMvCategory* category) {
    return std::count_if(categories.begin(), categories.end(),
                         [&](const Category* other) { return other->lower > category->upper; });
  };
  // Runs parallel to items, which therefore has to be empty on entry, or the offsets would point
  // to wrong places.
  std::vector<long> ranks;
  for (Category* category : categories) {
    CCategoryItem* item = wrap(category, owner);
    const long r = rank(category);
    // Looking for a strictly greater rank puts an equal one behind those already present.
    auto at = std::find_if(ranks.begin(), ranks.end(), [&](long other) { return other > r; });
    const auto offset = at - ranks.begin();
    ranks.insert(at, r);
    items.insert(items.begin() + offset, item);
  }
}

// Collects the categories into a vector first, because a rank needs the complete list. The next
// method moves the position on, and a null position ends the walk.
template <class Category, class Owner, class Next>
std::vector<Category*> CategoriesOf(Owner* owner, MvPosition first, Next next) {
  std::vector<Category*> out;
  for (MvPosition p = first; p;) out.push_back((owner->*next)(p));
  return out;
}

}  // namespace

// The item makes its own category items, while the metric items behind its weights belong to the
// quality model.
CCriterionItem::CCriterionItem(CMvCriteria* criterion, CViewerQualityModel& owner)
    : CQualityItem(FromModel(criterion->name)), criterion_(criterion) {
  AttachWrapper(criterion_, this);
  RankCategories<CMvCriteriaCategory>(
      CategoriesOf<CMvCriteriaCategory>(criterion, criterion->GetFirstCriteriaCategoryPosition(),
                                        &CMvCriteria::GetNextCriteriaCategory),
      categories_,
      [](CMvCriteriaCategory* c, CViewerQualityModel& m) { return new CCategoryItem(c); }, owner);
  // Each weight goes to the head: the list ends in the reverse order of the formula's leaves.
  for (CMvIdentifierExpr* leaf : MvFormulaLeaves(criterion->GetFormula())) {
    // The type test makes the static_cast below valid; leaves of other kinds and leaves without a
    // metric are left out.
    if (!leaf || !leaf->IsMetricExpr()) continue;
    CMvMetric* metric = static_cast<CMvMetricExpr*>(leaf)->GetMetric();
    if (!metric) continue;
    // For the leaves A, B, C the list becomes C, B, A. A metric used twice in the formula gets two
    // weights.
    weights_.insert(weights_.begin(), new CMetricWeight(owner.MetricItemOf(metric)));
  }
}

// Deletes the categories and the weights, but not the metric items that the weights point to.
CCriterionItem::~CCriterionItem() {
  DeleteAllInList(categories_);
  DeleteAllInList(weights_);
  DetachWrapper(criterion_, this);
}

CMvMapObject* CCriterionItem::GetModelObject() const { return criterion_; }

int CCriterionItem::GetScope() const {
  if (criterion_->IsApplicationCriteria()) return kScopeBitApplication;
  if (criterion_->IsClassCriteria()) return kScopeBitClass;
  if (criterion_->IsFunctionCriteria()) return kScopeBitFunction;
  return kScopeBitOther;
}

CIterator<CCategoryItem*>* CCriterionItem::NewCategoryIterator() const {
  return new CVectorIterator<CCategoryItem*>(categories_);
}

CIterator<CMetricWeight*>* CCriterionItem::NewWeightIterator() const {
  return new CVectorIterator<CMetricWeight*>(weights_);
}

// Follows the weights one to one, so a metric that occurs twice in the formula is delivered twice.
CIterator<CMetricItem*>* CCriterionItem::NewMetricIterator() const {
  std::vector<CMetricItem*> items;
  for (const CMetricWeight* weight : weights_) items.push_back(weight->GetMetricItem());
  return new CVectorIterator<CMetricItem*>(std::move(items));
}

// Builds the factor from the criteria in its formula and gathers their metrics. If the leaves are
// K1 with metrics A, B and K2 with B, C, criteria_ becomes K2, K1 and metrics_ becomes B, A, C,
// since each criterion lists its metrics in reverse.
CFactorItem::CFactorItem(CMvFactor* factor, CViewerQualityModel& owner)
    : CQualityItem(FromModel(factor->name)), factor_(factor) {
  AttachWrapper(factor_, this);
  RankCategories<CMvFactorCategory>(
      CategoriesOf<CMvFactorCategory>(factor, factor->GetFirstFactorCategoryPosition(),
                                      &CMvFactor::GetNextFactorCategory),
      categories_,
      [](CMvFactorCategory* c, CViewerQualityModel& m) { return new CCategoryItem(c); }, owner);
  for (CMvIdentifierExpr* leaf : MvFormulaLeaves(factor->GetFormula())) {
    if (!leaf || !leaf->IsCriteriaExpr()) continue;
    CMvCriteria* criterion = static_cast<CMvCriteriaExpr*>(leaf)->GetCriteria();
    if (!criterion) continue;
    CCriterionItem* item = owner.CriterionItemOf(criterion);
    criteria_.insert(criteria_.begin(), item);
    std::unique_ptr<CIterator<CMetricItem*>> metrics(item->NewMetricIterator());
    while (metrics->HasNext()) {
      CMetricItem* metric = metrics->Next();
      // Metrics shared by several criteria are entered once, at the place where they first occur.
      // Comparing pointers is enough because a metric has a single item.
      if (std::find(metrics_.begin(), metrics_.end(), metric) == metrics_.end()) {
        metrics_.push_back(metric);
      }
    }
  }
}

CFactorItem::~CFactorItem() {
  // The criterion and metric items are shared with the quality model, so they are left alone here.
  DeleteAllInList(categories_);
  DetachWrapper(factor_, this);
}

CMvMapObject* CFactorItem::GetModelObject() const { return factor_; }

int CFactorItem::GetScope() const {
  if (factor_->IsApplicationFactor()) return kScopeBitApplication;
  if (factor_->IsClassFactor()) return kScopeBitClass;
  if (factor_->IsFunctionFactor()) return kScopeBitFunction;
  return kScopeBitOther;
}

CIterator<CCategoryItem*>* CFactorItem::NewCategoryIterator() const {
  return new CVectorIterator<CCategoryItem*>(categories_);
}

CIterator<CCriterionItem*>* CFactorItem::NewCriterionIterator() const {
  return new CVectorIterator<CCriterionItem*>(criteria_);
}

CIterator<CMetricItem*>* CFactorItem::NewMetricIterator() const {
  return new CVectorIterator<CMetricItem*>(metrics_);
}

// ---- the model wrapper

CViewerQualityModel::CViewerQualityModel(CMvQualityModel* model, const CBuiltinMetrics& builtins)
    : model_(model), builtins_(builtins) {
  AttachWrapper(model_, this);
  // Must come before the walk over the metrics, so that the added ones get items as well.
  InstallBuiltinMetrics();
  for (MvPosition p = model_->GetFirstMetricPosition(); p;) {
    CMvMetric* metric = model_->GetNextMetric(p);
    if (!metric) continue;
    const int index = IndexOf(metric);
    CMetricItem* item = WrapperOf<CMetricItem>(metric);
    if (item) {
      // An item that already exists may carry kBuiltinUnknown from MetricItemOf, so its index is
      // set anew.
      item->SetIndex(index);
    } else {
      item = new CMetricItem(metric, index);
    }
    if (index >= 0 && index < kBuiltinFunctionMetricCount && item->GetShortName().empty()) {
      // The description is written into the model's metric itself; GetShortName reads it from
      // there, so the item needs no update.
      metric->name = ToModel(builtins_.GetDescription(index));
    }
    AddMetric(item);
  }
  for (MvPosition p = model_->GetFirstCriteriaPosition(); p;) {
    CMvCriteria* criterion = model_->GetNextCriteria(p);
    // A criterion that already has an item is not wrapped again, as a second item would break the
    // one-to-one link.
    if (!criterion || WrapperOf<CCriterionItem>(criterion)) continue;
    AddCriterion(new CCriterionItem(criterion, *this));
  }
  for (MvPosition p = model_->GetFirstFactorPosition(); p;) {
    CMvFactor* factor = model_->GetNextFactor(p);
    if (!factor || WrapperOf<CFactorItem>(factor)) continue;
    AddFactor(new CFactorItem(factor, *this));
  }
}

CViewerQualityModel::~CViewerQualityModel() {
  // Factors and criteria first: their items point at metric items.
  DeleteAllInList(factors_);
  DeleteAllInList(criteria_);
  // These items may be used by the factors and criteria deleted above, and may themselves point at
  // listed metric items, so they are released between the two.
  extras_.clear();
  DeleteAllInList(metrics_);
  DetachWrapper(model_, this);
}

CMvMapObject* CViewerQualityModel::GetModelObject() const { return model_; }

// Links a metric for each known built-in function metric whose mnemonic the model lacks. One that
// the model already defines is kept with its own bounds and formula.
void CViewerQualityModel::InstallBuiltinMetrics() {
  CMvMetricBase* base = nullptr;
  if (CMvQualityModelFile* file = model_->GetQualityModelFile()) {
    if (CMvProject* project = file->GetProject()) base = project->GetMetricBase();
  }
  constexpr double kInf = std::numeric_limits<double>::infinity();
  for (int index = 0; index < kBuiltinFunctionMetricCount; ++index) {
    if (!builtins_.Knows(index)) continue;
    const std::u16string mnemonic = ToModel(builtins_.GetMnemonic(index));
    if (model_->FindFunctionMetric(mnemonic.c_str())) continue;
    const std::u16string name = ToModel(builtins_.GetDescription(index));
    // Without a metric base, as when the model has no file or project, the position is -1.
    const int position = base ? base->GetBasicMetricIndex(mnemonic.c_str(), 0, false) : -1;
    // Infinite bounds let IsInBounds accept every number for these metrics, unless they belong to
    // the coverage family.
    model_->LinkMetric(new CBuiltinFunctionMetric(name.c_str(), u"", position, -kInf, kInf,
                                                  kMvValueTypeReal, mnemonic.c_str(), u""));
  }
}

// Application and class metrics each share one fixed index. A function metric is identified by the
// mnemonic of its basic metric, or by its own when it has none.
int CViewerQualityModel::IndexOf(CMvMetric* metric) const {
  if (metric->IsApplicationMetric()) return kBuiltinApplication;
  if (metric->IsClassMetric()) return kBuiltinClass;
  if (!metric->IsFunctionMetric()) return kBuiltinUnknown;
  const CMvBasicMetric* basic = metric->GetBasicMetric();
  if (!basic) return builtins_.GetIndex(FromModel(metric->mnemonic));
  int index = builtins_.GetIndex(FromModel(basic->GetMnemonic()));
  if (index != kBuiltinUnknown) return index;
  // The basic metric may be known under another mnemonic; the first alias with a built-in index
  // decides.
  for (const CMvAliasMetric* alias : basic->GetAliasMetrics()) {
    index = builtins_.GetIndex(FromModel(alias->GetMnemonic()));
    if (index != kBuiltinUnknown) return index;
  }
  return kBuiltinUnknown;
}

namespace {

template <class Item>
Item* FindNamed(const std::vector<Item*>& items, std::wstring_view name, int mask) {
  // The same name may occur in several scopes, so the mask takes part in the match; the first hit
  // in list order is returned.
  for (Item* item : items) {
    if (item->HasScope(mask) && item->GetName() == name) return item;
  }
  return nullptr;
}

template <class Item>
CIterator<Item*>* NewScopeIterator(const std::vector<Item*>& items, int mask) {
  std::vector<Item*> selected;
  for (Item* item : items) {
    if (item->HasScope(mask)) selected.push_back(item);
  }
  return new CVectorIterator<Item*>(std::move(selected));
}

}  // namespace

CMetricItem* CViewerQualityModel::FindMetric(std::wstring_view name, int mask) const {
  return FindNamed(metrics_, name, mask);
}

CCriterionItem* CViewerQualityModel::FindCriterion(std::wstring_view name, int mask) const {
  return FindNamed(criteria_, name, mask);
}

CFactorItem* CViewerQualityModel::FindFactor(std::wstring_view name, int mask) const {
  return FindNamed(factors_, name, mask);
}

// Several metrics can share an index, and the language picks among them: the first one whose
// quality model lists that language is taken. Without a language the first match is enough. Null
// means none was found.
CMetricItem* CViewerQualityModel::FindMetricByIndex(int index, const std::wstring* language) const {
  for (CMetricItem* item : metrics_) {
    if (!item->HasScope(kScopeBitFunction) || item->GetIndex() != index) continue;
    if (!language) return item;
    const CMvQualityModel* owner = item->GetMetric()->GetQualityModel();
    // A metric without a quality model has no language list, so it cannot satisfy a request for a
    // language.
    if (!owner) continue;
    for (const CMvLanguage* listed : owner->GetListLanguages()) {
      if (listed && FromModel(listed->GetName()) == *language) return item;
    }
  }
  return nullptr;
}

CIterator<CMetricItem*>* CViewerQualityModel::NewMetricIterator(int mask) const {
  return NewScopeIterator(metrics_, mask);
}

CIterator<CCriterionItem*>* CViewerQualityModel::NewCriterionIterator(int mask) const {
  return NewScopeIterator(criteria_, mask);
}

CIterator<CFactorItem*>* CViewerQualityModel::NewFactorIterator(int mask) const {
  return NewScopeIterator(factors_, mask);
}

CIterator<CMetricItem*>* CViewerQualityModel::NewBuiltinMetricIterator(int familyMask) const {
  std::vector<CMetricItem*> selected;
  for (CMetricItem* item : metrics_) {
    // The range test drops function metrics without a built-in index. One common family bit is
    // enough, so a family of 2 passes a mask of 6, while a mask of 0 selects nothing.
    if (item->HasScope(kScopeBitFunction) && item->GetIndex() >= 0 && item->GetIndex() <= 44 &&
        (item->GetFamily() & familyMask) != 0) {
      selected.push_back(item);
    }
  }
  return new CVectorIterator<CMetricItem*>(std::move(selected));
}

CIterator<CMetricItem*>* CViewerQualityModel::NewUsedMetricIterator(int mask) const {
  std::vector<CMetricItem*> selected;
  std::unordered_set<const CMetricItem*> seen;
  auto add = [&](CMetricItem* item) {
    // insert reports whether the item is new, so each metric appears once, in the order of first
    // use. Null is allowed because FindMetricByIndex may find nothing.
    if (item && seen.insert(item).second) selected.push_back(item);
  };
  for (CFactorItem* factor : factors_) {
    // The scope is tested on the factor alone; its criteria and metrics are taken without a test
    // of their own.
    if (!factor->HasScope(mask)) continue;
    std::unique_ptr<CIterator<CCriterionItem*>> criteria(factor->NewCriterionIterator());
    while (criteria->HasNext()) {
      std::unique_ptr<CIterator<CMetricItem*>> metrics(criteria->Next()->NewMetricIterator());
      while (metrics->HasNext()) add(metrics->Next());
    }
  }
  if (mask & kScopeBitFunction) {
    // These three are added for function scope even when no factor uses them, behind the metrics
    // found through factors.
    for (int index : {kBuiltinDDP, kBuiltinIB, kBuiltinPPP}) add(FindMetricByIndex(index));
  }
  return new CVectorIterator<CMetricItem*>(std::move(selected));
}

// Returns the metric's existing item or makes one. A new item is owned by extras_, has no built-in
// index and is not in metrics_, so the Find methods and iterators here do not return it. The
// metric must not be null.
CMetricItem* CViewerQualityModel::MetricItemOf(CMvMetric* metric) {
  if (CMetricItem* item = WrapperOf<CMetricItem>(metric)) return item;
  auto* item = new CMetricItem(metric, kBuiltinUnknown);
  extras_.emplace_back(item);
  return item;
}

CCriterionItem* CViewerQualityModel::CriterionItemOf(CMvCriteria* criterion) {
  if (CCriterionItem* item = WrapperOf<CCriterionItem>(criterion)) return item;
  // Building the item may call MetricItemOf and thereby add metric items to extras_, so the new
  // item is entered after they are.
  auto* item = new CCriterionItem(criterion, *this);
  extras_.emplace_back(item);
  return item;
}

CCategoryItem* CViewerQualityModel::CategoryItemOf(CMvCategory* category) {
  // Null is accepted here, unlike in the two methods above.
  if (!category) return nullptr;
  if (CCategoryItem* item = WrapperOf<CCategoryItem>(category)) return item;
  auto* item = new CCategoryItem(category);
  extras_.emplace_back(item);
  return item;
}

// Resolves a metric text to the mnemonic stored in the model. Without a model, or when no metric
// matches, the text comes back unchanged, so the result alone does not show whether a metric was
// found.
std::wstring GetMetricMnemonic(std::wstring_view text, const CMvQualityModel* model) {
  if (model) {
    if (const CMvMetric* metric = model->FindMetric(ToModel(text).c_str())) {
      return FromModel(metric->mnemonic);
    }
  }
  return std::wstring(text);
}
