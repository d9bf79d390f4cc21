#include "mvdata/limitbound.h"

#include <new>

CLimitBound* MvNewLimitBound() { return new (std::nothrow) CLimitBound(); }

CLimitBound* MvNewLimitBound(double value, int given) {
  return new (std::nothrow) CLimitBound(value, given);
}

bool MvLimitInterval(const CLimitBound& low, const CLimitBound& high, double& lower,
                     double& upper) {
  lower = low.given ? low.value : -low.value;
  upper = high.value;
  return !(low.given && high.given && upper < lower);
}
