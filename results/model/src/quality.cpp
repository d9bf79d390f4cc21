/*
 * Frees the formulas, categories, metrics, criterias and factors held by quality objects.
 */
#include "mvdata/quality.h"

#include <algorithm>

void CMvQualityObject::DeleteFormula() {
  delete formula;
  formula = nullptr;
}

namespace {

// An object held twice is still deleted once.
template <class T>
void DeleteAll(MList<T*>& list) {
  while (!list.IsEmpty()) {
    MvPosition p = list.GetHeadPosition();
    T* object = list.GetNext(p);
    // Each entry for the object leaves the list before the delete, so the list never holds a
    // dangling pointer.
    while (list.Remove(object)) {}
    delete object;
  }
}

}  // namespace

void CMvCriteria::DeleteCategories() { DeleteAll(categories); }

void CMvFactor::DeleteCategories() { DeleteAll(categories); }

void CMvQualityModel::DeleteObjects() {
  // Sorting puts equal pointers side by side, which unique needs to drop the repeats.
  std::sort(metrics.begin(), metrics.end());
  metrics.erase(std::unique(metrics.begin(), metrics.end()), metrics.end());
  for (CMvMetric* metric : metrics) delete metric;
  metrics.clear();
  DeleteAll(criterias);
  DeleteAll(factors);
}
