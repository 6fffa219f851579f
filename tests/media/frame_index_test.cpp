// The rule for which frame a source shows at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/media/frame_index.h"

namespace {

using vl::FrameIndexAt;

TEST(FrameIndex, EachTimeShowsTheFrameWhoseIntervalHoldsIt) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double t;
    int64_t rateNum, rateDen;
    int64_t frame;
    const char* what;
  } cases[] = {
      {0.0, 25, 1, 0, "the first frame's start"},
      {0.02, 25, 1, 0, "half-way through frame 0"},
      {0.0399999, 25, 1, 0, "just before frame 1"},
      {0.04, 25, 1, 1, "frame 1's start"},
      {0.06, 25, 1, 1, "half-way through frame 1"},
      {double(0.12f), 25, 1, 3, "the float nearest frame 3's start, a hair below it"},
      {0.4 - 1.4e-8, 25, 1, 10, "within half a float step below a start"},
      {0.4 - 1.6e-8, 25, 1, 9, "more than half a float step below a start"},
      {double(std::nextafter(10.0f, 0.0f)), 25, 1, 249, "a whole float step below 10 s"},
      {10.0, 25, 1, 250, "10 s: frame 250, past a clip of 250"},
      {7 * 1001 / 30000.0, 30000, 1001, 7, "a start at 29.97 fps"},
      {-1e-50, 25, 1, 0, "a hair below zero"},
      {-0.01, 25, 1, -1, "before the first frame"},
      {nan, 25, 1, -1, "not a number"},
      {1.0, 0, 1, -1, "no rate"},
      {1.0, 25, 0, -1, "no rate"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FrameIndexAt(c.t, c.rateNum, c.rateDen), c.frame) << c.what << " (t = " << c.t << ")";
  EXPECT_GT(FrameIndexAt(1e300, 25, 1), int64_t(1) << 40);  // past any frame count, not wrapped
}

// Sources sampled at twice their rate, at the times a render computes
// (k / rate in single precision) and in double: each frame twice, in order.
TEST(FrameIndex, ASourceAtHalfTheOutputRateShowsEachFrameTwice) {
  for (int rate : {25, 24, 30}) {
    SCOPED_TRACE(rate);
    std::vector<int64_t> fromFloat, fromDouble, expected;
    for (int k = 0; k < 3000; ++k) {
      fromFloat.push_back(FrameIndexAt(double(float(k) / float(2 * rate)), rate, 1));
      fromDouble.push_back(FrameIndexAt(k / double(2 * rate), rate, 1));
      expected.push_back(k / 2);
    }
    EXPECT_EQ(fromFloat, expected);
    EXPECT_EQ(fromDouble, expected);
  }
  // 29.97 fps at 59.94, in double.
  std::vector<int64_t> ntsc, expected;
  for (int k = 0; k < 3000; ++k) {
    ntsc.push_back(FrameIndexAt(k * 1001 / 60000.0, 30000, 1001));
    expected.push_back(k / 2);
  }
  EXPECT_EQ(ntsc, expected);
}

}  // namespace
