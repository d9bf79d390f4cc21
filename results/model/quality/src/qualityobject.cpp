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

void CMvQualityObject::FormulaDetaching() { GetFormula()->UnsetObjectDepends(this); }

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

CMvMetric* MvNewMetric(int scope, const char16_t* name, const char16_t* description, int position,
                       double minimum, double maximum, int valueType, const char16_t* mnemonic,
                       const char16_t* secondText) {
  switch (scope) {
    case kMvScopeFunction:
      return new CMvFunctionMetric(name, description, position, minimum, maximum, valueType,
                                   mnemonic, secondText);
    case kMvScopeClass:
      return new CMvClassMetric(name, description, position, minimum, maximum, valueType, mnemonic,
                                secondText);
    case kMvScopeApplication:
      return new CMvApplicationMetric(name, description, position, minimum, maximum, valueType,
                                      mnemonic, secondText);
    case kMvScopeModule:
      return new CMvModuleMetric(name, description, position, minimum, maximum, valueType, mnemonic,
                                 secondText);
    case kMvScopeOther:
      return new CMvMetric(name, description, position, minimum, maximum, valueType, mnemonic,
                           secondText);
    default: return nullptr;
  }
}
