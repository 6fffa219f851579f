// Converts whole pictures between a codec's pixel format and packed BGR
// rows with swscale (BGRA to YUV 4:2:0 with BgraToYuv420, and YUV 4:2:0 and
// 4:2:2 to BGR or BGRA with YuvToBgr), with the colour matrix the caller
// names for the YUV side.
#pragma once

#include <cstdint>

#include "mediaio/av_common.h"
#include "mediaio/colour.h"

namespace vl::mediaio {

AVPixelFormat ToAvFormat(PixelLayout layout);
int BytesPerPixel(PixelLayout layout);

// A packed picture of width x height in `layout`; for bottom-up rows the
// plane pointer starts at the last row and the stride is negative, which is
// how swscale writes or reads rows in reverse.
struct PackedPlane {
  uint8_t* data[4] = {};
  int stride[4] = {};
};
PackedPlane PackedView(uint8_t* pixels, int stride, int height, RowOrder order);

struct PictureRef {
  const uint8_t* const* data;
  const int* stride;
  AVPixelFormat format;
  int width;
  int height;
  bool fullRange;  // YUV only: full-range levels (also implied by yuvj formats)
};

class PictureConverter {
 public:
  // Same width and height on both sides. dstFullRange matters for YUV
  // destinations only; yuvMatrix is that of whichever side is YUV (unused
  // from RGB to RGB).
  Status convert(const PictureRef& src, uint8_t* const dstData[4], const int dstStride[4],
                 AVPixelFormat dstFormat, bool dstFullRange, ColourMatrix yuvMatrix);

  // Slice threads for each conversion (1 converts on the calling thread).
  // An encoder running its own threads would otherwise wait for a 1080p
  // conversion done on one core.
  void setThreads(int threads) { threads_ = threads > 0 ? threads : 1; }

 private:
  SwsPtr ctx_;
  int threads_ = 1;
  AVPixelFormat srcFormat_ = AV_PIX_FMT_NONE;
  AVPixelFormat dstFormat_ = AV_PIX_FMT_NONE;
  int width_ = 0;
  int height_ = 0;
  bool srcFull_ = false;
  bool dstFull_ = false;
  ColourMatrix matrix_ = ColourMatrix::kBt601;
};

// The yuvj (full-range JPEG) formats as their plain twins; *fullRange set
// when the format was a yuvj one.
AVPixelFormat PlainYuvFormat(AVPixelFormat format, bool* fullRange);


}  // namespace vl::mediaio
