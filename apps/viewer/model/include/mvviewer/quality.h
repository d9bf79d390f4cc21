// The viewer's wrapper of a project's quality model: one item per metric, criterion and factor,
// found by scope, with each metric's built-in index and the tree factor -> criteria -> metrics.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mvdata/category.h"
#include "mvdata/qualityobject.h"
#include "mvviewer/builtin_metrics.h"
#include "mvviewer/object.h"

class CMvMapObject;
class CMvQualityModel;

// Scope bits of quality items.
inline constexpr int kScopeBitApplication = 1;
inline constexpr int kScopeBitClass = 2;
inline constexpr int kScopeBitFunction = 4;
inline constexpr int kScopeBitOther = 8;

class CNamedObject : public CObject {
 public:
  explicit CNamedObject(std::wstring name = {}) : name_(std::move(name)) {}
  virtual const std::wstring& GetName() const { return name_; }
  // The wrapped results-model object.
  virtual CMvMapObject* GetModelObject() const = 0;

 protected:
  std::wstring name_;
};

class CQualityItem : public CNamedObject {
 public:
  using CNamedObject::CNamedObject;
  virtual int GetScope() const = 0;
  virtual bool IsGraphComputed() const = 0;
  bool HasScope(int mask) const { return (mask & GetScope()) != 0; }
};

class CMetricItem : public CQualityItem {
 public:
  // Wraps metric: its user-data word points here until the item dies.
  CMetricItem(CMvMetric* metric, int index);
  ~CMetricItem() override;

  CMvMapObject* GetModelObject() const override;
  CMvMetric* GetMetric() const { return metric_; }
  int GetScope() const override;
  bool IsGraphComputed() const override;

  // The bounds narrowed to single precision; 0 and 100 for the coverage rates. Both answer 1.
  int GetMin(float& out) const;
  int GetMax(float& out) const;
  // Within both bounds; an unordered value is not.
  bool IsInBounds(float value) const;
  int GetFamily() const { return GetBuiltinFamily(index_); }
  int GetIndex() const { return index_; }
  void SetIndex(int index) { index_ = index; }
  // The metric's name, else its basic metric's name, else empty.
  std::wstring GetShortName() const;

 private:
  CMvMetric* metric_;
  int index_;
};

class CCategoryItem : public CNamedObject {
 public:
  explicit CCategoryItem(CMvCategory* category);
  ~CCategoryItem() override;
  CMvMapObject* GetModelObject() const override;
  CMvCategory* GetCategory() const { return category_; }

 private:
  CMvCategory* category_;
};

class CMetricWeight : public CObject {
 public:
  explicit CMetricWeight(CMetricItem* item) : item_(item) {}
  CMetricItem* GetMetricItem() const { return item_; }
  float GetWeight() const { return weight_; }

 private:
  CMetricItem* item_;
  float weight_ = 1.0f;
};

class CViewerQualityModel;

class CCriterionItem : public CQualityItem {
 public:
  // Wraps criterion, with its categories best first and the weights of its formula's metrics.
  CCriterionItem(CMvCriteria* criterion, CViewerQualityModel& owner);
  ~CCriterionItem() override;

  CMvMapObject* GetModelObject() const override;
  CMvCriteria* GetCriterion() const { return criterion_; }
  int GetScope() const override;
  bool IsGraphComputed() const override { return false; }

  CIterator<CCategoryItem*>* NewCategoryIterator() const;
  CIterator<CMetricWeight*>* NewWeightIterator() const;
  CIterator<CMetricItem*>* NewMetricIterator() const;
  const std::vector<CCategoryItem*>& GetCategories() const { return categories_; }

 private:
  CMvCriteria* criterion_;
  std::vector<CCategoryItem*> categories_;  // owned
  std::vector<CMetricWeight*> weights_;     // owned
};

class CFactorItem : public CQualityItem {
 public:
  CFactorItem(CMvFactor* factor, CViewerQualityModel& owner);
  ~CFactorItem() override;

  CMvMapObject* GetModelObject() const override;
  CMvFactor* GetFactor() const { return factor_; }
  int GetScope() const override;
  bool IsGraphComputed() const override { return false; }

  CIterator<CCategoryItem*>* NewCategoryIterator() const;
  CIterator<CCriterionItem*>* NewCriterionIterator() const;
  CIterator<CMetricItem*>* NewMetricIterator() const;
  const std::vector<CCategoryItem*>& GetCategories() const { return categories_; }

 private:
  CMvFactor* factor_;
  std::vector<CCategoryItem*> categories_;  // owned
  std::vector<CCriterionItem*> criteria_;   // not owned
  std::vector<CMetricItem*> metrics_;       // not owned
};

// A built-in function metric that the viewer adds to a model lacking it; it stays in the model.
class CBuiltinFunctionMetric : public CMvFunctionMetric {
 public:
  using CMvFunctionMetric::CMvFunctionMetric;
};

class CViewerQualityModel : public CNamedObject {
 public:
  // Wraps model (not owned): adds the built-in function metrics it lacks, then wraps its
  // metrics, criteria and factors in the model's order. builtins must outlive the wrapper.
  CViewerQualityModel(CMvQualityModel* model, const CBuiltinMetrics& builtins);
  ~CViewerQualityModel() override;

  CMvMapObject* GetModelObject() const override;
  CMvQualityModel* GetModel() const { return model_; }
  const CBuiltinMetrics& GetBuiltins() const { return builtins_; }

  CMetricItem* FindMetric(std::wstring_view name, int mask) const;
  CCriterionItem* FindCriterion(std::wstring_view name, int mask) const;
  CFactorItem* FindFactor(std::wstring_view name, int mask) const;
  // The first function-scope metric item of the index; with a language name, only one whose
  // quality model lists a language of that name.
  CMetricItem* FindMetricByIndex(int index, const std::wstring* language = nullptr) const;

  CIterator<CMetricItem*>* NewMetricIterator(int mask) const;
  CIterator<CCriterionItem*>* NewCriterionIterator(int mask) const;
  CIterator<CFactorItem*>* NewFactorIterator(int mask) const;
  // Function metrics with a built-in index of 0..44 in one of the families of the mask.
  CIterator<CMetricItem*>* NewBuiltinMetricIterator(int familyMask) const;
  // The metrics the factors of the scope reach through their criteria, each once; for the
  // function scope then the three coverage rates.
  CIterator<CMetricItem*>* NewUsedMetricIterator(int mask) const;

  // Appending takes ownership.
  void AddMetric(CMetricItem* item) { metrics_.push_back(item); }
  void AddCriterion(CCriterionItem* item) { criteria_.push_back(item); }
  void AddFactor(CFactorItem* item) { factors_.push_back(item); }

  // The wrapper of a model object, made (and kept by this model) when there is none yet.
  CMetricItem* MetricItemOf(CMvMetric* metric);
  CCriterionItem* CriterionItemOf(CMvCriteria* criterion);
  CCategoryItem* GetCriteriaCategoryItem(CMvCriteriaCategory* category) {
    return CategoryItemOf(category);
  }
  CCategoryItem* GetFactorCategoryItem(CMvFactorCategory* category) {
    return CategoryItemOf(category);
  }

 private:
  CCategoryItem* CategoryItemOf(CMvCategory* category);
  void InstallBuiltinMetrics();
  int IndexOf(CMvMetric* metric) const;

  CMvQualityModel* model_;
  const CBuiltinMetrics& builtins_;
  std::vector<CMetricItem*> metrics_;      // owned
  std::vector<CCriterionItem*> criteria_;  // owned
  std::vector<CFactorItem*> factors_;      // owned
  // Wrappers made on demand for objects outside the lists above.
  std::vector<std::unique_ptr<CNamedObject>> extras_;
};

// The mnemonic that the model's metric of that mnemonic holds (empty when it holds none); text
// itself when the model has no such metric or there is no model.
std::wstring GetMetricMnemonic(std::wstring_view text, const CMvQualityModel* model);
