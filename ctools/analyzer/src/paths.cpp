// Path-count arithmetic with saturation.
#include "analyzer/paths.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace {

float saturate(double v) {
  if (std::isnan(v)) return -1.0f;  // only from inf * 0, which saturation prevents
  if (v > FLT_MAX) return FLT_MAX;
  if (v < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(v);
}

}  // namespace

float cc_path_add(float a, float b) { return saturate(static_cast<double>(a) + b); }
float cc_path_mul(float a, float b) { return saturate(static_cast<double>(a) * b); }

// Truncates toward zero, so 2.9 becomes 2, and clamps to the int range, because a plain cast of a
// float that does not fit is undefined. NaN gives -1.
int cc_path_cell(float value) {
  if (std::isnan(value)) return -1;
  // 2^31 is exact in float; anything at or beyond it does not fit.
  if (value >= 2147483648.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<int>(value);
}

float cc_path_value(int cell) { return static_cast<float>(cell); }

// Breaks go below returns, two cells per construct; cc_path_pop relies on this order. A count past
// the int range comes back clamped.
void cc_path_push(std::vector<int>& stack, float breaks, float returns) {
  stack.push_back(cc_path_cell(breaks));
  stack.push_back(cc_path_cell(returns));
}

// Takes returns first, then breaks. A cell missing from the stack yields 0.
void cc_path_pop(std::vector<int>& stack, float* breaks, float* returns) {
  float r = 0, b = 0;
  if (!stack.empty()) {
    r = cc_path_value(stack.back());
    stack.pop_back();
  }
  if (!stack.empty()) {
    b = cc_path_value(stack.back());
    stack.pop_back();
  }
  *breaks = b;
  *returns = r;
}
