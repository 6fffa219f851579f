// Packed BGRA pictures to planar YUV 4:2:0, the shape most encoders take,
// without swscale's general scaler: every rendered frame goes through this
// on its way to the encoder, and swscale's path for it is several times
// slower. The colour matrix and levels are those swscale would use; chroma
// is the mean of each 2x2 block of pixels.
#pragma once

#include <cstdint>

#include "mediaio/colour.h"

namespace vl::mediaio {

// Fixed-point weights, in units of 1/32768: luma from one pixel, chroma from
// the sum of a 2x2 block.
struct YuvWeights {
  int32_t yr, yg, yb, yBias;
  int32_t ur, ug, ub;
  int32_t vr, vg, vb;
};

// The weights of `matrix`; studio levels (16-235, 16-240) unless fullRange.
YuvWeights WeightsFor(ColourMatrix matrix, bool fullRange);

struct YuvPlanes {
  uint8_t* y;
  uint8_t* u;
  uint8_t* v;
  int yStride;
  int uStride;
  int vStride;
};

// Converts a width x height picture whose first row starts at `rows` (the
// stride may be negative, for bottom-up rows). Width and height must be even.
// Uses AVX2 where the processor has it.
void BgraToYuv420(const uint8_t* rows, int stride, int width, int height, const YuvWeights& w,
                  const YuvPlanes& out);
// The same with the x86-64 baseline instructions only: what processors
// without AVX2 run, and what tests hold the AVX2 rows to.
void BgraToYuv420Baseline(const uint8_t* rows, int stride, int width, int height,
                          const YuvWeights& w, const YuvPlanes& out);
// Whether BgraToYuv420 takes the AVX2 rows on this processor.
bool BgraToYuv420UsesAvx2();

}  // namespace vl::mediaio
