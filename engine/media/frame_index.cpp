#include "engine/media/frame_index.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace vl {
namespace {

// Frame positions beyond this are past any frame count a file can state;
// below it a double still tells neighbouring frame starts apart.
constexpr double kLargestPosition = 4503599627370496.0;  // 2^52

// Half the spacing of floats at `s` (in the binade of s; subnormal at 0).
double HalfFloatStep(double s) {
  if (!(std::fabs(s) <= FLT_MAX)) return 0;
  const float f = std::fabs(float(s));
  const int exponent = f == 0 ? FLT_MIN_EXP - 1 : std::max(std::ilogb(f), FLT_MIN_EXP - 1);
  return std::ldexp(1.0, exponent - (FLT_MANT_DIG - 1)) / 2;
}

}  // namespace

bool TimeReached(double seconds, double instant) {
  return seconds >= instant || instant - seconds <= HalfFloatStep(instant);
}

double LatestInstantReached(double seconds) { return seconds + HalfFloatStep(seconds); }

double FrameStartSeconds(int64_t n, int64_t rateNum, int64_t rateDen) {
  return double(n) * double(rateDen) / double(rateNum);
}

int64_t FrameIndexAt(double seconds, int64_t rateNum, int64_t rateDen) {
  if (rateNum <= 0 || rateDen <= 0 || std::isnan(seconds)) return -1;
  const double position = seconds * double(rateNum) / double(rateDen);
  if (position >= kLargestPosition) return int64_t(kLargestPosition);
  if (position < -2) return -1;
  // The product above can land a hair either side of a whole number: settle
  // on the frame starts themselves. One step each way is all it can need;
  // the bound only guards rates whose frames are shorter than a float step.
  int64_t n = int64_t(std::floor(position));
  auto startOf = [&](int64_t frame) { return FrameStartSeconds(frame, rateNum, rateDen); };
  for (int step = 0; step < 4 && TimeReached(seconds, startOf(n + 1)); ++step) ++n;
  for (int step = 0; step < 4 && n >= 0 && !TimeReached(seconds, startOf(n)); ++step) --n;
  return n < 0 ? -1 : n;
}

}  // namespace vl
