#include "engine/render/sharpness.h"

#include <cstdlib>

namespace vl {

int MeasureBitmapSharpness(const SourceView& src) {
  if (src.bits == nullptr || src.width < 3 || src.height < 3) return 1000;
  int64_t detailed = 0;
  int mean[3];
  for (int r = 0; r < src.height; ++r) {
    for (int c = 0; c < src.width; ++c) {
      NeighbourMean(src, c, r, mean);
      const uint8_t* p = src.pixel(c, r);
      if (std::abs(p[0] - mean[0]) > 4 || std::abs(p[1] - mean[1]) > 4 ||
          std::abs(p[2] - mean[2]) > 4)
        ++detailed;
    }
  }
  return static_cast<int>(detailed * 1000 / (int64_t{src.width} * src.height));
}

int MeasureBitmapSharpness(const uint8_t* bits, uint32_t bytesPerPixel, int width, int height) {
  SourceView src;
  src.bits = bits;
  src.bpp = bytesPerPixel == 4 ? 4 : 3;
  src.width = width;
  src.height = height;
  src.stride = static_cast<size_t>(width > 0 ? width : 0) * src.bpp;
  return MeasureBitmapSharpness(src);
}

int SharpnessValue(uint8_t setting, const SourceView& src) {
  const int s = setting;
  if (s <= 100) return s;
  if (s <= 200) return 5 * s - 400;
  return AutoSharpnessValue(setting, MeasureBitmapSharpness(src));
}

int AutoSharpnessValue(uint8_t setting, int measure) {
  const int s = setting;
  if (s <= 200) return s <= 100 ? s : 5 * s - 400;
  const int t = 10 * s - 2000;
  const int r = 100 + (t - measure) * 100 / t;
  return r >= 100 ? 5 * r - 400 : 100;
}

}  // namespace vl
