/*
 * Finds the category that holds a value, creates metrics of the class that fits a scope code, and
 * tells a formula which object depends on it. Criteria and factors share one search template over
 * their category lists. Metric creation goes through a table of function pointers indexed by scope
 * code, so the table and kMvScopeKinds have to stay in the same order.
 */
#include "mvdata/qualityobject.h"

#include "mvdata/qualitymodel.h"

namespace {

// The first category of the list, in order, whose interval holds value; null when none does.
// Where intervals overlap the earlier category wins.
template <class Category>
Category* FirstHolding(const MList<Category*>& categories, double value) {
  for (MvPosition p = categories.GetHeadPosition(); p;) {
    Category* category = categories.GetNext(p);
    if (category->Holds(value)) return category;
  }
  return nullptr;
}

}  // namespace

void CMvQualityObject::FormulaAttached() {
  if (CMvBaseExpr* formula = GetFormula()) formula->SetObjectDepends(this);
}

// The formula must still be attached when this runs, because the result of GetFormula() is used
// directly.
void CMvQualityObject::FormulaDetaching() { GetFormula()->UnsetObjectDepends(this); }

// Passes on the callback's result; an object without a model gives 0 and the callback is not run.
int CMvQualityObject::MapQualityModel(MvMapCallback callback, void* data) {
  CMvQualityModel* model = GetQualityModel();
  return model ? callback(model, data) : 0;
}

CMvCriteriaCategory* CMvCriteria::FindCategory(double value) const {
  return FirstHolding(m_lCriteriaCategory, value);
}

CMvFactorCategory* CMvFactor::FindCategory(double value) const {
  return FirstHolding(m_lFactorCategory, value);
}

namespace {

// Wraps each constructor in a function of one common signature, as a constructor has no address
// that a table could hold.
template <class Metric>
CMvMetric* NewMetricOf(const char16_t* name, const char16_t* description, int position,
                       double minimum, double maximum, int valueType, const char16_t* mnemonic,
                       const char16_t* secondText) {
  return new Metric(name, description, position, minimum, maximum, valueType, mnemonic, secondText);
}

// By scope code, in the order of kMvScopeKinds.
constexpr decltype(&NewMetricOf<CMvMetric>) kMetricMakers[] = {
    NewMetricOf<CMvFunctionMetric>, NewMetricOf<CMvClassMetric>, NewMetricOf<CMvApplicationMetric>,
    NewMetricOf<CMvModuleMetric>, NewMetricOf<CMvMetric>};
// Compares only the lengths; the order of the entries has to be kept by hand.
static_assert(std::size(kMetricMakers) == std::size(kMvScopeKinds));

}  // namespace

CMvMetric* MvNewMetric(int scope, const char16_t* name, const char16_t* description, int position,
                       double minimum, double maximum, int valueType, const char16_t* mnemonic,
                       const char16_t* secondText) {
  // A code outside the table gives null, which Reader::NewMetric turns into warning 403.
  if (scope < 0 || scope >= static_cast<int>(std::size(kMetricMakers))) return nullptr;
  return kMetricMakers[scope](name, description, position, minimum, maximum, valueType, mnemonic,
                              secondText);
}
