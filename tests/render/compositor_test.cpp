// Exact pixels of the compositor on tiny frames.
#include <gtest/gtest.h>

#include "engine/render/compose/chroma_key.h"
#include "engine/render/compose/compositor.h"
#include "engine/render/compose/frame_ops.h"
#include "engine/render/compose/geometry.h"
#include "engine/render/compose/rotate.h"
#include "engine/render/compose/sharpness.h"
#include "tests/render/frames.h"

namespace {

using vltest::Frame;
using vltest::WholeFrameJob;

struct MethodCase {
  int quality;
  int srcW, srcH, dstW, dstH;
  uint32_t method;
  uint32_t boxW, boxH;
};

TEST(CompositorGeometry, QualityAndRegionChooseTheMethod) {
  const MethodCase cases[] = {
      {4, 640, 480, 320, 240, vl::kMethodBilinear, 2, 2},  // steps 512: at most halved
      {4, 640, 480, 200, 150, vl::kMethodBox, 3, 3},       // steps 819
      {3, 640, 480, 200, 150, vl::kMethodBilinear, 3, 3},  // large region
      {3, 320, 240, 100, 75, vl::kMethodBox, 3, 3},        // small region: box
      {2, 640, 480, 200, 150, vl::kMethodBilinear, 3, 3},
      {1, 640, 480, 200, 150, vl::kMethodNearest, 3, 3},
      {1, 320, 240, 100, 75, vl::kMethodBilinear, 3, 3},
      {0, 320, 240, 100, 75, vl::kMethodNearest, 3, 3},
      {7, 320, 240, 100, 75, vl::kMethodNearest, 3, 3},
      {4, 64, 48, 64, 48, vl::kMethodNearest, 1, 1},  // 1:1 is always nearest
      {2, 64, 48, 64, 48, vl::kMethodNearest, 1, 1},
      {4, 64, 48, 128, 96, vl::kMethodBilinear, 1, 1},  // enlarging: box footprint of 1
  };
  for (const MethodCase& c : cases) {
    Frame src(c.srcW, c.srcH, 4), dst(c.dstW, c.dstH, 4);
    vl::CopyVideoJob job = WholeFrameJob(src, dst);
    job.State = vl::kJobPrepareOnly;
    EXPECT_EQ(vl::CopyVideoFrame(&job, 0, c.quality, -1), 0);
    EXPECT_EQ(job.State, vl::kJobCached);
    EXPECT_EQ(job.CachedMethod, c.method) << c.quality << " " << c.srcW << "->" << c.dstW;
    EXPECT_EQ(job.CachedBoxWidth, c.boxW) << c.srcW << "->" << c.dstW;
    EXPECT_EQ(job.CachedBoxHeight, c.boxH);
  }
}

TEST(CompositorGeometry, KeepRatioPlacesThePictureInItsBand) {
  struct Case {
    int srcW, srcH;
    uint8_t mode;
    vl::JobRect rect;
  };
  // 16:9 rectangle 160 x 90 for a 4:3 source (band left/right); 4:3
  // rectangle 120 x 90 for a 16:9 source (band above/below).
  const Case cases[] = {
      {40, 30, 2, {0, 0, 120, 90}},    {40, 30, 3, {40, 0, 160, 90}},
      {40, 30, 1, {20, 0, 140, 90}},   {40, 30, 7, {20, 0, 140, 90}},
      {160, 90, 2, {0, 22, 120, 90}},  // wide source at the top: rows count from the bottom
      {160, 90, 3, {0, 0, 120, 68}},   {160, 90, 1, {0, 11, 120, 79}},
  };
  for (const Case& c : cases) {
    Frame src(c.srcW, c.srcH, 4);
    Frame dst(c.srcW == 40 ? 160 : 120, 90, 4);
    vl::CopyVideoJob job = WholeFrameJob(src, dst);
    job.KeepRatio = c.mode;
    job.State = vl::kJobPrepareOnly;
    vl::CopyVideoFrame(&job, 0, 0, -1);
    const vl::JobRect& r = job.CachedDstRect;
    EXPECT_EQ(r.x1, c.rect.x1) << int(c.mode) << " " << c.srcW;
    EXPECT_EQ(r.y1, c.rect.y1) << int(c.mode) << " " << c.srcW;
    EXPECT_EQ(r.x2, c.rect.x2) << int(c.mode) << " " << c.srcW;
    EXPECT_EQ(r.y2, c.rect.y2) << int(c.mode) << " " << c.srcW;
  }
}

TEST(CompositorGeometry, OverscanShrinksTheLayoutTowardsTheCentre) {
  Frame src(64, 48, 4), dst(640, 480, 4);
  vl::CopyVideoJob job = WholeFrameJob(src, dst);
  job.State = vl::kJobPrepareOnly;
  vl::CopyVideoFrame(&job, 5.0f, 0, -1);
  EXPECT_EQ(job.CachedDstRect.x1, 32u);
  EXPECT_EQ(job.CachedDstRect.y1, 24u);
  EXPECT_EQ(job.CachedDstRect.x2, 608u);
  EXPECT_EQ(job.CachedDstRect.y2, 456u);
}

TEST(CompositorGeometry, RectanglesAndCropsAreLimitedToTheirFrames) {
  Frame src(8, 8, 4), dst(10, 6, 4);
  src.fill(10, 20, 30);
  dst.fill(1, 1, 1);
  vl::CopyVideoJob job = WholeFrameJob(src, dst);
  job.CropX1 = 100;  // reversed and far outside the source
  job.CropX2 = 4;
  job.CropY2 = 4000000000u;
  job.DstX1 = 5;
  job.DstX2 = 90000;
  job.DstY1 = 2;
  job.DstY2 = 70;
  EXPECT_EQ(vl::CopyVideoFrame(&job, 0, 2, -1), 0);
  EXPECT_EQ(job.CachedCrop.x1, 4u);
  EXPECT_EQ(job.CachedCrop.x2, 8u);
  EXPECT_EQ(job.CachedCrop.y2, 8u);
  EXPECT_EQ(job.CachedDstRect.x2, 10u);
  EXPECT_EQ(job.CachedDstRect.y2, 6u);
  EXPECT_EQ(dst.at(9, 5)[0], 10);
  EXPECT_EQ(dst.at(4, 5)[0], 1);
  EXPECT_EQ(dst.at(9, 1)[0], 1);

  // Overscan beyond half the frame, negative or empty frames: nothing drawn.
  Frame before = dst;
  job.State = vl::kJobRecomputeAlways;
  EXPECT_EQ(vl::CopyVideoFrame(&job, 60.0f, 2, -1), 0);
  job.DstWidth = -10;
  EXPECT_EQ(vl::CopyVideoFrame(&job, 0, 2, -1), 0);
  job.DstWidth = 10;
  job.SrcHeight = 0;
  EXPECT_EQ(vl::CopyVideoFrame(&job, 0, 2, -1), 0);
  EXPECT_EQ(dst.bytes, before.bytes);
}

TEST(CompositorGeometry, CachedGeometryIsNotUsedForFramesOfAnotherSize) {
  Frame big(16, 16, 4), small(4, 4, 4), dst(16, 16, 4);
  vl::CopyVideoJob job = WholeFrameJob(big, dst);
  job.State = vl::kJobRecomputeOnce;
  vl::CopyVideoFrame(&job, 0, 0, -1);
  ASSERT_EQ(job.State, vl::kJobCached);
  // The owner swaps in a smaller source without asking for a recompute:
  // the old 16 x 16 crop must not be read from it.
  job.SrcBits = small.bytes.data();
  job.SrcWidth = job.SrcHeight = 4;
  job.SrcStride = 0;
  vl::CopyVideoFrame(&job, 0, 0, -1);
  EXPECT_EQ(job.CachedSrcWidth, 4u);
  EXPECT_EQ(job.CachedCrop.x2, 4u);
}

// An owner that scribbles over the cached fields cannot send the compositor
// outside the frames: the geometry is computed again instead.
TEST(CompositorGeometry, CorruptCachedFieldsAreRecomputed) {
  Frame src(6, 5, 4), dst(7, 9, 4), expected(7, 9, 4);
  src.fill(50, 60, 70);
  vl::CopyVideoJob fresh = WholeFrameJob(src, expected);
  vl::CopyVideoFrame(&fresh, 0, 2, -1);
  struct Corruption {
    const char* name;
    void (*apply)(vl::CopyVideoJob&);
  };
  const Corruption corruptions[] = {
      {"rect beyond frame", [](vl::CopyVideoJob& j) { j.CachedDstRect.y2 = 500; }},
      {"crop beyond source", [](vl::CopyVideoJob& j) { j.CachedCrop.x2 = 90; }},
      {"step too long", [](vl::CopyVideoJob& j) { j.CachedStepX *= 4; }},
      {"start outside crop", [](vl::CopyVideoJob& j) { j.CachedSrcYStart = 100000; }},
      {"huge box", [](vl::CopyVideoJob& j) { j.CachedBoxWidth = 0x7FFFFFFF; }},
      {"row bytes", [](vl::CopyVideoJob& j) { j.CachedDstRowBytes = 4000; }},
      {"method", [](vl::CopyVideoJob& j) { j.CachedMethod = 9; }},
  };
  for (const Corruption& c : corruptions) {
    std::fill(dst.bytes.begin(), dst.bytes.end(), 0);
    vl::CopyVideoJob job = WholeFrameJob(src, dst);
    job.State = vl::kJobRecomputeOnce;
    vl::CopyVideoFrame(&job, 0, 2, -1);
    ASSERT_EQ(job.State, vl::kJobCached);
    c.apply(job);
    std::fill(dst.bytes.begin(), dst.bytes.end(), 0);
    EXPECT_EQ(vl::CopyVideoFrame(&job, 0, 2, -1), 0) << c.name;
    EXPECT_EQ(dst.bytes, expected.bytes) << c.name;
  }
}

TEST(Compositor, InvisibleJobsLeaveTheDestinationUntouched) {
  Frame src(4, 4, 4), dst(4, 4, 4);
  src.fill(200, 100, 50);
  dst.fill(1, 2, 3, 4);
  const Frame before = dst;
  for (int variant = 0; variant < 2; ++variant) {
    vl::CopyVideoJob job = WholeFrameJob(src, dst);
    if (variant == 0) job.Transparency = 100;
    else job.ColorChans = 8;
    EXPECT_EQ(vl::CopyVideoFrame(&job, 0, 2, -1), 0);
    EXPECT_EQ(dst.bytes, before.bytes);
  }
}

TEST(Compositor, FastCopyTakesAnyAlphaButTheGeneralPathNeedsHalf) {
  for (vl::Drawer drawer : {vl::Drawer::Reference, vl::Drawer::Fast}) {
    Frame src(2, 1, 4), dst(2, 1, 4);
    src.set(0, 0, 10, 20, 30, 100);
    src.set(1, 0, 40, 50, 60, 0);
    dst.fill(1, 2, 3, 7);
    vl::CopyVideoJob job = WholeFrameJob(src, dst);
    vl::CopyVideoFrameWith(drawer, &job, 0, 0, -1);
    EXPECT_EQ(std::vector<uint8_t>(dst.bytes.begin(), dst.bytes.end()),
              (std::vector<uint8_t>{10, 20, 30, 255, 1, 2, 3, 7}));

    dst.fill(1, 2, 3, 7);
    job.Brightness = 99;  // general path: alpha 100 is transparent
    vl::CopyVideoFrameWith(drawer, &job, 0, 0, -1);
    EXPECT_EQ(std::vector<uint8_t>(dst.bytes.begin(), dst.bytes.end()),
              (std::vector<uint8_t>{1, 2, 3, 7, 1, 2, 3, 7}));
  }
}

TEST(Compositor, ThreeByteSourceIntoThreeByteFrame) {
  Frame src(2, 2, 3), dst(2, 2, 3);
  src.fill(9, 8, 7);
  vl::CopyVideoJob job = WholeFrameJob(src, dst);
  vl::CopyVideoFrame(&job, 0, 0, -1);
  EXPECT_EQ(dst.bytes, src.bytes);
}

TEST(Compositor, KeepLuminosityOnGrey) {
  for (vl::Drawer drawer : {vl::Drawer::Reference, vl::Drawer::Fast}) {
    Frame src(1, 1, 4), dst(1, 1, 4);
    src.fill(128, 128, 128);
    dst.fill(5, 6, 7, 8);
    vl::CopyVideoJob job = WholeFrameJob(src, dst);
    job.ColorChans = 9;  // red with keep luminosity
    vl::CopyVideoFrameWith(drawer, &job, 0, 0, -1);
    EXPECT_EQ(dst.at(0, 0)[2], 254);  // 128 + 89 * 1000 / 701
    EXPECT_EQ(dst.at(0, 0)[1], 6);
    EXPECT_EQ(dst.at(0, 0)[0], 5);
    EXPECT_EQ(dst.at(0, 0)[3], 255);
  }
}

TEST(Compositor, ChromaKeyBoundaryIsInclusive) {
  const vl::ChromaKey key = vl::SetChromaKey(0, 200, 0, 0, 10);
  // Brightness tolerance 10,000: green differs by 17 gives |dY| = 9,979.
  EXPECT_TRUE(vl::IsChromaKeyColor(key, 0, 200, 0));
  const vl::ChromaKey wide = vl::SetChromaKey(0, 200, 0, 100, 10);
  EXPECT_TRUE(vl::IsChromaKeyColor(wide, 0, 217, 0));   // dY 9,979
  EXPECT_FALSE(vl::IsChromaKeyColor(wide, 0, 218, 0));  // dY 10,566
  // Against black, (b 45, g 10, r 0) has dY exactly 11,000: inside a
  // brightness range of 11, outside one of 10.
  EXPECT_TRUE(vl::IsChromaKeyColor(vl::SetChromaKey(0, 0, 0, 20, 11), 45, 10, 0));
  EXPECT_FALSE(vl::IsChromaKeyColor(vl::SetChromaKey(0, 0, 0, 20, 10), 45, 10, 0));
  EXPECT_FALSE(vl::IsChromaKeyColor(vl::SetChromaKey(0, 0, 0, 19, 11), 45, 10, 0));  // dCb 19,190

  for (vl::Drawer drawer : {vl::Drawer::Reference, vl::Drawer::Fast}) {
    Frame src(2, 1, 3), dst(2, 1, 4);
    src.set(0, 0, 0, 200, 0);
    src.set(1, 0, 0, 218, 0);
    dst.fill(1, 1, 1, 1);
    vl::CopyVideoJob job = WholeFrameJob(src, dst);
    job.ChromaEnabled = 1;
    job.ChromaRGB[1] = 200;
    job.ChromaColorRange = 100;
    job.ChromaBrightnessRange = 10;
    vl::CopyVideoFrameWith(drawer, &job, 0, 0, -1);
    EXPECT_EQ(dst.at(0, 0)[1], 1);    // keyed out
    EXPECT_EQ(dst.at(1, 0)[1], 218);  // kept
  }
}

TEST(Compositor, ContrastClampsBothEnds) {
  for (vl::Drawer drawer : {vl::Drawer::Reference, vl::Drawer::Fast}) {
    Frame src(1, 1, 3), dst(1, 1, 4);
    src.set(0, 0, 250, 10, 127);
    vl::CopyVideoJob job = WholeFrameJob(src, dst);
    job.Contrast = 200;
    vl::CopyVideoFrameWith(drawer, &job, 0, 0, -1);
    EXPECT_EQ(dst.at(0, 0)[0], 255);  // (250-127)*2+127 = 373
    EXPECT_EQ(dst.at(0, 0)[1], 0);    // (10-127)*2+127 = -107
    EXPECT_EQ(dst.at(0, 0)[2], 127);
  }
}

TEST(Compositor, AutomaticSharpnessFollowsTheMeasure) {
  EXPECT_EQ(vl::AutoSharpnessValue(250, 400), 200);
  EXPECT_EQ(vl::AutoSharpnessValue(250, 600), 100);
  EXPECT_EQ(vl::AutoSharpnessValue(250, 0), 600);
  EXPECT_EQ(vl::AutoSharpnessValue(201, 1000), 100);

  Frame flat(8, 8, 3), checker(8, 8, 3), tiny(2, 8, 3);
  flat.fill(90, 90, 90);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const uint8_t v = (x + y) % 2 ? 255 : 0;
      checker.set(x, y, v, v, v);
    }
  auto measure = [](const Frame& f) {
    return vl::MeasureBitmapSharpness(f.bytes.data(), 3, f.width, f.height);
  };
  EXPECT_EQ(measure(flat), 0);
  EXPECT_EQ(measure(checker), 1000);
  EXPECT_EQ(measure(tiny), 1000);
}

TEST(Compositor, BilinearThreeByteWhiteGives253) {
  for (vl::Drawer drawer : {vl::Drawer::Reference, vl::Drawer::Fast}) {
    Frame src(2, 2, 3), dst(4, 4, 4);
    src.fill(255, 255, 255);
    vl::CopyVideoJob job = WholeFrameJob(src, dst);
    vl::CopyVideoFrameWith(drawer, &job, 0, 2, -1);
    ASSERT_EQ(job.CachedMethod, vl::kMethodBilinear);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.at(x, y)[1], 253) << x << "," << y;
  }
}

TEST(Compositor, BilinearFourByteFullyCoveredHasOpacity99) {
  for (vl::Drawer drawer : {vl::Drawer::Reference, vl::Drawer::Fast}) {
    Frame src(2, 2, 4), dst(4, 4, 4);
    src.fill(200, 200, 200);
    dst.fill(100, 100, 100);
    vl::CopyVideoJob job = WholeFrameJob(src, dst);
    job.Transparency = 50;  // u = 50 * 99 / 100 = 49
    vl::CopyVideoFrameWith(drawer, &job, 0, 2, -1);
    EXPECT_EQ(dst.at(1, 1)[0], (100 * 51 + 200 * 49) / 100);
  }
}

// A mirrored picture must look exactly like the unmirrored picture of a
// source that was mirrored beforehand, whatever the method.
TEST(Compositor, MirroringEqualsAPreMirroredSource) {
  Frame src(7, 5, 4), flipped(7, 5, 4);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      const uint8_t a = (x * 7 + y * 3) % 5 == 0 ? 40 : 255;
      src.set(x, y, uint8_t(x * 37 + y * 11), uint8_t(x * 5 + y * 50), uint8_t(x * y * 9), a);
      const uint8_t* p = src.at(x, y);
      flipped.set(6 - x, 4 - y, p[0], p[1], p[2], p[3]);
    }
  for (int quality : {0, 2, 4}) {
    for (int dstW : {3, 16}) {
      Frame a(dstW, 12, 4), b(dstW, 12, 4);
      vl::CopyVideoJob mirrored = WholeFrameJob(src, a);
      mirrored.Mirroring = 3;
      mirrored.CropX1 = 1;
      mirrored.CropX2 = 5;
      mirrored.CropY1 = 1;
      mirrored.CropY2 = 3;
      vl::CopyVideoJob plain = WholeFrameJob(flipped, b);
      plain.CropX1 = 1;
      plain.CropX2 = 5;
      plain.CropY1 = 1;
      plain.CropY2 = 3;
      vl::CopyVideoFrame(&mirrored, 0, quality, -1);
      vl::CopyVideoFrame(&plain, 0, quality, -1);
      EXPECT_EQ(a.bytes, b.bytes) << "quality " << quality << " width " << dstW;
    }
  }
}

TEST(Compositor, Rotation180IsAMirrorWithoutTheScratchBitmap) {
  Frame src(5, 4, 3);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) src.set(x, y, uint8_t(x * 40), uint8_t(y * 60), uint8_t(x + y));
  vl::FreeRotationBitmap();
  for (float angle : {180.0f, -180.0f, 179.995f}) {
    Frame a(9, 7, 4), b(9, 7, 4);
    vl::CopyVideoJob rotated = WholeFrameJob(src, a);
    rotated.RotateAngle = angle;
    vl::CopyVideoJob mirrored = WholeFrameJob(src, b);
    mirrored.Mirroring = 3;
    vl::CopyVideoFrame(&rotated, 0, 2, -1);
    vl::CopyVideoFrame(&mirrored, 0, 2, -1);
    EXPECT_EQ(a.bytes, b.bytes) << angle;
    EXPECT_EQ(rotated.CachedRotate, 0u);
  }
  EXPECT_TRUE(vl::RotationScratchForThisThread().bytes.empty());
}

TEST(Compositor, QuarterTurnRotatesThePicture) {
  // 4 x 4 with one marked pixel; a 90 degree turn (counter-clockwise on
  // screen) must move it, and keep the picture's content otherwise.
  Frame src(4, 4, 4), dst(4, 4, 4);
  src.fill(0, 0, 0);
  src.set(3, 1, 255, 255, 255);  // right of the centre, just below it
  vl::CopyVideoJob job = WholeFrameJob(src, dst);
  job.RotateAngle = 90.0f;
  EXPECT_EQ(vl::CopyVideoFrame(&job, 0, 0, -1), 0);
  int white = 0, whiteX = -1, whiteY = -1;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      if (dst.at(x, y)[0] == 255) ++white, whiteX = x, whiteY = y;
  EXPECT_EQ(white, 1);
  EXPECT_EQ(whiteX, 3);  // turned up to the right of the centre, above it
  EXPECT_EQ(whiteY, 3);
  vl::FreeRotationBitmap();
}

TEST(Compositor, PaddedRowsAreReadWithTheirStride) {
  Frame packed(5, 3, 3), padded(5, 3, 3, 20);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      packed.set(x, y, uint8_t(x * 50), uint8_t(y * 80), 7);
      padded.set(x, y, uint8_t(x * 50), uint8_t(y * 80), 7);
    }
  for (int quality : {0, 2, 4}) {
    Frame a(8, 6, 4), b(8, 6, 4);
    vl::CopyVideoJob ja = WholeFrameJob(packed, a), jb = WholeFrameJob(padded, b);
    ja.Brightness = jb.Brightness = 90;
    vl::CopyVideoFrame(&ja, 0, quality, -1);
    vl::CopyVideoFrame(&jb, 0, quality, -1);
    EXPECT_EQ(a.bytes, b.bytes) << quality;
  }
}

TEST(FrameOps, ClearStopsAtTheBufferEnd) {
  std::vector<uint8_t> buffer(10, 0x55);
  vl::ClearFrameBitmap(buffer.size(), buffer.data(), 4);
  EXPECT_EQ(buffer, (std::vector<uint8_t>{0, 0, 0, 255, 0, 0, 0, 255, 0, 0}));
  std::vector<uint8_t> rgb(7, 0x55);
  vl::ClearFrameBitmap(rgb.size(), rgb.data(), 3);
  EXPECT_EQ(rgb, std::vector<uint8_t>(7, 0));
}

TEST(FrameOps, BlendInYCbCr) {
  EXPECT_EQ(vl::BlendColorsYCbCr(0xFFFFFFFFu, 0x00000000u, 0.0f), 0xFFFFFFFFu);
  EXPECT_EQ(vl::BlendColorsYCbCr(0xFFFFFFFFu, 0x00000000u, 1.0f), 0x00000000u);
  EXPECT_EQ(vl::BlendColorsYCbCr(0xFFFFFFFFu, 0x00000000u, 0.5f), 0x807F7F7Fu);
  // Negative intermediate results truncate toward zero and are limited.
  EXPECT_EQ(vl::BlendColorsYCbCr(0xFF0000FFu, 0xFF0000FFu, 0.25f), 0xFF0000FFu);
}

}  // namespace
