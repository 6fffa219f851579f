#include "mediaio/colour.h"

#include <cmath>

#include "mediaio/picture_converter.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace vl::mediaio {

namespace {

// The matrix a tag names; false for none, RGB, or one we do not convert.
bool MatrixOfTag(AVColorSpace space, ColourMatrix* matrix) {
  switch (space) {
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
    case AVCOL_SPC_FCC:  // differs from BT.601 in the third decimal
      *matrix = ColourMatrix::kBt601;
      return true;
    case AVCOL_SPC_BT709: *matrix = ColourMatrix::kBt709; return true;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: *matrix = ColourMatrix::kBt2020; return true;
    case AVCOL_SPC_SMPTE240M: *matrix = ColourMatrix::kSmpte240m; return true;
    default: return false;
  }
}

// The yuvj formats: full-range YUV as JPEG pictures hold it.
bool IsJpegFormat(AVPixelFormat format) {
  bool full = false;
  PlainYuvFormat(format, &full);
  return full;
}

bool IsRgbFormat(AVPixelFormat format) {
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
  return desc && (desc->flags & AV_PIX_FMT_FLAG_RGB);
}

}  // namespace

ColourMatrix MatrixForHeight(int height) {
  return height < 720 ? ColourMatrix::kBt601 : ColourMatrix::kBt709;
}

YuvColour ColourOfPicture(ColourTags picture, ColourTags stream, AVPixelFormat format, int height) {
  YuvColour colour;
  if (!MatrixOfTag(picture.space, &colour.matrix) && !MatrixOfTag(stream.space, &colour.matrix))
    colour.matrix = MatrixForHeight(height);
  AVColorRange range = picture.range != AVCOL_RANGE_UNSPECIFIED ? picture.range : stream.range;
  // The yuvj formats hold full-range levels by definition.
  colour.fullRange = IsJpegFormat(format) || range == AVCOL_RANGE_JPEG;
  return colour;
}

OutputColour ColourForOutput(AVPixelFormat format, int height) {
  OutputColour out{};
  // JPEG pictures are BT.601 at any size: that is what every JPEG decoder
  // assumes (FFmpeg's reports BT.470BG whatever the file says).
  const bool jpeg = IsJpegFormat(format);
  out.yuv.matrix = jpeg ? ColourMatrix::kBt601 : MatrixForHeight(height);
  out.yuv.fullRange = jpeg;
  const bool hd = out.yuv.matrix == ColourMatrix::kBt709;
  out.primaries = hd ? AVCOL_PRI_BT709 : AVCOL_PRI_SMPTE170M;
  out.transfer = hd ? AVCOL_TRC_BT709 : AVCOL_TRC_SMPTE170M;
  if (IsRgbFormat(format)) {
    out.space = AVCOL_SPC_RGB;
    out.range = AVCOL_RANGE_JPEG;
  } else {
    out.space = hd ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
    out.range = jpeg ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
  }
  return out;
}

LumaWeights LumaWeightsOf(ColourMatrix matrix) {
  double kr = 0.299, kb = 0.114;
  switch (matrix) {
    case ColourMatrix::kBt709: kr = 0.2126; kb = 0.0722; break;
    case ColourMatrix::kBt2020: kr = 0.2627; kb = 0.0593; break;
    case ColourMatrix::kSmpte240m: kr = 0.212; kb = 0.087; break;
    case ColourMatrix::kBt601: break;
  }
  return {kr, 1.0 - kr - kb, kb};
}

int32_t FixedPoint(double value, int fractionBits) {
  return int32_t(std::lround(value * (1 << fractionBits)));
}

int SwsColourSpace(ColourMatrix matrix) {
  switch (matrix) {
    case ColourMatrix::kBt709: return SWS_CS_ITU709;
    case ColourMatrix::kBt2020: return SWS_CS_BT2020;
    case ColourMatrix::kSmpte240m: return SWS_CS_SMPTE240M;
    case ColourMatrix::kBt601: break;
  }
  return SWS_CS_ITU601;
}

}  // namespace vl::mediaio
