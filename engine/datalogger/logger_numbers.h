// Number conversions of the datalogger that never overflow: values come
// from files anyone may write, and a float or integer conversion of an
// out-of-range double is undefined behaviour. Everything saturates; NaN
// gives 0.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace vl {

inline float SaturatingFloat(double value) {
  if (std::isnan(value)) return 0.0f;
  if (value > double(FLT_MAX)) return FLT_MAX;
  if (value < -double(FLT_MAX)) return -FLT_MAX;
  return float(value);
}

// The whole part (toward zero), within [low, high].
inline int64_t SaturatingTrunc(double value, int64_t low, int64_t high) {
  if (std::isnan(value)) return 0;
  if (value <= double(low)) return low;
  if (value >= double(high)) return high;
  return int64_t(value);
}

}  // namespace vl
