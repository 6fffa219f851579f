// The conversion rows built for AVX2; reached only after a run-time check.
#include "mediaio/bgra_to_yuv_rows.h"

namespace vl::mediaio {

void BgraToYuv420Avx2(const uint8_t* rows, int stride, int width, int height, const YuvWeights& w,
                      const YuvPlanes& out) {
  ConvertRows(rows, stride, width, height, w, out);
}

}  // namespace vl::mediaio
