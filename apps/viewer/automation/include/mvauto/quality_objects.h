// Automation objects over the quality model: metrics, criteria, factors, their categories and
// the collections of these.
#pragma once

#include <cstdint>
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

 protected:
  mvshell::CEnvironment& env_;
  CQualityItem* item_;
};

class CAutoMetric : public CAutoQualityItem {
 public:
  using CAutoQualityItem::CAutoQualityItem;
  const char* GetAutoClassName() const override { return "CAutoMetric"; }
};

class CAutoCriterion : public CAutoQualityItem {
 public:
  using CAutoQualityItem::CAutoQualityItem;
  const char* GetAutoClassName() const override { return "CAutoCriterion"; }
};

class CAutoFactor : public CAutoQualityItem {
 public:
  using CAutoQualityItem::CAutoQualityItem;
  const char* GetAutoClassName() const override { return "CAutoFactor"; }
};

// One category item (not owned) of a criterion or a factor.
class CAutoCategory : public CAutoObject {
 public:
  CAutoCategory(mvshell::CEnvironment& env, CCategoryItem* item) : env_(env), item_(item) {}
  CCategoryItem* GetItem() const { return item_; }

 protected:
  mvshell::CEnvironment& env_;
  CCategoryItem* item_;
};

class CAutoCritCategory : public CAutoCategory {
 public:
  using CAutoCategory::CAutoCategory;
  const char* GetAutoClassName() const override { return "CAutoCritCategory"; }
};

class CAutoFactorCategory : public CAutoCategory {
 public:
  using CAutoCategory::CAutoCategory;
  const char* GetAutoClassName() const override { return "CAutoFactorCategory"; }
};

// Items in order (not owned).
template <typename Item>
class CAutoItemCollection : public CAutoObject {
 public:
  CAutoItemCollection(mvshell::CEnvironment& env, std::vector<Item*> items)
      : env_(env), items_(std::move(items)) {}
  const std::vector<Item*>& GetItems() const { return items_; }

 protected:
  mvshell::CEnvironment& env_;
  std::vector<Item*> items_;
};

class CAutoMetricCollection : public CAutoItemCollection<CQualityItem> {
 public:
  using CAutoItemCollection::CAutoItemCollection;
  const char* GetAutoClassName() const override { return "CAutoMetricCollection"; }
};

class CAutoCriterionCollection : public CAutoItemCollection<CQualityItem> {
 public:
  using CAutoItemCollection::CAutoItemCollection;
  const char* GetAutoClassName() const override { return "CAutoCriterionCollection"; }
};

class CAutoFactorCollection : public CAutoItemCollection<CQualityItem> {
 public:
  using CAutoItemCollection::CAutoItemCollection;
  const char* GetAutoClassName() const override { return "CAutoFactorCollection"; }
};

class CAutoCritCategoryCollection : public CAutoItemCollection<CCategoryItem> {
 public:
  using CAutoItemCollection::CAutoItemCollection;
  const char* GetAutoClassName() const override { return "CAutoCritCategoryCollection"; }
};

class CAutoFactorCategoryCollection : public CAutoItemCollection<CCategoryItem> {
 public:
  using CAutoItemCollection::CAutoItemCollection;
  const char* GetAutoClassName() const override { return "CAutoFactorCategoryCollection"; }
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

 protected:
  mvshell::CEnvironment& env_;
  std::vector<MetricWeight> records_;
};

}  // namespace mvauto
