// A domain: a named set of components of one project.
#pragma once

#include "mvdata/mapobject.h"

class CMvComponent;
class CMvMetric;
class CMvCriteria;
class CMvFactor;
class CMvCriteriaCategory;
class CMvFactorCategory;

class CMvApiDomain : public CMvCtxtObject {
  MV_ASSOC_CMvApiDomain

      public : CMvApiDomain() = default;
  CMvApiDomain(const char16_t* name, int line, int start, int length, bool invalidContext)
      : CMvCtxtObject(name, line, start, length), m_invalidContext(invalidContext) {}

  const SString& GetName() const { return GetText(); }
  bool IsContextInvalid() const { return m_invalidContext; }
  void InvalidateContext() { m_invalidContext = true; }

  // The first component, in list order, whose name is exactly the text; null when none.
  CMvComponent* FindComponent(const char16_t* name) const;

  // Reading and writing metric values of components. The value, when asked for, is stored in
  // *value; the answer says whether it is defined.
  bool MetricValuePresent(CMvComponent* component, CMvMetric* metric, float* value = nullptr);
  CMvCriteriaCategory* GetCriteriaCategory(CMvComponent* component, CMvCriteria* criterion);
  CMvFactorCategory* GetFactorCategory(CMvComponent* component, CMvFactor* factor);
  // Stores a measured value and re-evaluates the component's quality model; a computed metric
  // stores nothing. False when the component has no metric values or the metric no index.
  bool SetMetricValue(CMvComponent* component, CMvMetric* metric, float value);
  static bool GlobalMetricValuePresent(CMvComponent* component, CMvMetric* metric,
                                       float* value = nullptr);
  // Stores a measured value, giving the metric its index on first use; re-evaluates nothing.
  static bool SetGlobalMetricValue(CMvComponent* component, CMvMetric* metric, float value);

 private:
  bool m_invalidContext = false;
};
