#include "mvdata/limitbound.h"

#include <new>

CLimitBound* NewLimitBound() { return new (std::nothrow) CLimitBound(); }

CLimitBound* NewLimitBound(double value, int given) {
  return new (std::nothrow) CLimitBound(value, given);
}
