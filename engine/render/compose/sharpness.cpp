#include "engine/render/compose/sharpness.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace vl {

namespace {

// Per channel, the sum of each pixel and its left and right neighbours (an
// edge pixel stands in for its missing neighbour).
void HorizontalSums(const SourceView& src, int row, int32_t* out) {
  const uint8_t* p = src.rowStart(row);
  const int w = src.width;
  const uint32_t bpp = src.bpp;
  for (int c = 0; c < w; ++c) {
    const uint8_t* left = p + static_cast<size_t>(c > 0 ? c - 1 : c) * bpp;
    const uint8_t* mid = p + static_cast<size_t>(c) * bpp;
    const uint8_t* right = p + static_cast<size_t>(c + 1 < w ? c + 1 : c) * bpp;
    for (int k = 0; k < 3; ++k) out[c * 3 + k] = left[k] + mid[k] + right[k];
  }
}

}  // namespace

// The eight neighbours' sum is the 3 x 3 block's sum less the pixel, and
// the block's sum is three rows' horizontal sums: each row is summed once.
int MeasureBitmapSharpness(const SourceView& src) {
  if (src.bits == nullptr || src.width < 3 || src.height < 3) return 1000;
  const int w = src.width, h = src.height;
  std::vector<int32_t> sums(static_cast<size_t>(w) * 3 * 3);
  int32_t* below = sums.data();
  int32_t* here = below + static_cast<size_t>(w) * 3;
  int32_t* above = here + static_cast<size_t>(w) * 3;
  HorizontalSums(src, 0, here);
  std::copy(here, here + static_cast<size_t>(w) * 3, below);
  int64_t detailed = 0;
  for (int r = 0; r < h; ++r) {
    if (r + 1 < h)
      HorizontalSums(src, r + 1, above);
    else
      std::copy(here, here + static_cast<size_t>(w) * 3, above);
    const uint8_t* p = src.rowStart(r);
    for (int c = 0; c < w; ++c, p += src.bpp) {
      bool detail = false;
      for (int k = 0; k < 3; ++k) {
        const int i = c * 3 + k;
        const int mean = (below[i] + here[i] + above[i] - p[k]) >> 3;
        detail |= std::abs(p[k] - mean) > 4;
      }
      detailed += detail;
    }
    int32_t* oldBelow = below;
    below = here;
    here = above;
    above = oldBelow;
  }
  return static_cast<int>(detailed * 1000 / (int64_t{w} * h));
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
