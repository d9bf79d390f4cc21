/*
 * Creates bounds that come back null when memory runs out, and turns two bounds into an interval.
 */
#include "mvdata/limitbound.h"

#include <new>

CLimitBound* NewLimitBound() { return new (std::nothrow) CLimitBound(); }

CLimitBound* NewLimitBound(double value, int given) {
  return new (std::nothrow) CLimitBound(value, given);
}

bool MvLimitInterval(const CLimitBound& low, const CLimitBound& high, double& lower,
                     double& upper) {
  lower = low.Lower();
  upper = high.Upper();
  // The interval is refused only when both ends are given and cross; equal ends pass.
  return !(low.given && high.given && upper < lower);
}
