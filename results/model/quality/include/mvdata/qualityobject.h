// The items of a quality model: metrics (a component's measured or computed values, with an
// accepted interval), criteria (formulas over metrics, classed into scored categories) and
// factors (formulas over criteria, classed into categories). Each exists once per scope
// (function, class, application, module) and in a plain form for the "other" scope: the scope
// of an object is its class.
#pragma once

#include <limits>

#include "mvdata/category.h"
#include "mvdata/formula.h"
#include "mvdata/mapobject.h"

class CMvQualityModel;
class CMvComponent;

// Value types of a metric.
inline constexpr int kMvValueTypeUnstated = 0;
inline constexpr int kMvValueTypeInteger = 13;
inline constexpr int kMvValueTypeReal = 14;

class CMvQualityObject : public CMvMapObject {
  MV_ASSOC_CMvQualityObject

      public : CMvQualityObject() = default;
  // Null texts count as empty.
  CMvQualityObject(const char16_t* name_, const char16_t* description_, int position)
      : name(name_), description(description_), valueIndex(position) {}
  CMvQualityObject(const CMvQualityObject&) = delete;
  CMvQualityObject& operator=(const CMvQualityObject&) = delete;

  // Every predicate is false here; each kind and each scope class answers its own.
  virtual bool IsMetric() const { return false; }
  virtual bool IsCriteria() const { return false; }
  virtual bool IsFactor() const { return false; }
  virtual bool IsClassMetric() const { return false; }
  virtual bool IsApplicationMetric() const { return false; }
  virtual bool IsFunctionMetric() const { return false; }
  virtual bool IsClassCriteria() const { return false; }
  virtual bool IsApplicationCriteria() const { return false; }
  virtual bool IsFunctionCriteria() const { return false; }
  virtual bool IsFunctionFactor() const { return false; }
  virtual bool IsApplicationFactor() const { return false; }
  virtual bool IsClassFactor() const { return false; }
  virtual CMvQualityModel* GetQualityModel() const { return nullptr; }
  virtual bool IsModuleMetric() const { return false; }
  virtual bool IsModuleCriteria() const { return false; }
  virtual bool IsModuleFactor() const { return false; }
  // The plain classes are the "other" scope: their subclasses are told apart by kind.
  virtual bool IsOtherMetric() const { return GetKind() == mvkind::kMetric; }
  virtual bool IsOtherCriteria() const { return GetKind() == mvkind::kCriteria; }
  virtual bool IsOtherFactor() const { return GetKind() == mvkind::kFactor; }

  // The read-only end to the model, through GetQualityModel.
  int MapQualityModel(MvMapCallback callback, void* data);

  // The components end holds nothing: components find their values through their value sets.
  MvPosition GetFirstComponentPosition() const { return nullptr; }
  CMvComponent* GetNextComponent(MvPosition& position) const {
    position = nullptr;
    return nullptr;
  }
  int GetComponentCount() const { return 0; }
  bool ComponentPresent(CMvComponent* /*component*/) const { return false; }
  int MapComponents(MvMapCallback /*callback*/, void* /*data*/) { return 0; }

  // The name: criteria and factors are found and named in formulas by it; a metric's is its
  // human-readable title.
  SString name;
  SString description;
  // The position of this object's value in every component's value sets; -1 until assigned.
  int valueIndex = -1;

 private:
  // A formula attached registers its owner with what it names; detached, it forgets it.
  void FormulaAttached();
  void FormulaDetaching();
};

class CMvMetric : public CMvQualityObject {
  MV_ASSOC_CMvMetric

      public : CMvMetric() = default;
  CMvMetric(const char16_t* name_, const char16_t* description_, int position, double minimum_,
            double maximum_, int valueType_, const char16_t* mnemonic_,
            const char16_t* visualMnemonic_)
      : CMvQualityObject(name_, description_, position),
        minimum(minimum_),
        maximum(maximum_),
        valueType(valueType_),
        mnemonic(mnemonic_),
        visualMnemonic(visualMnemonic_) {}

  bool IsMetric() const override { return true; }

  // The accepted interval of the metric's value, both ends included.
  double minimum = -std::numeric_limits<double>::infinity();
  double maximum = std::numeric_limits<double>::infinity();
  int valueType = kMvValueTypeUnstated;
  // The short identifier by which formulas, limits and look-ups name the metric.
  SString mnemonic;
  SString visualMnemonic;
};

class CMvCriteria : public CMvQualityObject {
  MV_ASSOC_CMvCriteria

      public : CMvCriteria() = default;
  CMvCriteria(const char16_t* name_, const char16_t* description_, int position)
      : CMvQualityObject(name_, description_, position) {}

  bool IsCriteria() const override { return true; }
  // The first category, in list order, whose interval holds value; null when none does.
  CMvCriteriaCategory* FindCategory(double value) const;
};

class CMvFactor : public CMvQualityObject {
  MV_ASSOC_CMvFactor

      public : CMvFactor() = default;
  CMvFactor(const char16_t* name_, const char16_t* description_, int position)
      : CMvQualityObject(name_, description_, position) {}

  bool IsFactor() const override { return true; }
  CMvFactorCategory* FindCategory(double value) const;
};

// A scope class: its base's behaviour, answering true to its own scope predicate.
#define MV_QUALITY_SCOPE_CLASS(cls, base, predicate) \
  class cls : public base {                          \
    MV_ASSOC_##cls public : using base::base;        \
    bool predicate() const override { return true; } \
  };
MV_QUALITY_SCOPE_CLASS(CMvFunctionMetric, CMvMetric, IsFunctionMetric)
MV_QUALITY_SCOPE_CLASS(CMvClassMetric, CMvMetric, IsClassMetric)
MV_QUALITY_SCOPE_CLASS(CMvApplicationMetric, CMvMetric, IsApplicationMetric)
MV_QUALITY_SCOPE_CLASS(CMvModuleMetric, CMvMetric, IsModuleMetric)
MV_QUALITY_SCOPE_CLASS(CMvFunctionCriteria, CMvCriteria, IsFunctionCriteria)
MV_QUALITY_SCOPE_CLASS(CMvClassCriteria, CMvCriteria, IsClassCriteria)
MV_QUALITY_SCOPE_CLASS(CMvApplicationCriteria, CMvCriteria, IsApplicationCriteria)
MV_QUALITY_SCOPE_CLASS(CMvModuleCriteria, CMvCriteria, IsModuleCriteria)
MV_QUALITY_SCOPE_CLASS(CMvFunctionFactor, CMvFactor, IsFunctionFactor)
MV_QUALITY_SCOPE_CLASS(CMvClassFactor, CMvFactor, IsClassFactor)
MV_QUALITY_SCOPE_CLASS(CMvApplicationFactor, CMvFactor, IsApplicationFactor)
MV_QUALITY_SCOPE_CLASS(CMvModuleFactor, CMvFactor, IsModuleFactor)
#undef MV_QUALITY_SCOPE_CLASS

// A new metric of the class of a scope code (a plain CMvMetric for the other scope); null for a
// code outside 0 to 4.
CMvMetric* MvNewMetric(int scope, const char16_t* name, const char16_t* description, int position,
                       double minimum, double maximum, int valueType, const char16_t* mnemonic,
                       const char16_t* secondText);
