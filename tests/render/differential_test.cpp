// The fast compositor against the reference, and sliced drawing against
// whole-job drawing: byte for byte over many random jobs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "engine/media/picture_rows.h"

#include "engine/render/compose/compositor.h"
#include "engine/render/compose/copy_workers.h"
#include "engine/render/compose/geometry.h"
#include "engine/render/compose/sharpness.h"
#include "engine/render/compose/simd_rows.h"
#include "tests/render/random_jobs.h"
#include "tests/support/fresh_engine.h"

namespace {

using vltest::RandomScene;
using vltest::SceneLimits;
using vltest::SceneMaker;

std::vector<uint8_t> Draw(vl::Drawer drawer, const RandomScene& scene) {
  RandomScene copy = scene;
  copy.job.SrcBits = copy.src.bytes.data();
  copy.job.DstBits = copy.dst.bytes.data();
  EXPECT_EQ(vl::CopyVideoFrameWith(drawer, &copy.job, copy.overscan, copy.quality, -1), 0);
  return copy.dst.bytes;
}

// A forced level and the pool's timeout go with the context; the workers
// stop before it goes, also when an assertion ended a test early.
class Differential : public vltest::FreshEngineTest {
 protected:
  void TearDown() override { vl::EndCopyVideoThreads(); }
};

TEST_F(Differential, FastMatchesReferenceAtEverySimdLevel) {
  SceneMaker maker(20261212);
  SceneLimits small;
  SceneLimits wide;
  wide.maxSrcSide = 90;
  wide.maxDstWidth = 100;
  wide.maxDstHeight = 12;
  int methods[3] = {0, 0, 0};
  for (int n = 0; n < 2500; ++n) {
    const RandomScene scene = maker.Make(n % 4 == 0 ? wide : small);
    const std::vector<uint8_t> expected = Draw(vl::Drawer::Reference, scene);
    for (vl::SimdLevel level : {vl::SimdLevel::Scalar, vl::SimdLevel::Sse2, vl::SimdLevel::Avx2}) {
      vl::ForceSimdLevel(level);
      ASSERT_EQ(Draw(vl::Drawer::Fast, scene), expected)
          << "job " << n << " simd " << int(level) << " quality " << scene.quality;
    }
    RandomScene probe = scene;
    probe.job.State = vl::kJobPrepareOnly;
    vl::CopyVideoFrame(&probe.job, probe.overscan, probe.quality, -1);
    if (probe.job.State == vl::kJobCached) ++methods[probe.job.CachedMethod];
  }
  // The random jobs must reach every method often.
  EXPECT_GT(methods[vl::kMethodNearest], 300);
  EXPECT_GT(methods[vl::kMethodBilinear], 300);
  EXPECT_GT(methods[vl::kMethodBox], 150);
}

// A source handed over as rows made when read, here copied out of the
// scene's own picture, counting the rows made (by any number of workers).
struct CountedRows {
  const vltest::Frame* frame = nullptr;
  mutable std::atomic<int> made{0};
  vl::PictureRows rows;

  explicit CountedRows(const vltest::Frame& f) : frame(&f) {
    rows.width = f.width;
    rows.height = f.height;
    rows.bytesPerPixel = uint32_t(f.bpp);
    rows.owner = this;
    rows.make = [](const void* owner, int row, uint8_t* out) {
      const CountedRows& self = *static_cast<const CountedRows*>(owner);
      ++self.made;
      std::memcpy(out, self.frame->at(0, row), size_t(self.frame->width) * self.frame->bpp);
    };
  }
};

// Every job drawn from rows draws what it draws from the whole picture, by
// either drawer at every level; a job that reads a row or two at a time
// makes no more than two rows for each row it draws.
TEST_F(Differential, RowsMadeWhenReadDrawLikeTheWholePicture) {
  SceneMaker maker(20261213);
  int direct = 0, whole = 0;
  for (int n = 0; n < 1500; ++n) {
    RandomScene scene = maker.Make(SceneLimits{});
    if (scene.src.stride != size_t(scene.src.width) * scene.src.bpp) continue;  // rows are packed
    // Geometry first: rows are read directly only under a cached one.
    scene.job.SrcBits = scene.src.bytes.data();
    scene.job.State = vl::kJobPrepareOnly;
    vl::CopyVideoFrame(&scene.job, scene.overscan, scene.quality, -1);
    if (scene.job.State != vl::kJobCached) continue;
    const bool fromRows = vl::JobDrawsFromRows(scene.job);
    (fromRows ? direct : whole)++;
    const std::vector<uint8_t> expected = Draw(vl::Drawer::Reference, scene);
    for (vl::Drawer drawer : {vl::Drawer::Reference, vl::Drawer::Fast}) {
      for (vl::SimdLevel level : {vl::SimdLevel::Scalar, vl::SimdLevel::Avx2}) {
        vl::ForceSimdLevel(level);
        RandomScene copy = scene;
        CountedRows rows(copy.src);
        copy.job.SrcBits = nullptr;
        copy.job.SrcRows = &rows.rows;
        copy.job.DstBits = copy.dst.bytes.data();
        ASSERT_EQ(vl::CopyVideoFrameWith(drawer, &copy.job, copy.overscan, copy.quality, -1), 0);
        ASSERT_EQ(copy.dst.bytes, expected) << "job " << n << " drawer " << int(drawer);
        if (fromRows && drawer == vl::Drawer::Fast) {
          const int drawn = int(copy.job.CachedDstRect.y2 - copy.job.CachedDstRect.y1);
          EXPECT_LE(rows.made.load(), 2 * drawn) << "job " << n;
        }
      }
    }
  }
  EXPECT_GT(direct, 100);
  EXPECT_GT(whole, 100);
}

// Rows that do not describe the source the job was set up for draw nothing.
TEST_F(Differential, RowsOfAnotherSizeDrawNothing) {
  vltest::Frame src(30, 20, 3), other(31, 20, 3), dst(16, 10, 4);
  src.fill(10, 20, 30);
  other.fill(10, 20, 30);
  vl::CopyVideoJob job = vltest::WholeFrameJob(src, dst);
  job.State = vl::kJobPrepareOnly;
  vl::CopyVideoFrame(&job, 0, 2, -1);
  ASSERT_TRUE(vl::JobDrawsFromRows(job));
  CountedRows rows(other);
  job.SrcBits = nullptr;
  job.SrcRows = &rows.rows;
  const std::vector<uint8_t> before = dst.bytes;
  EXPECT_EQ(vl::CopyVideoFrame(&job, 0, 2, -1), 0);
  EXPECT_EQ(dst.bytes, before);
  EXPECT_EQ(rows.made.load(), 0);
}

// Tall jobs that slice; each slice drawn on its own must add up to the job.
RandomScene TallScene(SceneMaker& maker, int method) {
  SceneLimits tall;
  tall.maxSrcSide = 300;
  tall.minDstHeight = 250;
  tall.maxDstHeight = 500;
  tall.maxDstWidth = 12;
  for (;;) {
    RandomScene s = maker.Make(tall);
    s.job.RotateAngle = 0;
    if (s.job.Sharpness > 200) s.job.Sharpness = 100;
    s.quality = method == vl::kMethodNearest ? 0 : method == vl::kMethodBilinear ? 2 : 4;
    RandomScene probe = s;
    probe.job.State = vl::kJobPrepareOnly;
    vl::CopyVideoFrame(&probe.job, s.overscan, s.quality, -1);
    if (probe.job.State == vl::kJobCached && probe.job.CachedMethod == uint32_t(method) &&
        vl::BuildSliceTable(probe.job, 8) > 1)
      return s;
  }
}

TEST_F(Differential, SlicesAddUpToTheWholeJob) {
  SceneMaker maker(4242);
  for (int method : {vl::kMethodNearest, vl::kMethodBilinear, vl::kMethodBox}) {
    for (int n = 0; n < 25; ++n) {
      RandomScene scene = TallScene(maker, method);
      const std::vector<uint8_t> whole = Draw(vl::Drawer::Fast, scene);
      scene.job.SrcBits = scene.src.bytes.data();
      scene.job.DstBits = scene.dst.bytes.data();
      scene.job.State = vl::kJobPrepareOnly;
      vl::CopyVideoFrame(&scene.job, scene.overscan, scene.quality, -1);
      const int slices = vl::BuildSliceTable(scene.job, 2 + n % 7);
      for (int k = slices - 1; k >= 0; --k) vl::CopyVideoFrame(&scene.job, 0, 0, k);
      ASSERT_EQ(scene.dst.bytes, whole) << "method " << method << " job " << n;
    }
  }
}

TEST_F(Differential, WorkerPoolMatchesTheCallingThread) {
  vl::SetCopyVideoTimeout(60000);
  ASSERT_EQ(vl::StartCopyVideoPool(4), 0);
  ASSERT_EQ(vl::CopyVideoWorkerCount(), 4);
  SceneMaker maker(777);
  for (int method : {vl::kMethodNearest, vl::kMethodBilinear, vl::kMethodBox}) {
    for (int n = 0; n < 12; ++n) {
      RandomScene scene = TallScene(maker, method);
      const RandomScene original = scene;
      const std::vector<uint8_t> whole = Draw(vl::Drawer::Fast, scene);
      scene.job.SrcBits = scene.src.bytes.data();
      scene.job.DstBits = scene.dst.bytes.data();
      scene.job.State = vl::kJobRecomputeOnce;
      ASSERT_EQ(vl::CopyVideoFrameMP(&scene.job, 8, scene.overscan, scene.quality), 0);
      ASSERT_EQ(vl::CopyVideoFrameFinishMP(), 0);
      ASSERT_EQ(scene.dst.bytes, whole) << "method " << method << " job " << n;
      EXPECT_GT(scene.job.SliceCount, 1);
      // Again from rows made as the workers read them.
      if (scene.src.stride != size_t(scene.src.width) * scene.src.bpp) continue;
      RandomScene again = original;
      again.job.State = vl::kJobRecomputeOnce;
      CountedRows rows(again.src);
      again.job.SrcBits = nullptr;
      again.job.SrcRows = &rows.rows;
      again.job.DstBits = again.dst.bytes.data();
      ASSERT_EQ(vl::CopyVideoFrameMP(&again.job, 8, again.overscan, again.quality), 0);
      ASSERT_EQ(vl::CopyVideoFrameFinishMP(), 0);
      ASSERT_EQ(again.dst.bytes, whole) << "rows, method " << method << " job " << n;
    }
  }
  vl::EndCopyVideoThreads();
  EXPECT_EQ(vl::CopyVideoWorkerCount(), 0);
}

}  // namespace

namespace {

// The sharpness measure against a per-pixel count with the eight-neighbour
// mean, on random pictures with more or less detail.
TEST_F(Differential, SharpnessMeasureMatchesPerPixelCount) {
  SceneMaker maker(99);
  for (int n = 0; n < 200; ++n) {
    const int bpp = n % 2 ? 4 : 3;
    const int w = maker.Pick(1, 30), h = maker.Pick(1, 30);
    vltest::Frame f(w, h, bpp, size_t(w) * bpp + size_t(maker.Pick(0, 3)));
    const int noise = maker.Pick(0, 20);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        f.set(x, y, uint8_t(x * 8 + maker.Pick(0, noise)), uint8_t(y * 8 + maker.Pick(0, noise)),
              uint8_t(100 + maker.Pick(0, noise)));
    vl::SourceView view;
    view.bits = f.bytes.data();
    view.bpp = uint32_t(bpp);
    view.width = w;
    view.height = h;
    view.stride = f.stride;
    int expected = 1000;
    if (w >= 3 && h >= 3) {
      int detailed = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          int mean[3];
          vl::NeighbourMean(view, x, y, mean);
          const uint8_t* p = f.at(x, y);
          bool detail = false;
          for (int k = 0; k < 3; ++k) detail |= std::abs(p[k] - mean[k]) > 4;
          detailed += detail;
        }
      expected = detailed * 1000 / (w * h);
    }
    ASSERT_EQ(vl::MeasureBitmapSharpness(view), expected) << w << "x" << h;
  }
}

}  // namespace
