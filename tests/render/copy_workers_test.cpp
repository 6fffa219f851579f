// The worker pool: its size, the slicing rules and late workers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/render/compose/compositor.h"
#include "engine/render/compose/copy_workers.h"
#include "tests/render/frames.h"
#include "tests/support/fresh_engine.h"

namespace {

using vltest::Frame;
using vltest::WholeFrameJob;

// The workers stop before the context goes; the slice hook and the timeout
// go with it.
class PoolTest : public vltest::FreshEngineTest {
 protected:
  void TearDown() override { vl::EndCopyVideoThreads(); }
};

TEST_F(PoolTest, SizeFollowsTheProcessorCount) {
  const int cases[][2] = {{1, 0}, {2, 2}, {4, 4}, {16, 8}};
  for (const auto& c : cases) {
    ASSERT_EQ(vl::StartCopyVideoPool(c[0]), 0);
    EXPECT_EQ(vl::CopyVideoWorkerCount(), c[1]) << c[0];
    EXPECT_EQ(vl::CopyVideoPoolEnabled(), c[1] > 0);
  }
}

vl::CopyVideoJob Prepared(const Frame& src, Frame& dst, int quality, uint32_t rows) {
  vl::CopyVideoJob job = WholeFrameJob(src, dst);
  job.DstY2 = rows - 1;
  job.State = vl::kJobPrepareOnly;
  vl::CopyVideoFrame(&job, 0, quality, -1);
  return job;
}

TEST_F(PoolTest, SlicesHaveAtLeast120Rows) {
  Frame src(64, 64, 4), dst(64, 1080, 4);
  struct Case {
    uint32_t rows;
    int threads;
    int slices;
    uint32_t firstEnd;
  };
  const Case cases[] = {{480, 4, 4, 120}, {200, 4, 1, 0}, {1080, 16, 8, 135}, {239, 2, 1, 0},
                        {240, 2, 2, 120}};
  for (const Case& c : cases) {
    vl::CopyVideoJob job = Prepared(src, dst, 0, c.rows);
    EXPECT_EQ(vl::BuildSliceTable(job, c.threads), c.slices) << c.rows;
    if (c.slices > 1) {
      EXPECT_EQ(job.SliceEndRow[0], c.firstEnd);
      EXPECT_EQ(job.SliceEndRow[c.slices - 1], c.rows);
      EXPECT_EQ(job.SliceSrcEnd[c.slices - 1], job.CachedSrcYEnd);
    }
  }
}

TEST_F(PoolTest, BoxJobsAreCountedBySourceRows) {
  Frame src(1920, 1080, 4), dst(320, 180, 4);
  vl::CopyVideoJob job = Prepared(src, dst, 4, 180);
  ASSERT_EQ(job.CachedMethod, vl::kMethodBox);
  ASSERT_EQ(vl::BuildSliceTable(job, 8), 8);
  for (int k = 0; k < 7; ++k) EXPECT_EQ(job.SliceEndRow[k] - job.SliceFirstRow[k], 22u);
  EXPECT_EQ(job.SliceEndRow[7] - job.SliceFirstRow[7], 26u);
}

TEST_F(PoolTest, RotatedAndAutoSharpenedJobsStayOnTheCallingThread) {
  ASSERT_EQ(vl::StartCopyVideoPool(4), 0);
  Frame src(32, 32, 4), dst(32, 480, 4);
  for (int variant = 0; variant < 2; ++variant) {
    vl::CopyVideoJob job = WholeFrameJob(src, dst);
    job.State = vl::kJobRecomputeOnce;
    if (variant == 0) job.RotateAngle = 45.0f;
    else job.Sharpness = 250;
    std::atomic<int> slicesSeen{0};
    vl::SetCopyVideoSliceHook([&](int) { ++slicesSeen; });
    EXPECT_EQ(vl::CopyVideoFrameMP(&job, 4, 0, 2), 0);
    EXPECT_EQ(vl::CopyVideoFrameFinishMP(), 0);
    vl::SetCopyVideoSliceHook(nullptr);
    EXPECT_EQ(slicesSeen, 0);
    EXPECT_EQ(job.SliceCount, 0);
  }
}

TEST_F(PoolTest, SingleProcessorDrawsOnTheCallingThread) {
  ASSERT_EQ(vl::StartCopyVideoPool(1), 0);
  Frame src(8, 8, 4), dst(8, 480, 4);
  src.fill(1, 2, 3);
  vl::CopyVideoJob job = WholeFrameJob(src, dst);
  EXPECT_EQ(vl::CopyVideoFrameMP(&job, 8, 0, 0), 0);
  EXPECT_EQ(vl::CopyVideoFrameFinishMP(), 0);
  EXPECT_EQ(dst.at(7, 479)[2], 3);
}

// A worker that is late is reported, then waited for: its slice is in the
// frame, and the pool is out of use afterwards.
TEST_F(PoolTest, LateWorkerIsWaitedForNotDropped) {
  ASSERT_EQ(vl::StartCopyVideoPool(4), 0);
  vl::SetCopyVideoTimeout(20);
  vl::SetCopyVideoSliceHook([](int slice) {
    if (slice == 2) std::this_thread::sleep_for(std::chrono::milliseconds(300));
  });
  Frame src(16, 16, 4), dst(16, 480, 4), expected(16, 480, 4);
  src.fill(9, 8, 7);
  vl::CopyVideoJob job = WholeFrameJob(src, dst);
  vl::CopyVideoJob single = WholeFrameJob(src, expected);
  vl::CopyVideoFrame(&single, 0, 2, -1);
  job.State = vl::kJobRecomputeOnce;
  ASSERT_EQ(vl::CopyVideoFrameMP(&job, 4, 0, 2), 0);
  EXPECT_EQ(job.SliceCount, 4);
  EXPECT_EQ(vl::CopyVideoFrameFinishMP(), -1);
  EXPECT_EQ(dst.bytes, expected.bytes);
  EXPECT_FALSE(vl::CopyVideoPoolEnabled());

  // Rendering goes on, on the calling thread.
  Frame again(16, 480, 4);
  job.DstBits = again.bytes.data();
  EXPECT_EQ(vl::CopyVideoFrameMP(&job, 4, 0, 2), 0);
  EXPECT_EQ(vl::CopyVideoFrameFinishMP(), 0);
  EXPECT_EQ(again.bytes, expected.bytes);
}

TEST_F(PoolTest, InvisibleJobIsNotDispatched) {
  ASSERT_EQ(vl::StartCopyVideoPool(2), 0);
  Frame src(8, 8, 4), dst(8, 480, 4);
  const Frame before = dst;
  vl::CopyVideoJob job = WholeFrameJob(src, dst);
  job.Transparency = 100;
  EXPECT_EQ(vl::CopyVideoFrameMP(&job, 2, 0, 0), 0);
  EXPECT_EQ(vl::CopyVideoFrameFinishMP(), 0);
  EXPECT_EQ(dst.bytes, before.bytes);
}

}  // namespace
