#include "engine/render/compose/frame_ops.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/numbers.h"

namespace vl {

void ClearFrameBitmap(size_t byteCount, uint8_t* bits, uint32_t bytesPerPixel) {
  if (bits == nullptr || byteCount == 0) return;
  if (bytesPerPixel != 4) {
    std::memset(bits, 0, byteCount);
    return;
  }
  const size_t words = byteCount / 4;
  const uint8_t opaqueBlack[4] = {0, 0, 0, 0xFF};
  for (size_t i = 0; i < words; ++i) std::memcpy(bits + i * 4, opaqueBlack, 4);
  for (size_t i = words * 4; i < byteCount; ++i) bits[i] = 0;
}

namespace {

struct YCbCr {
  int64_t y, cb, cr;
};

YCbCr ToYCbCr(uint32_t color) {
  const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  return {299 * r + 587 * g + 114 * b, 500 * b - 331 * g - 169 * r + 128000,
          500 * r - 419 * g - 81 * b + 128000};
}

int64_t Mix(int64_t a, int64_t b, float e, float f) {
  return RoundHalfEven64(static_cast<float>(a) * e) + RoundHalfEven64(static_cast<float>(b) * f);
}

uint32_t Limit(int64_t v) { return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, 255)); }

}  // namespace

uint32_t BlendColorsYCbCr(uint32_t colorA, uint32_t colorB, float fraction) {
  const float f = fraction;
  const float e = 1.0f - f;
  const YCbCr a = ToYCbCr(colorA), b = ToYCbCr(colorB);
  const int64_t y = Mix(a.y, b.y, e, f);
  const int64_t cb = Mix(a.cb, b.cb, e, f) - 128000;
  const int64_t cr = Mix(a.cr, b.cr, e, f) - 128000;
  const int64_t alpha = Mix(colorA >> 24, colorB >> 24, e, f);
  const int64_t red = (1000 * y + 1402 * cr) / 1000000;
  const int64_t green = (1000 * y - 714 * cr - 344 * cb) / 1000000;
  const int64_t blue = (1000 * y + 1772 * cb) / 1000000;
  return Limit(red) | (Limit(green) << 8) | (Limit(blue) << 16) | (Limit(alpha) << 24);
}

}  // namespace vl
