#include "engine/platform/clock.h"

#include <gtest/gtest.h>

TEST(Clock, ManualClockReplacesAndRestoresTheEngineClock) {
  int64_t before = vl::CurrentClock().nowNs();
  EXPECT_GE(vl::CurrentClock().nowNs(), before);

  vl::ManualClock manual(5'000'000);
  vl::SetCurrentClock(&manual);
  EXPECT_EQ(vl::CurrentClock().nowMs(), 5);
  manual.advanceMs(40);
  EXPECT_EQ(vl::CurrentClock().nowMs(), 45);
  vl::SetCurrentClock(nullptr);
  EXPECT_GE(vl::CurrentClock().nowNs(), before);
}
