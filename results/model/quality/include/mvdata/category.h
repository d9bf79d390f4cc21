// Categories: named closed intervals into which a criterion's or a factor's value is classed.
// A criterion category also carries the score the criterion contributes to factor formulas.
#pragma once

#include "mvdata/mapobject.h"

class CMvCategory : public CMvMapObject {
  MV_ASSOC_CMvCategory

      public : CMvCategory() = default;
  CMvCategory(const char16_t* name_, int lower_, int upper_)
      : name(name_), lower(lower_), upper(upper_) {}

  // Whether lower <= value <= upper. The bounds are 32-bit integers, so the undefined metric
  // value (1e10) lies in no category.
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
