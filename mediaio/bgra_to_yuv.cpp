#include "mediaio/bgra_to_yuv.h"

#include "mediaio/bgra_to_yuv_rows.h"
#include "mediaio/cpu_features.h"

namespace vl::mediaio {

void BgraToYuv420Avx2(const uint8_t* rows, int stride, int width, int height, const YuvWeights& w,
                      const YuvPlanes& out);

YuvWeights WeightsFor(ColourMatrix matrix, bool fullRange) {
  const auto [kr, kg, kb] = LumaWeightsOf(matrix);
  const double luma = fullRange ? 1.0 : 219.0 / 255.0;
  const double chroma = fullRange ? 1.0 : 224.0 / 255.0;
  const double su = chroma / (2.0 * (1.0 - kb));
  const double sv = chroma / (2.0 * (1.0 - kr));
  YuvWeights w{};
  w.yr = FixedPoint(kr * luma, 15);
  w.yb = FixedPoint(kb * luma, 15);
  // Each set of weights sums exactly as the matrix does, so that white is
  // the top level and greys carry no colour, whatever the rounding.
  w.yg = FixedPoint(luma, 15) - w.yr - w.yb;
  w.yBias = ((fullRange ? 0 : 16) << 15) + (1 << 14);
  w.ur = FixedPoint(-kr * su, 15);
  w.ug = FixedPoint(-kg * su, 15);
  w.ub = -(w.ur + w.ug);
  w.vg = FixedPoint(-kg * sv, 15);
  w.vb = FixedPoint(-kb * sv, 15);
  w.vr = -(w.vg + w.vb);
  return w;
}

void BgraToYuv420Baseline(const uint8_t* rows, int stride, int width, int height,
                          const YuvWeights& w, const YuvPlanes& out) {
  ForEachRowPair(rows, stride, height, out,
                 [&](const RowPair& p) { PlainRowPair(p, 0, width, w); });
}

bool BgraToYuv420UsesAvx2() { return ProcessorHasAvx2(); }

void BgraToYuv420(const uint8_t* rows, int stride, int width, int height, const YuvWeights& w,
                  const YuvPlanes& out) {
  // The processor is asked once; every frame after goes straight to its rows.
  using Convert = void (*)(const uint8_t*, int, int, int, const YuvWeights&, const YuvPlanes&);
  static const Convert convert = BgraToYuv420UsesAvx2() ? BgraToYuv420Avx2 : BgraToYuv420Baseline;
  convert(rows, stride, width, height, w, out);
}

}  // namespace vl::mediaio
