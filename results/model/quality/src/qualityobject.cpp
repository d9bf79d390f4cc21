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
