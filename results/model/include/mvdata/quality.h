// What components use of a quality model: metrics, criteria and factors of the five scopes, the
// categories that class a criterion's or factor's value, and the formulas that compute values.
// The scope of a quality object is its class (its kind).
#pragma once

#include "mvdata/mapobject.h"
#include "nubbase/containers.h"

class CMvComponent;

// A formula; the plain expression is worth 0.
class CMvBaseExpr : public CMvMapObject {
  MV_ASSOC_CMvBaseExpr

      public : virtual double
               Evaluate(CMvComponent* /*component*/) {
    return 0.0;
  }
};

class CMvQualityObject : public CMvMapObject {
  MV_ASSOC_CMvQualityObject

      public : CMvQualityObject() = default;
  CMvQualityObject(const char16_t* name_, const char16_t* description_)
      : name(name_), description(description_) {}
  CMvQualityObject(const CMvQualityObject&) = delete;
  CMvQualityObject& operator=(const CMvQualityObject&) = delete;

  virtual bool IsMetric() const { return false; }
  virtual bool IsCriteria() const { return false; }
  virtual bool IsFactor() const { return false; }
  virtual bool IsFunctionMetric() const { return GetKind() == mvkind::kFunctionMetric; }
  virtual bool IsClassMetric() const { return GetKind() == mvkind::kClassMetric; }
  virtual bool IsApplicationMetric() const { return GetKind() == mvkind::kApplicationMetric; }
  virtual bool IsModuleMetric() const { return GetKind() == mvkind::kModuleMetric; }
  virtual bool IsOtherMetric() const { return GetKind() == mvkind::kMetric; }
  virtual bool IsFunctionCriteria() const { return GetKind() == mvkind::kFunctionCriteria; }
  virtual bool IsClassCriteria() const { return GetKind() == mvkind::kClassCriteria; }
  virtual bool IsApplicationCriteria() const { return GetKind() == mvkind::kApplicationCriteria; }
  virtual bool IsModuleCriteria() const { return GetKind() == mvkind::kModuleCriteria; }
  virtual bool IsOtherCriteria() const { return GetKind() == mvkind::kCriteria; }
  virtual bool IsFunctionFactor() const { return GetKind() == mvkind::kFunctionFactor; }
  virtual bool IsClassFactor() const { return GetKind() == mvkind::kClassFactor; }
  virtual bool IsApplicationFactor() const { return GetKind() == mvkind::kApplicationFactor; }
  virtual bool IsModuleFactor() const { return GetKind() == mvkind::kModuleFactor; }
  virtual bool IsOtherFactor() const { return GetKind() == mvkind::kFactor; }

  SString name;
  SString description;
  // The position of this object's value in every component's value set; -1 until assigned.
  int valueIndex = -1;
  // Owned; null when the object has no formula.
  CMvBaseExpr* formula = nullptr;

 protected:
  void DeleteFormula();
};

class CMvQualityModel;
class CMvBasicMetric;

class CMvMetric : public CMvQualityObject {
  MV_ASSOC_CMvMetric

      public : using CMvQualityObject::CMvQualityObject;
  bool IsMetric() const override { return true; }
  CMvQualityModel* GetQualityModel() const { return qualityModel; }

  CMvQualityModel* qualityModel = nullptr;
  // Set when the metric is measured (a basic metric of the metric base) rather than computed.
  CMvBasicMetric* basicMetric = nullptr;
};

#define MV_QUALITY_SCOPE(cls, base)           \
  class cls : public base {                   \
    MV_ASSOC_##cls public : using base::base; \
  };
MV_QUALITY_SCOPE(CMvFunctionMetric, CMvMetric)
MV_QUALITY_SCOPE(CMvClassMetric, CMvMetric)
MV_QUALITY_SCOPE(CMvApplicationMetric, CMvMetric)
MV_QUALITY_SCOPE(CMvModuleMetric, CMvMetric)

// A named closed interval of values.
class CMvCategory : public CMvMapObject {
  MV_ASSOC_CMvCategory

      public : CMvCategory() = default;
  CMvCategory(const char16_t* name_, int lower_, int upper_)
      : name(name_), lower(lower_), upper(upper_) {}
  bool Holds(double value) const { return lower <= value && value <= upper; }

  SString name;
  int lower = 0;
  int upper = 0;
};

class CMvCriteriaCategory : public CMvCategory {
  MV_ASSOC_CMvCriteriaCategory

      public : CMvCriteriaCategory() = default;
  CMvCriteriaCategory(const char16_t* name_, int lower_, int upper_, int score_)
      : CMvCategory(name_, lower_, upper_), score(score_) {}
  int score = 0;
};

class CMvFactorCategory : public CMvCategory {
  MV_ASSOC_CMvFactorCategory

      public : using CMvCategory::CMvCategory;
};

// Criteria and factors class their formula's value into the first of their categories that
// holds it; they own the categories.
class CMvCriteria : public CMvQualityObject {
  MV_ASSOC_CMvCriteria

      public : using CMvQualityObject::CMvQualityObject;
  bool IsCriteria() const override { return true; }
  CMvQualityModel* GetQualityModel() const { return qualityModel; }

  CMvQualityModel* qualityModel = nullptr;
  MList<CMvCriteriaCategory*> categories;

 protected:
  void DeleteCategories();
};

MV_QUALITY_SCOPE(CMvFunctionCriteria, CMvCriteria)
MV_QUALITY_SCOPE(CMvClassCriteria, CMvCriteria)
MV_QUALITY_SCOPE(CMvApplicationCriteria, CMvCriteria)
MV_QUALITY_SCOPE(CMvModuleCriteria, CMvCriteria)

class CMvFactor : public CMvQualityObject {
  MV_ASSOC_CMvFactor

      public : using CMvQualityObject::CMvQualityObject;
  bool IsFactor() const override { return true; }
  CMvQualityModel* GetQualityModel() const { return qualityModel; }

  CMvQualityModel* qualityModel = nullptr;
  MList<CMvFactorCategory*> categories;

 protected:
  void DeleteCategories();
};

MV_QUALITY_SCOPE(CMvFunctionFactor, CMvFactor)
MV_QUALITY_SCOPE(CMvClassFactor, CMvFactor)
MV_QUALITY_SCOPE(CMvApplicationFactor, CMvFactor)
MV_QUALITY_SCOPE(CMvModuleFactor, CMvFactor)

#undef MV_QUALITY_SCOPE

// The metrics, criteria and factors of every scope, in the order of addition; it owns them. A
// metric slot is null where a metric was removed; slots never move.
class CMvQualityModel : public CMvMapObject {
  MV_ASSOC_CMvQualityModel

      public : CMvQualityModel() = default;
  CMvQualityModel(const CMvQualityModel&) = delete;
  CMvQualityModel& operator=(const CMvQualityModel&) = delete;

  SVector<CMvMetric*> metrics;
  MList<CMvCriteria*> criterias;
  MList<CMvFactor*> factors;

 protected:
  void DeleteObjects();
};
