// The row loop of YuvToBgr written plainly: the whole baseline conversion,
// the arithmetic the AVX2 rows must match byte for byte (16-bit words, the
// rounding of a rounding high multiply, saturating sums), and the tail of
// a row that the vector loop leaves. Internal linkage, so that no file ever
// links to another's wider instructions.
#pragma once

#include <algorithm>
#include <cstdint>

#include "mediaio/yuv_to_bgr.h"

namespace vl::mediaio {
namespace {

// (a * b) / 2^15, rounded half up: what the vector rounding multiply does.
inline int16_t MulRound15(int16_t a, int16_t b) {
  return int16_t((int32_t(a) * b + (1 << 14)) >> 15);
}
inline int16_t SaturatedWord(int32_t v) {
  return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}
// A channel with 6 fractional bits (rounding already added) as a byte.
inline uint8_t ChannelByte(int16_t v) { return uint8_t(std::clamp(v >> 6, 0, 255)); }

// The luma term of one pixel, 6 fractional bits, with the half that rounds
// the channel added.
inline int16_t LumaTerm(uint8_t y, const BgrWeights& w) {
  return SaturatedWord(MulRound15(int16_t((y - w.yOffset) * 128), w.cy) + 32);
}

// The three chroma terms of one chroma sample, 6 fractional bits.
struct ChromaTerms {
  int16_t red, green, blue;
};
inline ChromaTerms ChromaTermsOf(uint8_t u, uint8_t v, const BgrWeights& w) {
  const int16_t us = int16_t((u - 128) * 256), vs = int16_t((v - 128) * 256);
  return {MulRound15(vs, w.crv),
          SaturatedWord(MulRound15(us, w.cgu) + MulRound15(vs, w.cgv)),
          MulRound15(us, w.cbu)};
}

// Pixels x to width of one row.
inline void PlainBgrRow(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst,
                        int x, int width, const BgrWeights& w, int bytesPerPixel) {
  for (; x < width; ++x) {
    const int16_t luma = LumaTerm(y[x], w);
    const ChromaTerms c = ChromaTermsOf(u[x >> 1], v[x >> 1], w);
    uint8_t* p = dst + bytesPerPixel * x;
    p[0] = ChannelByte(SaturatedWord(luma + c.blue));
    p[1] = ChannelByte(SaturatedWord(luma - c.green));
    p[2] = ChannelByte(SaturatedWord(luma + c.red));
    if (bytesPerPixel == 4) p[3] = 255;
  }
}

// Calls convert(y row, u row, v row, output row) for each row, top first.
template <typename Convert>
void ForEachBgrRow(const YuvSource& in, int height, uint8_t* rows, int stride, Convert convert) {
  for (int r = 0; r < height; ++r) {
    const int c = r >> in.chromaRowShift;
    convert(in.y + std::ptrdiff_t(r) * in.yStride, in.u + std::ptrdiff_t(c) * in.uStride,
            in.v + std::ptrdiff_t(c) * in.vStride, rows + std::ptrdiff_t(r) * stride);
  }
}

}  // namespace
}  // namespace vl::mediaio
