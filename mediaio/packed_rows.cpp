#include "mediaio/packed_rows.h"

#include "mediaio/av_common.h"
#include "mediaio/cpu_features.h"
#include "mediaio/picture_converter.h"
#include "mediaio/yuv_to_bgr.h"

namespace vl::mediaio {

// The picture's planes and the factors for its matrix and levels, worked out
// once when it is taken.
struct PackedRows::Plan {
  YuvSource source{};
  BgrWeights weights{};
  int width = 0;
  int height = 0;
  int bytesPerPixel = 3;
  bool bottomUp = true;
  bool valid = false;
};

PackedRows::PackedRows() : plan_(std::make_unique<Plan>()) {}
PackedRows::~PackedRows() = default;

bool PackedRows::take(const Picture& picture, PixelLayout layout, RowOrder order) {
  release();
  if (!picture.frame || !picture.frame->frame || !ProcessorHasAvx2()) return false;
  const AVFrame* f = picture.frame->frame.get();
  // Read as a whole-picture conversion reads it: yuvj formats are full range.
  bool fullRange = picture.frame->colour.fullRange;
  const AVPixelFormat format = PlainYuvFormat(static_cast<AVPixelFormat>(f->format), &fullRange);
  const bool yuv420 = format == AV_PIX_FMT_YUV420P;
  if ((!yuv420 && format != AV_PIX_FMT_YUV422P) || f->width <= 0 || f->height <= 0 ||
      f->width > kMaxFrameSide || f->height > kMaxFrameSide)
    return false;
  Plan& p = *plan_;
  p.source = YuvSource{f->data[0],     f->data[1],     f->data[2], f->linesize[0],
                       f->linesize[1], f->linesize[2], yuv420 ? 1 : 0};
  p.weights = BgrWeightsFor(picture.frame->colour.matrix, fullRange);
  p.width = f->width;
  p.height = f->height;
  p.bytesPerPixel = BytesPerPixel(layout);
  p.bottomUp = order == RowOrder::kBottomUp;
  p.valid = true;
  picture_ = picture;
  return true;
}

void PackedRows::release() {
  *plan_ = Plan{};
  picture_ = Picture{};
}

bool PackedRows::empty() const { return !plan_->valid; }
int PackedRows::width() const { return plan_->width; }
int PackedRows::height() const { return plan_->height; }
int PackedRows::bytesPerPixel() const { return plan_->bytesPerPixel; }

void PackedRows::row(int index, uint8_t* out) const {
  const Plan& p = *plan_;
  if (!p.valid || index < 0 || index >= p.height) return;
  const int r = p.bottomUp ? p.height - 1 - index : index;
  const int c = r >> p.source.chromaRowShift;
  YuvSource one = p.source;
  one.y += std::ptrdiff_t(r) * one.yStride;
  one.u += std::ptrdiff_t(c) * one.uStride;
  one.v += std::ptrdiff_t(c) * one.vStride;
  YuvToBgr(one, p.width, 1, p.weights, out, p.width * p.bytesPerPixel, p.bytesPerPixel);
}

}  // namespace vl::mediaio
