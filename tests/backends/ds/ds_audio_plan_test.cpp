// The arithmetic that turns an audio request in seconds into samples and
// bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "backends/ds/ds_audio.h"

namespace vl::ds {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct PlanCase {
  const char* name;
  double start, length, duration;
  int rate, blockAlign;
  AudioPlanResult result;
  int64_t firstSample, bytes;
};

TEST(DsAudioPlan, RequestsBecomeWholeSamplesCutAtTheEnd) {
  const PlanCase cases[] = {
      // Half a second of 16-bit stereo at 48 kHz is 96000 bytes.
      {"half second stereo", 1.0, 0.5, 10.0, 48000, 4, AudioPlanResult::kDeliver, 48000, 96000},
      // A length that ends inside a sample is rounded up to the whole one.
      {"partial sample", 0.0, 1.0 / 48000 * 2.5, 10.0, 48000, 4, AudioPlanResult::kDeliver, 0, 12},
      // The start is the nearest sample, not a truncation of it.
      {"start rounds", 0.49999, 0.01, 10.0, 48000, 4, AudioPlanResult::kDeliver, 24000, 1920},
      // Past the end, the request is cut at the end.
      {"cut at end", 9.75, 1.0, 10.0, 48000, 4, AudioPlanResult::kDeliver, 468000, 48000},
      {"infinite length", 9.5, kInf, 10.0, 22050, 1, AudioPlanResult::kDeliver, 209475, 11025},
      // Before the file's start: samples before zero, to be filled with silence.
      {"before start", -0.25, 0.5, 10.0, 48000, 4, AudioPlanResult::kDeliver, -12000, 96000},
      {"at end", 10.0, 0.5, 10.0, 48000, 4, AudioPlanResult::kNothing, 0, 0},
      {"beyond end", 11.0, 0.5, 10.0, 48000, 4, AudioPlanResult::kNothing, 0, 0},
      {"zero length", 1.0, 0.0, 10.0, 48000, 4, AudioPlanResult::kNothing, 0, 0},
      {"negative length", 1.0, -0.5, 10.0, 48000, 4, AudioPlanResult::kNothing, 0, 0},
      {"too short for a byte", 1.0, 1e-9, 10.0, 48000, 4, AudioPlanResult::kNothing, 0, 0},
      {"NaN start", kNaN, 0.5, 10.0, 48000, 4, AudioPlanResult::kNothing, 0, 0},
      {"NaN length", 1.0, kNaN, 10.0, 48000, 4, AudioPlanResult::kNothing, 0, 0},
      {"infinite past", -kInf, 0.5, 10.0, 48000, 4, AudioPlanResult::kNothing, 0, 0},
      {"no format", 1.0, 0.5, 10.0, 0, 0, AudioPlanResult::kNothing, 0, 0},
      // A length a damaged header could claim: refused, not overflowed.
      {"hours at once", 0.0, 1e7, 1e7, 48000, 4, AudioPlanResult::kTooLarge, 0, 0},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.name);
    AudioPlan plan;
    plan.bytes = 12345;
    EXPECT_EQ(PlanAudio(c.start, c.length, c.duration, c.rate, c.blockAlign, &plan), c.result);
    EXPECT_EQ(plan.firstSample, c.firstSample);
    EXPECT_EQ(plan.bytes, c.bytes);
    if (c.result == AudioPlanResult::kDeliver) {
      EXPECT_EQ(plan.bytes % c.blockAlign, 0);
      EXPECT_LE(c.start + plan.length, c.duration);
    }
  }
}

}  // namespace
}  // namespace vl::ds
