// The row loops of BgraToYuv420, written plainly so that the compiler
// vectorises them for whatever instruction set their file is built for:
// the whole baseline conversion, the arithmetic every faster path must
// match byte for byte, and the tail of rows that a vector path leaves.
// Included by one file per instruction set: everything here has internal
// linkage, so that no file ever links to another's wider instructions.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "mediaio/bgra_to_yuv.h"

namespace vl::mediaio {
namespace {

inline uint32_t LoadPixel(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;  // B | G << 8 | R << 16 | A << 24 on this little-endian target
}

// Added to the weighted 2x2 sum of a chroma sample: 128 at that sum's scale
// (four pixels, 15 fractional bits), plus a half for rounding.
constexpr int32_t kChromaBias = (128 << 17) + (1 << 16);

// Weights copied into locals, so that the compiler knows they stay put
// while the rows are written.
void LumaRow(const uint8_t* __restrict src, uint8_t* __restrict dst, int width,
             const YuvWeights& w) {
  const int32_t yr = w.yr, yg = w.yg, yb = w.yb, bias = w.yBias;
  for (int x = 0; x < width; ++x) {
    const uint32_t p = LoadPixel(src + 4 * x);
    const int32_t b = int32_t(p & 255), g = int32_t((p >> 8) & 255), r = int32_t((p >> 16) & 255);
    dst[x] = uint8_t((yr * r + yg * g + yb * b + bias) >> 15);
  }
}

// One row of each chroma plane from two rows of pixels.
void ChromaRow(const uint8_t* __restrict top, const uint8_t* __restrict bottom,
               uint8_t* __restrict u, uint8_t* __restrict v, int halfWidth, const YuvWeights& w) {
  const int32_t ur = w.ur, ug = w.ug, ub = w.ub, vr = w.vr, vg = w.vg, vb = w.vb;
  for (int x = 0; x < halfWidth; ++x) {
    const uint32_t a = LoadPixel(top + 8 * x), b = LoadPixel(top + 8 * x + 4);
    const uint32_t c = LoadPixel(bottom + 8 * x), d = LoadPixel(bottom + 8 * x + 4);
    const int32_t sb = int32_t((a & 255) + (b & 255) + (c & 255) + (d & 255));
    const int32_t sg = int32_t(((a >> 8) & 255) + ((b >> 8) & 255) + ((c >> 8) & 255) + ((d >> 8) & 255));
    const int32_t sr =
        int32_t(((a >> 16) & 255) + ((b >> 16) & 255) + ((c >> 16) & 255) + ((d >> 16) & 255));
    // Full-range chroma of a saturated blue or red rounds up to 256.
    u[x] = uint8_t(std::min((ur * sr + ug * sg + ub * sb + kChromaBias) >> 17, 255));
    v[x] = uint8_t(std::min((vr * sr + vg * sg + vb * sb + kChromaBias) >> 17, 255));
  }
}

// The rows of one output row pair: two luma rows and one of each chroma
// plane, from the two picture rows they come from.
struct RowPair {
  const uint8_t* top;
  const uint8_t* bottom;
  uint8_t* yTop;
  uint8_t* yBottom;
  uint8_t* u;
  uint8_t* v;
};

// Calls convert(RowPair) for each pair of rows of the picture, top first.
template <typename Convert>
void ForEachRowPair(const uint8_t* rows, int stride, int height, const YuvPlanes& out,
                    Convert convert) {
  for (int y = 0; y + 1 < height; y += 2) {
    const uint8_t* top = rows + std::ptrdiff_t(y) * stride;
    convert(RowPair{top, top + stride, out.y + std::ptrdiff_t(y) * out.yStride,
                    out.y + std::ptrdiff_t(y + 1) * out.yStride,
                    out.u + std::ptrdiff_t(y / 2) * out.uStride,
                    out.v + std::ptrdiff_t(y / 2) * out.vStride});
  }
}

// A row pair's pixels from column `x` (even) to the end, `width` columns in
// all: the whole of the plain conversion, and the tail of a vector one.
inline void PlainRowPair(const RowPair& p, int x, int width, const YuvWeights& w) {
  LumaRow(p.top + 4 * x, p.yTop + x, width - x, w);
  LumaRow(p.bottom + 4 * x, p.yBottom + x, width - x, w);
  ChromaRow(p.top + 4 * x, p.bottom + 4 * x, p.u + x / 2, p.v + x / 2, (width - x) / 2, w);
}

}  // namespace
}  // namespace vl::mediaio
