// The rows per test that a function gives for its DDP or MC/DC figures, held together.
#pragma once

#include <algorithm>

#include "mvdata/component.h"

struct MvTestRows {
  SVector<SString> names;
  SVector<float> coverage;
  SVector<float> improvement;
  SVector<int> statuses;
  SVector<SString> descriptions;
  SVector<CMvTest*> tests;

  void ReadDDP(CMvFctComponent& function) {
    function.GetTestsDDP(names, coverage, improvement, statuses, descriptions, tests);
  }
  void ReadMCDC(CMvFctComponent& function) {
    function.GetTestsMCDC(names, coverage, improvement, statuses, descriptions, tests);
  }
  // The first row of test; -1 when it has none.
  int RowOf(const CMvTest* test) const {
    const auto hit = std::find(tests.begin(), tests.end(), test);
    return hit == tests.end() ? -1 : static_cast<int>(hit - tests.begin());
  }
};
