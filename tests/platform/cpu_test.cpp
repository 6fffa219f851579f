#include "engine/platform/cpu.h"

#include <gtest/gtest.h>
#include <stdlib.h>

TEST(ProcessorCount, OverrideAndFallback) {
  const char* saved = getenv("VL_CPUS");
  std::string restore = saved ? saved : "";
  unsetenv("VL_CPUS");
  int real = vl::ProcessorCount();
  EXPECT_GE(real, 1);

  struct Case {
    const char* value;
    int expected;  // 0: the real count
  } cases[] = {{"1", 1}, {"6", 6}, {"0", 0}, {"-3", 0}, {"four", 0}, {"4x", 0}, {"", 0}};
  for (const Case& c : cases) {
    setenv("VL_CPUS", c.value, 1);
    EXPECT_EQ(vl::ProcessorCount(), c.expected ? c.expected : real) << c.value;
  }
  if (saved)
    setenv("VL_CPUS", restore.c_str(), 1);
  else
    unsetenv("VL_CPUS");
}
