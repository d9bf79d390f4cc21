// One bound of a metric's interval of acceptable values as the quality-model reader parses it;
// either bound of an interval may be left out.
#pragma once

#include <limits>

class CLimitBound {
 public:
  // A left-out bound.
  CLimitBound() = default;
  CLimitBound(double value, int given) : given(given), value(value) {}
  CLimitBound(const CLimitBound&) = default;
  CLimitBound& operator=(const CLimitBound&) = default;
  virtual ~CLimitBound() = default;

  int given = 0;
  double value = std::numeric_limits<double>::infinity();
};

// The reader's factories: null when no memory can be had.
CLimitBound* MvNewLimitBound();
CLimitBound* MvNewLimitBound(double value, int given);

// The interval of a pair of bounds: a left-out lower bound is minus infinity, a left-out upper
// one plus infinity. False (the reader refuses it) when both are given and upper is below lower.
bool MvLimitInterval(const CLimitBound& low, const CLimitBound& high, double& lower, double& upper);
