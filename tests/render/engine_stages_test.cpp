// The engine's start and end build and release the fonts and the workers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/api/velmora.h"
#include "engine/render/compose/copy_workers.h"
#include "engine/render/text/fonts.h"

namespace {

TEST(RenderStages, InitAndEndBuildAndReleaseFontsAndWorkers) {
  struct Case {
    const char* cpus;
    int workers;
  };
  const Case cases[] = {{"1", 0}, {"3", 3}, {"12", 8}};
  for (const Case& c : cases) {
    ASSERT_EQ(setenv("VL_CPUS", c.cpus, 1), 0);
    ASSERT_EQ(InitVL(nullptr), 0);
    EXPECT_EQ(vl::FontCount(), 6);
    EXPECT_EQ(vl::CopyVideoWorkerCount(), c.workers) << c.cpus;
    EndVL();
    EXPECT_EQ(vl::FontCount(), 0);
    EXPECT_EQ(vl::CopyVideoWorkerCount(), 0);
    EXPECT_FALSE(vl::CopyVideoPoolEnabled());
  }
  unsetenv("VL_CPUS");
}

}  // namespace
