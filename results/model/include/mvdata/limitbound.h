// One bound of an interval read from a quality-model file: either given with a value, or left
// out ("-oo", "+oo"), in which case its value is positive infinity and the reader negates it for
// a lower bound.
#pragma once

#include <limits>

class CLimitBound {
 public:
  CLimitBound() = default;
  CLimitBound(double value_, int given_) : given(given_), value(value_) {}
  CLimitBound(const CLimitBound&) = default;
  CLimitBound& operator=(const CLimitBound&) = default;
  virtual ~CLimitBound() = default;

  // The lower limit this bound stands for: minus infinity when left out.
  double Lower() const { return given ? value : -value; }
  // The upper limit: positive infinity when left out.
  double Upper() const { return value; }

  int given = 0;
  double value = std::numeric_limits<double>::infinity();
};

// The reader's factories; null when memory cannot be had.
CLimitBound* NewLimitBound();
CLimitBound* NewLimitBound(double value, int given);

// The interval of a pair of bounds. False (the reader refuses it) when both are given and the
// upper one is below the lower.
bool MvLimitInterval(const CLimitBound& low, const CLimitBound& high, double& lower, double& upper);
