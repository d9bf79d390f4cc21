// The value holders of a component: its metric values and its chosen criteria and factor
// categories, addressed by the value index that each metric, criterion or factor carries.
#pragma once

#include "mvdata/mapobject.h"
#include "nubbase/containers.h"

class CMvCriteriaCategory;
class CMvFactorCategory;

// The value of a metric that has none.
inline constexpr float kMvUndefinedValue = 1e10f;

// The base of a component's three value sets.
class CMvQualityValues : public CMvMapObject {
  MV_ASSOC_CMvQualityValues
};

class CMvMetricValues : public CMvQualityValues {
  MV_ASSOC_CMvMetricValues

      public :
      // Appends the value; returns its index.
      int
      AddMetricValue(float value);
  // Stores the value at the index, growing the set (new places undefined); returns 0. A
  // negative index changes nothing.
  int AddMetricValueInPosition(float value, int index);
  // The value at the index; kMvUndefinedValue with defined false when none was stored there.
  float GetMetricValue(int index, bool& defined) const;

 private:
  SVector<float> m_values;
  SVector<bool> m_defined;
};

// Categories by value index; null where none is stored.
template <class Category>
class MvCategoryHolder {
 public:
  int Add(Category* category) {
    m_categories.push_back(category);
    return static_cast<int>(m_categories.size()) - 1;
  }
  void AddInPosition(Category* category, int index) {
    if (index < 0) return;
    if (static_cast<std::size_t>(index) >= m_categories.size()) m_categories.resize(index + 1);
    m_categories[index] = category;
  }
  Category* Get(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_categories.size()) return nullptr;
    return m_categories[index];
  }

 private:
  SVector<Category*> m_categories;
};

class CMvCriteriaValues : public CMvQualityValues {
  MV_ASSOC_CMvCriteriaValues

      public : int
               AddCriteriaValue(CMvCriteriaCategory* category) {
    return m_holder.Add(category);
  }
  void AddCriteriaValueInPosition(CMvCriteriaCategory* category, int index) {
    m_holder.AddInPosition(category, index);
  }
  CMvCriteriaCategory* GetCriteriaValue(int index) const { return m_holder.Get(index); }

 private:
  MvCategoryHolder<CMvCriteriaCategory> m_holder;
};

class CMvFactorValues : public CMvQualityValues {
  MV_ASSOC_CMvFactorValues

      public : int
               AddFactorValue(CMvFactorCategory* category) {
    return m_holder.Add(category);
  }
  void AddFactorValueInPosition(CMvFactorCategory* category, int index) {
    m_holder.AddInPosition(category, index);
  }
  CMvFactorCategory* GetFactorValue(int index) const { return m_holder.Get(index); }

 private:
  MvCategoryHolder<CMvFactorCategory> m_holder;
};
