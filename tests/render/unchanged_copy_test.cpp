// JobCopiesUnchanged against the drawers themselves: a job it calls
// unchanged must draw its source exactly, at every quality and by both
// drawers, and any one setting that changes the picture must make it say no.
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/compose/compositor.h"
#include "tests/render/frames.h"

namespace {

using vltest::Frame;
using vltest::WholeFrameJob;

// Distinct values in every channel of every pixel.
Frame PatternFrame(int w, int h) {
  Frame f(w, h, 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) f.set(x, y, uint8_t(x * 7 + y), uint8_t(x + y * 5), uint8_t(x * y));
  return f;
}

TEST(UnchangedCopy, AnUnchangedJobDrawsItsSourceExactly) {
  const Frame src = PatternFrame(37, 23);  // odd sizes: no slice or row alignment helps
  for (vl::Drawer drawer : {vl::Drawer::Reference, vl::Drawer::Fast})
    for (int quality = 0; quality <= 4; ++quality) {
      Frame dst(37, 23, 4);
      dst.fill(9, 9, 9, 0);
      vl::CopyVideoJob job = WholeFrameJob(src, dst);
      ASSERT_TRUE(vl::JobCopiesUnchanged(job, 0));
      ASSERT_EQ(vl::CopyVideoFrameWith(drawer, &job, 0, quality, -1), 0);
      for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x)
          for (int c = 0; c < 3; ++c)
            ASSERT_EQ(dst.at(x, y)[c], src.at(x, y)[c])
                << "quality " << quality << " at " << x << "," << y << " channel " << c;
    }
}

TEST(UnchangedCopy, AnySettingThatChangesThePictureCounts) {
  struct Case {
    const char* what;
    std::function<void(vl::CopyVideoJob&)> change;
    float overscan;
  };
  const Case cases[] = {
      {"cropped left", [](vl::CopyVideoJob& j) { j.CropX1 = 1; }, 0},
      {"cropped top", [](vl::CopyVideoJob& j) { j.CropY2 -= 1; }, 0},
      {"into part of the frame", [](vl::CopyVideoJob& j) { j.DstX2 -= 1; }, 0},
      {"moved down", [](vl::CopyVideoJob& j) { j.DstY1 = 1; }, 0},
      {"mirrored by its height", [](vl::CopyVideoJob& j) { j.SrcHeight = -j.SrcHeight; }, 0},
      {"mirrored by the setting", [](vl::CopyVideoJob& j) { j.Mirroring = 1; }, 0},
      {"rotated", [](vl::CopyVideoJob& j) { j.RotateAngle = 0.5f; }, 0},
      {"transparent", [](vl::CopyVideoJob& j) { j.Transparency = 1; }, 0},
      {"colour", [](vl::CopyVideoJob& j) { j.Color = 99; }, 0},
      {"brightness", [](vl::CopyVideoJob& j) { j.Brightness = 101; }, 0},
      {"contrast", [](vl::CopyVideoJob& j) { j.Contrast = 50; }, 0},
      {"sharpened", [](vl::CopyVideoJob& j) { j.Sharpness = 150; }, 0},
      {"one channel off", [](vl::CopyVideoJob& j) { j.ColorChans = 6; }, 0},
      {"chroma key", [](vl::CopyVideoJob& j) { j.ChromaEnabled = 1; }, 0},
      {"a safe-zone margin", [](vl::CopyVideoJob&) {}, 5},
  };
  const Frame src = PatternFrame(16, 12);
  Frame dst(16, 12, 4);
  for (const Case& c : cases) {
    vl::CopyVideoJob job = WholeFrameJob(src, dst);
    c.change(job);
    EXPECT_FALSE(vl::JobCopiesUnchanged(job, c.overscan)) << c.what;
  }
  Frame larger(32, 24, 4);
  EXPECT_FALSE(vl::JobCopiesUnchanged(WholeFrameJob(src, larger), 0)) << "scaled";
}

}  // namespace
