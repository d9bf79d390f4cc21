// The value holders of a component: its metric values and its chosen criteria and factor
// categories, addressed by the value index that each metric, criterion or factor carries.
#pragma once

#include <memory>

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

// One value per metric position, with a bit per position that records whether a value was stored
// there (even the undefined value). The bits of the first 128 positions live inside the object.
class CMvMetricValues : public CMvQualityValues {
  MV_ASSOC_CMvMetricValues

      public : CMvMetricValues() = default;
  CMvMetricValues(const CMvMetricValues&) = delete;
  CMvMetricValues& operator=(const CMvMetricValues&) = delete;

  // Appends the value and marks it stored; returns its index.
  int AddMetricValue(float value);
  // Stores the value at the index, growing the set with unstored undefined values before it;
  // returns 0. A negative index changes nothing.
  int AddMetricValueInPosition(float value, int index);
  // The value at the index and whether one was stored there; kMvUndefinedValue and false
  // outside the set.
  float GetMetricValue(int index, bool& defined) const;

  // The highest index in use (the length minus one); -1 when empty.
  int GetHighestIndex() const { return m_highest; }
  // How many bits the buffer in use holds.
  int GetBitCapacity() const { return m_bitCapacity; }

 private:
  static constexpr int kInlineBytes = 16;

  // Sizes the set for its component's scope from the metric base's value columns.
  void SizeForComponent();
  unsigned char* Bits() { return m_heapBits ? m_heapBits.get() : m_inlineBits; }
  const unsigned char* Bits() const { return m_heapBits ? m_heapBits.get() : m_inlineBits; }
  // Makes room for the bit of index; new bits are clear.
  void GrowBits(int index);
  void SetBit(int index, bool on);
  // Appends the value with its bit; the set grows by one.
  void Append(float value, bool defined);

  SVector<float> m_values;
  int m_highest = -1;
  int m_bitCapacity = kInlineBytes * 8;
  unsigned char m_inlineBits[kInlineBytes] = {};
  std::unique_ptr<unsigned char[]> m_heapBits;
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
