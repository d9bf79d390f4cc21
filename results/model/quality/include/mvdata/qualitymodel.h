// A quality model: the metrics, criteria and factors of every scope against which components
// are rated, for the languages it applies to. It owns its quality objects; metrics sit in slots
// that never move (a removed metric leaves a hole), criteria and factors in lists, all in the
// order of addition.
#pragma once

#include <vector>

#include "mvdata/mapobject.h"
#include "mvdata/qualityobject.h"

class CMvLanguage;

// Scope codes.
inline constexpr int kMvScopeFunction = 0;
inline constexpr int kMvScopeClass = 1;
inline constexpr int kMvScopeApplication = 2;
inline constexpr int kMvScopeModule = 3;
inline constexpr int kMvScopeOther = 4;

// The exact kinds of the metric, criterion and factor classes of each scope, indexed by scope
// code. Look-ups over all scopes try them in this order, so the order is observable: keep it
// here alone.
struct MvScopeKinds {
  int metric;
  int criteria;
  int factor;
};
inline constexpr MvScopeKinds kMvScopeKinds[] = {
    {mvkind::kFunctionMetric, mvkind::kFunctionCriteria, mvkind::kFunctionFactor},
    {mvkind::kClassMetric, mvkind::kClassCriteria, mvkind::kClassFactor},
    {mvkind::kApplicationMetric, mvkind::kApplicationCriteria, mvkind::kApplicationFactor},
    {mvkind::kModuleMetric, mvkind::kModuleCriteria, mvkind::kModuleFactor},
    {mvkind::kMetric, mvkind::kCriteria, mvkind::kFactor},
};

class CMvComponent;

// The scope of a component: application, class, module, function (functions and methods), else
// other. A component is rated by the quality objects of its scope only.
int MvScopeOf(const CMvComponent* component);
// The scope of a metric, criterion or factor: the scope whose class it is exactly; -1 for a bare
// quality object.
int MvScopeOf(const CMvQualityObject* object);

class CMvQualityModel : public CMvMapObject {
  MV_ASSOC_CMvQualityModel

      public : CMvQualityModel() = default;
  CMvQualityModel(const CMvQualityModel&) = delete;
  CMvQualityModel& operator=(const CMvQualityModel&) = delete;

  // The objects of one scope, in collection order (metric holes skipped); a non-zero callback
  // result stops the walk and is returned.
  int MapFunctionMetrics(MvMapCallback cb, void* data) {
    return MapMetricsOf(kMvScopeFunction, cb, data);
  }
  int MapClassMetrics(MvMapCallback cb, void* data) {
    return MapMetricsOf(kMvScopeClass, cb, data);
  }
  int MapApplicationMetrics(MvMapCallback cb, void* data) {
    return MapMetricsOf(kMvScopeApplication, cb, data);
  }
  int MapModuleMetrics(MvMapCallback cb, void* data) {
    return MapMetricsOf(kMvScopeModule, cb, data);
  }
  int MapOtherMetrics(MvMapCallback cb, void* data) {
    return MapMetricsOf(kMvScopeOther, cb, data);
  }
  int MapFunctionCriterias(MvMapCallback cb, void* data) {
    return MapCriteriasOf(kMvScopeFunction, cb, data);
  }
  int MapClassCriterias(MvMapCallback cb, void* data) {
    return MapCriteriasOf(kMvScopeClass, cb, data);
  }
  int MapApplicationCriterias(MvMapCallback cb, void* data) {
    return MapCriteriasOf(kMvScopeApplication, cb, data);
  }
  int MapModuleCriterias(MvMapCallback cb, void* data) {
    return MapCriteriasOf(kMvScopeModule, cb, data);
  }
  int MapOtherCriterias(MvMapCallback cb, void* data) {
    return MapCriteriasOf(kMvScopeOther, cb, data);
  }
  int MapFunctionFactors(MvMapCallback cb, void* data) {
    return MapFactorsOf(kMvScopeFunction, cb, data);
  }
  int MapClassFactors(MvMapCallback cb, void* data) {
    return MapFactorsOf(kMvScopeClass, cb, data);
  }
  int MapApplicationFactors(MvMapCallback cb, void* data) {
    return MapFactorsOf(kMvScopeApplication, cb, data);
  }
  int MapModuleFactors(MvMapCallback cb, void* data) {
    return MapFactorsOf(kMvScopeModule, cb, data);
  }
  int MapOtherFactors(MvMapCallback cb, void* data) {
    return MapFactorsOf(kMvScopeOther, cb, data);
  }

  // The first object of a scope whose mnemonic (metrics) or name (criteria, factors) is the
  // text, compared exactly; null when none is.
  CMvMetric* FindFunctionMetric(const char16_t* mnemonic) const {
    return FindMetricOf(kMvScopeFunction, mnemonic);
  }
  CMvMetric* FindClassMetric(const char16_t* mnemonic) const {
    return FindMetricOf(kMvScopeClass, mnemonic);
  }
  CMvMetric* FindApplicationMetric(const char16_t* mnemonic) const {
    return FindMetricOf(kMvScopeApplication, mnemonic);
  }
  CMvMetric* FindModuleMetric(const char16_t* mnemonic) const {
    return FindMetricOf(kMvScopeModule, mnemonic);
  }
  CMvMetric* FindOtherMetric(const char16_t* mnemonic) const {
    return FindMetricOf(kMvScopeOther, mnemonic);
  }
  CMvCriteria* FindFunctionCriteria(const char16_t* name) const {
    return FindCriteriaOf(kMvScopeFunction, name);
  }
  CMvCriteria* FindClassCriteria(const char16_t* name) const {
    return FindCriteriaOf(kMvScopeClass, name);
  }
  CMvCriteria* FindApplicationCriteria(const char16_t* name) const {
    return FindCriteriaOf(kMvScopeApplication, name);
  }
  CMvCriteria* FindModuleCriteria(const char16_t* name) const {
    return FindCriteriaOf(kMvScopeModule, name);
  }
  CMvCriteria* FindOtherCriteria(const char16_t* name) const {
    return FindCriteriaOf(kMvScopeOther, name);
  }
  CMvFactor* FindFunctionFactor(const char16_t* name) const {
    return FindFactorOf(kMvScopeFunction, name);
  }
  CMvFactor* FindClassFactor(const char16_t* name) const {
    return FindFactorOf(kMvScopeClass, name);
  }
  CMvFactor* FindApplicationFactor(const char16_t* name) const {
    return FindFactorOf(kMvScopeApplication, name);
  }
  CMvFactor* FindModuleFactor(const char16_t* name) const {
    return FindFactorOf(kMvScopeModule, name);
  }
  CMvFactor* FindOtherFactor(const char16_t* name) const {
    return FindFactorOf(kMvScopeOther, name);
  }

  // The first hit over the scopes in the order of kMvScopeKinds.
  CMvMetric* FindMetric(const char16_t* mnemonic) const;
  CMvCriteria* FindCriteria(const char16_t* name) const;
  CMvFactor* FindFactor(const char16_t* name) const;

  // The model's languages in order, for the metric base's look-ups.
  std::vector<CMvLanguage*> GetListLanguages() const;

 private:
  int MapMetricsOf(int scope, MvMapCallback cb, void* data) const;
  int MapCriteriasOf(int scope, MvMapCallback cb, void* data) const;
  int MapFactorsOf(int scope, MvMapCallback cb, void* data) const;
  CMvMetric* FindMetricOf(int scope, const char16_t* mnemonic) const;
  CMvCriteria* FindCriteriaOf(int scope, const char16_t* name) const;
  CMvFactor* FindFactorOf(int scope, const char16_t* name) const;
};
