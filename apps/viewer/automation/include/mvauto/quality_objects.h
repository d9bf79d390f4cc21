// Automation objects over the quality model: metrics, criteria, factors, their categories and
// the collections of these.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mvauto/object.h"

class CQualityItem;
class CCategoryItem;

namespace mvshell {
class CEnvironment;
}

namespace mvauto {

// One quality item (not owned): metric, criterion or factor.
class CAutoQualityItem : public CAutoObject {
 public:
  CAutoQualityItem(mvshell::CEnvironment& env, CQualityItem* item) : env_(env), item_(item) {}
  CQualityItem* GetItem() const { return item_; }
  // The item while the current project's quality model holds it, else null.
  CQualityItem* GetLiveItem() const;
  // 1 function, 2 class, 3 application, 0 any other scope or no item.
  int16_t Kind();

 protected:
  mvshell::CEnvironment& env_;
  CQualityItem* item_;
};

class CAutoMetric : public CAutoQualityItem {
 public:
  using CAutoQualityItem::CAutoQualityItem;
  const char* GetAutoClassName() const override { return "CAutoMetric"; }

  std::wstring Name();
  std::wstring ShortName();
  std::wstring Type();
  Variant Min();
  Variant Max();
  AutoRef SatisfyingComponents(const Variant& sort, const Variant& item);
  AutoRef UnsatisfyingComponents(const Variant& sort, const Variant& item);
  AutoRef ComponentDistribution(bool fixedScale);
};

class CAutoCriterion : public CAutoQualityItem {
 public:
  using CAutoQualityItem::CAutoQualityItem;
  const char* GetAutoClassName() const override { return "CAutoCriterion"; }

  std::wstring Name();
  AutoRef MetricWeights();
  AutoRef ComponentDistribution();
  AutoRef CritCategories();
};

class CAutoFactor : public CAutoQualityItem {
 public:
  using CAutoQualityItem::CAutoQualityItem;
  const char* GetAutoClassName() const override { return "CAutoFactor"; }

  std::wstring Name();
  AutoRef FactorCategories();
  AutoRef ReportGraph();
  AutoRef Criteria();
};

// One category item (not owned) of a criterion or a factor.
class CAutoCategory : public CAutoObject {
 public:
  CAutoCategory(mvshell::CEnvironment& env, CCategoryItem* item) : env_(env), item_(item) {}
  CCategoryItem* GetItem() const { return item_; }

  std::wstring Name();
  int16_t RatingMin();
  int16_t RatingMax();

 protected:
  // The live criterion or factor whose categories hold the item, else null.
  virtual CQualityItem* FindOwner() const = 0;
  // The components of every function or class whose category for the owner is this one,
  // sorted; nothing when there are none or the item is gone.
  AutoRef OwnedComponents(const Variant& sort, const Variant& item);

  mvshell::CEnvironment& env_;
  CCategoryItem* item_;
};

class CAutoCritCategory : public CAutoCategory {
 public:
  using CAutoCategory::CAutoCategory;
  const char* GetAutoClassName() const override { return "CAutoCritCategory"; }

  int16_t FactorContribution();
  AutoRef Components(const Variant& sort, const Variant& item) {
    return OwnedComponents(sort, item);
  }

 protected:
  CQualityItem* FindOwner() const override;
};

class CAutoFactorCategory : public CAutoCategory {
 public:
  using CAutoCategory::CAutoCategory;
  const char* GetAutoClassName() const override { return "CAutoFactorCategory"; }

  AutoRef Components(const Variant& sort, const Variant& item) {
    return OwnedComponents(sort, item);
  }

 protected:
  CQualityItem* FindOwner() const override;
};

// Items in order (not owned).
template <typename Item>
class CAutoItemCollection : public CAutoObject {
 public:
  CAutoItemCollection(mvshell::CEnvironment& env, std::vector<Item*> items)
      : env_(env), items_(std::move(items)) {}
  const std::vector<Item*>& GetItems() const { return items_; }

  int32_t Number() { return static_cast<int32_t>(items_.size()); }

 protected:
  // A new object of class Object on the item at a position from 1; nothing outside 1..Number.
  template <class Object>
  AutoRef ObjectAt(int32_t index) const {
    if (index < 1 || static_cast<std::size_t>(index) > items_.size()) return nullptr;
    Item* item = items_[static_cast<std::size_t>(index) - 1];
    return item ? std::make_unique<Object>(env_, item) : nullptr;
  }

  mvshell::CEnvironment& env_;
  std::vector<Item*> items_;
};

class CAutoMetricCollection : public CAutoItemCollection<CQualityItem> {
 public:
  using CAutoItemCollection::CAutoItemCollection;
  const char* GetAutoClassName() const override { return "CAutoMetricCollection"; }

  AutoRef Metric(int16_t index) { return ObjectAt<CAutoMetric>(index); }
};

class CAutoCriterionCollection : public CAutoItemCollection<CQualityItem> {
 public:
  using CAutoItemCollection::CAutoItemCollection;
  const char* GetAutoClassName() const override { return "CAutoCriterionCollection"; }

  AutoRef Criterion(int16_t index) { return ObjectAt<CAutoCriterion>(index); }
};

class CAutoFactorCollection : public CAutoItemCollection<CQualityItem> {
 public:
  using CAutoItemCollection::CAutoItemCollection;
  const char* GetAutoClassName() const override { return "CAutoFactorCollection"; }

  AutoRef Factor(int16_t index) { return ObjectAt<CAutoFactor>(index); }
};

class CAutoCritCategoryCollection : public CAutoItemCollection<CCategoryItem> {
 public:
  using CAutoItemCollection::CAutoItemCollection;
  const char* GetAutoClassName() const override { return "CAutoCritCategoryCollection"; }

  AutoRef CritCategory(int16_t index) { return ObjectAt<CAutoCritCategory>(index); }
};

class CAutoFactorCategoryCollection : public CAutoItemCollection<CCategoryItem> {
 public:
  using CAutoItemCollection::CAutoItemCollection;
  const char* GetAutoClassName() const override { return "CAutoFactorCategoryCollection"; }

  AutoRef FactorCategory(int16_t index) { return ObjectAt<CAutoFactorCategory>(index); }
};

// A criterion's child metrics with their weights.
struct MetricWeight {
  CQualityItem* metric = nullptr;
  float weight = 0.0f;
};

class CAutoMetricWeightCollection : public CAutoObject {
 public:
  CAutoMetricWeightCollection(mvshell::CEnvironment& env, std::vector<MetricWeight> records)
      : env_(env), records_(std::move(records)) {}
  const char* GetAutoClassName() const override { return "CAutoMetricWeightCollection"; }
  const std::vector<MetricWeight>& GetRecords() const { return records_; }

  int32_t Number() { return static_cast<int32_t>(records_.size()); }
  AutoRef Metric(int16_t index);
  float Weight(int16_t index);

 protected:
  mvshell::CEnvironment& env_;
  std::vector<MetricWeight> records_;
};

}  // namespace mvauto
