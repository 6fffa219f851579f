#include "mediaio/yuv_to_bgr.h"

#include "mediaio/cpu_features.h"
#include "mediaio/yuv_to_bgr_rows.h"

namespace vl::mediaio {

void YuvToBgrAvx2(const YuvSource& in, int width, int height, const BgrWeights& w, uint8_t* rows,
                  int stride, int bytesPerPixel);

BgrWeights BgrWeightsFor(ColourMatrix matrix, bool fullRange) {
  const auto [kr, kg, kb] = LumaWeightsOf(matrix);
  const double luma = fullRange ? 1.0 : 255.0 / 219.0;
  const double chroma = fullRange ? 1.0 : 255.0 / 224.0;
  BgrWeights w{};
  w.yOffset = fullRange ? 0 : 16;
  w.cy = int16_t(FixedPoint(luma, 14));
  w.crv = int16_t(FixedPoint(2.0 * (1.0 - kr) * chroma, 13));
  w.cbu = int16_t(FixedPoint(2.0 * (1.0 - kb) * chroma, 13));
  w.cgu = int16_t(FixedPoint(2.0 * kb * (1.0 - kb) / kg * chroma, 13));
  w.cgv = int16_t(FixedPoint(2.0 * kr * (1.0 - kr) / kg * chroma, 13));
  return w;
}

void YuvToBgrBaseline(const YuvSource& in, int width, int height, const BgrWeights& w,
                      uint8_t* rows, int stride, int bytesPerPixel) {
  ForEachBgrRow(in, height, rows, stride,
                [&](const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* dst) {
                  PlainBgrRow(y, u, v, dst, 0, width, w, bytesPerPixel);
                });
}

void YuvToBgr(const YuvSource& in, int width, int height, const BgrWeights& w, uint8_t* rows,
              int stride, int bytesPerPixel) {
  using Convert = void (*)(const YuvSource&, int, int, const BgrWeights&, uint8_t*, int, int);
  static const Convert convert = ProcessorHasAvx2() ? YuvToBgrAvx2 : YuvToBgrBaseline;
  convert(in, width, height, w, rows, stride, bytesPerPixel);
}

}  // namespace vl::mediaio
