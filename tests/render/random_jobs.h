// Random compositor jobs for the differential tests: every setting, size and
// pixel layout the compositor accepts, including out-of-range ones.
#pragma once

#include <random>

#include "tests/render/frames.h"

namespace vltest {

struct RandomScene {
  Frame src, dst;
  vl::CopyVideoJob job;
  float overscan = 0;
  int quality = 0;
};

struct SceneLimits {
  int maxSrcSide = 40;
  int minDstHeight = 1;
  int maxDstWidth = 48;
  int maxDstHeight = 48;
};

class SceneMaker {
 public:
  explicit SceneMaker(uint32_t seed) : rng_(seed) {}

  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }
  uint8_t Setting(int plainPercent) {
    return Chance(plainPercent) ? 100 : static_cast<uint8_t>(Pick(0, 255));
  }

  RandomScene Make(const SceneLimits& limits) {
    RandomScene s;
    const int srcBpp = Chance(50) ? 4 : 3;
    const int sw = Pick(1, limits.maxSrcSide), sh = Pick(1, limits.maxSrcSide);
    const size_t stride = size_t(sw) * srcBpp + (Chance(30) ? Pick(1, 9) : 0);
    s.src = Frame(sw, sh, srcBpp, stride);
    static const uint8_t kAlphas[] = {0, 1, 100, 127, 128, 200, 255, 255, 255, 255};
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x)
        s.src.set(x, y, uint8_t(Pick(0, 255)), uint8_t(Pick(0, 255)), uint8_t(Pick(0, 255)),
                  kAlphas[Pick(0, 9)]);
    const int dstBpp = Chance(85) ? 4 : 3;
    const int dw = Pick(1, limits.maxDstWidth);
    const int dh = Pick(limits.minDstHeight, limits.maxDstHeight);
    s.dst = Frame(dw, dh, dstBpp);
    for (uint8_t& b : s.dst.bytes) b = uint8_t(Pick(0, 255));

    vl::CopyVideoJob& j = s.job;
    j = WholeFrameJob(s.src, s.dst);
    j.State = uint8_t(Chance(50) ? vl::kJobRecomputeAlways : vl::kJobRecomputeOnce);
    if (Chance(20)) j.SrcWidth = -j.SrcWidth;
    if (Chance(20)) j.SrcHeight = -j.SrcHeight;
    j.CropX1 = uint32_t(Pick(0, sw + 2));
    j.CropX2 = uint32_t(Pick(0, sw + 2));
    j.CropY1 = uint32_t(Pick(0, sh + 2));
    j.CropY2 = uint32_t(Pick(0, sh + 2));
    if (Chance(30)) {  // the whole picture
      j.CropX1 = j.CropY1 = 0;
      j.CropX2 = uint32_t(sw - 1);
      j.CropY2 = uint32_t(sh - 1);
    }
    j.DstX1 = uint32_t(Pick(0, dw + 2));
    j.DstX2 = uint32_t(Pick(0, dw + 2));
    j.DstY1 = uint32_t(Pick(0, dh + 2));
    j.DstY2 = uint32_t(Pick(0, dh + 2));
    if (Chance(25)) {  // 1:1: the rectangle has the crop's size
      const uint32_t cw = (j.CropX1 > j.CropX2 ? j.CropX1 - j.CropX2 : j.CropX2 - j.CropX1);
      const uint32_t ch = (j.CropY1 > j.CropY2 ? j.CropY1 - j.CropY2 : j.CropY2 - j.CropY1);
      j.DstX1 = uint32_t(Pick(0, dw / 2));
      j.DstX2 = j.DstX1 + cw;
      j.DstY1 = uint32_t(Pick(0, dh / 2));
      j.DstY2 = j.DstY1 + ch;
    }
    if (limits.minDstHeight > 1) {  // tall rectangles, for slicing
      j.DstY1 = uint32_t(Pick(0, 5));
      j.DstY2 = uint32_t(dh - 1 - Pick(0, 5));
    }
    j.KeepRatio = uint8_t(Chance(60) ? 0 : Pick(1, 4));
    j.Mirroring = uint8_t(Pick(0, 3));
    j.Transparency = uint8_t(Chance(50) ? 0 : Pick(0, 100));
    j.Color = Setting(60);
    j.Brightness = Setting(60);
    j.Contrast = Setting(60);
    j.Sharpness = Setting(60);
    j.ColorChans = uint8_t(Chance(60) ? 7 : Pick(0, 15));
    if (Chance(30)) {
      j.ChromaEnabled = 1;
      const uint8_t* p = s.src.at(Pick(0, sw - 1), Pick(0, sh - 1));
      j.ChromaRGB[0] = p[2];
      j.ChromaRGB[1] = p[1];
      j.ChromaRGB[2] = p[0];
      j.ChromaColorRange = uint8_t(Pick(0, 120));
      j.ChromaBrightnessRange = uint8_t(Pick(0, 120));
    }
    const int angle = Pick(0, 9);
    j.RotateAngle = angle < 7 ? 0.0f : angle == 7 ? 180.0f : float(Pick(-3600, 3600)) / 10.0f;
    s.overscan = Chance(80) ? 0.0f : float(Pick(0, 200)) / 10.0f;
    s.quality = Pick(0, 5);
    return s;
  }

 private:
  std::mt19937 rng_;
};

}  // namespace vltest
