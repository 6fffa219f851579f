// The fast compositor against the reference, and sliced drawing against
// whole-job drawing: byte for byte over many random jobs.
#include <gtest/gtest.h>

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
      const std::vector<uint8_t> whole = Draw(vl::Drawer::Fast, scene);
      scene.job.SrcBits = scene.src.bytes.data();
      scene.job.DstBits = scene.dst.bytes.data();
      scene.job.State = vl::kJobRecomputeOnce;
      ASSERT_EQ(vl::CopyVideoFrameMP(&scene.job, 8, scene.overscan, scene.quality), 0);
      ASSERT_EQ(vl::CopyVideoFrameFinishMP(), 0);
      ASSERT_EQ(scene.dst.bytes, whole) << "method " << method << " job " << n;
      EXPECT_GT(scene.job.SliceCount, 1);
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
