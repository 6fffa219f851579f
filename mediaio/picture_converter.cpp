#include "mediaio/picture_converter.h"

#include "mediaio/bgra_to_yuv.h"
#include "mediaio/cpu_features.h"
#include "mediaio/yuv_to_bgr.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace vl::mediaio {

AVPixelFormat ToAvFormat(PixelLayout layout) {
  return layout == PixelLayout::kBGRA ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24;
}

int BytesPerPixel(PixelLayout layout) { return layout == PixelLayout::kBGRA ? 4 : 3; }

PackedPlane PackedView(uint8_t* pixels, int stride, int height, RowOrder order) {
  PackedPlane plane;
  if (order == RowOrder::kBottomUp && height > 0) {
    plane.data[0] = pixels + static_cast<ptrdiff_t>(height - 1) * stride;
    plane.stride[0] = -stride;
  } else {
    plane.data[0] = pixels;
    plane.stride[0] = stride;
  }
  return plane;
}

namespace {

// A same-size conversion context with the given number of slice threads.
SwsContext* MakeContext(int width, int height, AVPixelFormat from, AVPixelFormat to, int threads) {
  SwsContext* ctx = sws_alloc_context();
  if (!ctx) return nullptr;
  bool ok = av_opt_set_int(ctx, "srcw", width, 0) >= 0 && av_opt_set_int(ctx, "srch", height, 0) >= 0 &&
            av_opt_set_int(ctx, "src_format", from, 0) >= 0 &&
            av_opt_set_int(ctx, "dstw", width, 0) >= 0 && av_opt_set_int(ctx, "dsth", height, 0) >= 0 &&
            av_opt_set_int(ctx, "dst_format", to, 0) >= 0 &&
            av_opt_set_int(ctx, "sws_flags", SWS_BICUBIC, 0) >= 0;
  // Threads are a speed-up only: a library without the option converts on one.
  if (ok && threads > 1) av_opt_set_int(ctx, "threads", threads, 0);
  if (!ok || sws_init_context(ctx, nullptr, nullptr) < 0) {
    sws_freeContext(ctx);
    return nullptr;
  }
  return ctx;
}

}  // namespace

AVPixelFormat PlainYuvFormat(AVPixelFormat format, bool* fullRange) {
  AVPixelFormat plain = format;
  switch (format) {
    case AV_PIX_FMT_YUVJ420P: plain = AV_PIX_FMT_YUV420P; break;
    case AV_PIX_FMT_YUVJ422P: plain = AV_PIX_FMT_YUV422P; break;
    case AV_PIX_FMT_YUVJ444P: plain = AV_PIX_FMT_YUV444P; break;
    case AV_PIX_FMT_YUVJ440P: plain = AV_PIX_FMT_YUV440P; break;
    case AV_PIX_FMT_YUVJ411P: plain = AV_PIX_FMT_YUV411P; break;
    default: return format;
  }
  *fullRange = true;
  return plain;
}

Status PictureConverter::convert(const PictureRef& src, uint8_t* const dstData[4],
                                 const int dstStride[4], AVPixelFormat dstFormat,
                                 bool dstFullRange, ColourMatrix yuvMatrix) {
  bool srcFull = src.fullRange;
  AVPixelFormat srcFormat = PlainYuvFormat(src.format, &srcFull);
  dstFormat = PlainYuvFormat(dstFormat, &dstFullRange);
  if (src.width <= 0 || src.height <= 0 || src.width > kMaxFrameSide ||
      src.height > kMaxFrameSide) {
    return Failure(Code::kRefused, "picture size out of range");
  }
  // Rendered frames on their way to the usual encoders: our own rows.
  if (srcFormat == AV_PIX_FMT_BGRA && dstFormat == AV_PIX_FMT_YUV420P && src.width % 2 == 0 &&
      src.height % 2 == 0) {
    BgraToYuv420(src.data[0], src.stride[0], src.width, src.height,
                 WeightsFor(yuvMatrix, dstFullRange),
                 YuvPlanes{dstData[0], dstData[1], dstData[2], dstStride[0], dstStride[1],
                           dstStride[2]});
    return Status::Ok();
  }
  // Decoded pictures on their way to the compositor: our own rows too, where
  // they are faster than swscale's (with AVX2; the plain ones are not).
  const bool yuv420 = srcFormat == AV_PIX_FMT_YUV420P;
  if (ProcessorHasAvx2() && (yuv420 || srcFormat == AV_PIX_FMT_YUV422P) &&
      (dstFormat == AV_PIX_FMT_BGR24 || dstFormat == AV_PIX_FMT_BGRA)) {
    YuvToBgr(YuvSource{src.data[0], src.data[1], src.data[2], src.stride[0], src.stride[1],
                       src.stride[2], yuv420 ? 1 : 0},
             src.width, src.height, BgrWeightsFor(yuvMatrix, srcFull), dstData[0], dstStride[0],
             dstFormat == AV_PIX_FMT_BGRA ? 4 : 3);
    return Status::Ok();
  }
  if (!ctx_ || srcFormat != srcFormat_ || dstFormat != dstFormat_ || src.width != width_ ||
      src.height != height_ || srcFull != srcFull_ || dstFull_ != dstFullRange ||
      yuvMatrix != matrix_) {
    ctx_.reset(MakeContext(src.width, src.height, srcFormat, dstFormat, threads_));
    if (!ctx_) {
      return Failure(Code::kUnsupported,
                     std::string("cannot convert pictures from ") +
                         (av_get_pix_fmt_name(srcFormat) ? av_get_pix_fmt_name(srcFormat) : "?") +
                         " to " +
                         (av_get_pix_fmt_name(dstFormat) ? av_get_pix_fmt_name(dstFormat) : "?"));
    }
    const int* coefficients = sws_getCoefficients(SwsColourSpace(yuvMatrix));
    // Fails harmlessly for RGB-to-RGB, where there is no matrix to set.
    sws_setColorspaceDetails(ctx_.get(), coefficients, srcFull ? 1 : 0, coefficients,
                             dstFullRange ? 1 : 0, 0, 1 << 16, 1 << 16);
    srcFormat_ = srcFormat;
    dstFormat_ = dstFormat;
    width_ = src.width;
    height_ = src.height;
    srcFull_ = srcFull;
    dstFull_ = dstFullRange;
    matrix_ = yuvMatrix;
  }
  int rows = sws_scale(ctx_.get(), src.data, src.stride, 0, src.height, dstData, dstStride);
  if (rows != src.height) {
    return Failure(Code::kDecodeError, "picture conversion failed");
  }
  return Status::Ok();
}

}  // namespace vl::mediaio
