// Planar YUV 4:2:0 and 4:2:2 pictures to packed BGR or BGRA rows, the form
// the compositor draws from, without swscale: every source frame of every
// render takes this path, and with four pictures-in-picture it was a sixth
// of the render's time. The matrix and levels are those swscale uses, and
// like swscale's unscaled path each chroma sample serves the pixels it
// covers (no interpolation), so pictures look as they did.
#pragma once

#include <cstdint>

#include "mediaio/colour.h"

namespace vl::mediaio {

// Fixed-point factors of the inverse matrix. Luma is scaled by cy / 2^14
// after yOffset is taken off; chroma terms are factor / 2^13 of (C - 128).
struct BgrWeights {
  int16_t yOffset;
  int16_t cy;
  int16_t crv;  // red from V
  int16_t cgu;  // green from U, subtracted
  int16_t cgv;  // green from V, subtracted
  int16_t cbu;  // blue from U
};

// The weights of `matrix`; studio levels (16-235, 16-240) unless fullRange.
BgrWeights BgrWeightsFor(ColourMatrix matrix, bool fullRange);

struct YuvSource {
  const uint8_t* y;
  const uint8_t* u;
  const uint8_t* v;
  int yStride;
  int uStride;
  int vStride;
  int chromaRowShift;  // 1: one chroma row for two picture rows (4:2:0); 0: 4:2:2
};

// Converts a width x height picture into rows of `bytesPerPixel` (3: B, G, R;
// 4: B, G, R, 255) whose first row starts at `rows` (the stride may be
// negative, for bottom-up rows). Chroma is half the width, rounded up. Uses
// AVX2 where the processor has it.
void YuvToBgr(const YuvSource& in, int width, int height, const BgrWeights& w, uint8_t* rows,
              int stride, int bytesPerPixel);
// The same with the x86-64 baseline instructions only: what tests hold the
// AVX2 rows to. Much slower than swscale, which processors without AVX2 use.
void YuvToBgrBaseline(const YuvSource& in, int width, int height, const BgrWeights& w,
                      uint8_t* rows, int stride, int bytesPerPixel);

}  // namespace vl::mediaio
