#include "mediaio/video_decoder.h"

#include <cmath>
#include <limits>
#include <string>

#include "mediaio/colour.h"

namespace vl::mediaio {

namespace {

// Seconds to stream ticks, rounded down but forgiving a rounding error of a
// millionth of a tick, so that n / fps lands on frame n exactly.
int64_t SecondsToTicks(double seconds, AVRational tb) {
  double ticks = std::floor(seconds * tb.den / tb.num + 1e-6);
  constexpr double kLimit = 4.0e18;
  if (ticks > kLimit) return static_cast<int64_t>(kLimit);
  if (ticks < -kLimit) return -static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(ticks);
}

}  // namespace

VideoDecoder::VideoDecoder(std::unique_ptr<StreamDecoder> decoder, double originSeconds,
                           double forwardSeconds, Rational frameRate)
    : decoder_(std::move(decoder)),
      timeBase_(decoder_->stream()->time_base),
      originSeconds_(originSeconds),
      current_(av_frame_alloc()),
      lookahead_(av_frame_alloc()) {
  if (timeBase_.num <= 0 || timeBase_.den <= 0) timeBase_ = AVRational{1, 90000};
  forwardTicks_ = SecondsToTicks(forwardSeconds, timeBase_);
  AVRational rate{frameRate.num, frameRate.den};
  if (rate.num <= 0 || rate.den <= 0) rate = AVRational{25, 1};
  ticksPerFrame_ = av_rescale_q(1, av_inv_q(rate), timeBase_);
  if (ticksPerFrame_ <= 0 || ticksPerFrame_ > (int64_t{1} << 40)) ticksPerFrame_ = 1;
}

Status VideoDecoder::decodeNext(FramePtr* frame, int64_t* pts) {
  if (!*frame) return Failure(Code::kNoMemory, "out of memory decoding video");
  av_frame_unref(frame->get());
  Status st = decoder_->next(frame->get());
  if (!st.ok()) return st;
  int64_t t = (*frame)->best_effort_timestamp;
  if (t == AV_NOPTS_VALUE) t = (*frame)->pts;
  if (t == AV_NOPTS_VALUE) {
    t = lastPts_ == AV_NOPTS_VALUE ? decoder_->startTicks() : lastPts_ + ticksPerFrame_;
  }
  t = ClampTicks(t);
  if (lastPts_ != AV_NOPTS_VALUE && t <= lastPts_) risingTimes_ = false;
  lastPts_ = t;
  *pts = t;
  return Status::Ok();
}

void VideoDecoder::forgetFrames() {
  haveCurrent_ = haveLookahead_ = ended_ = false;
  convertedValid_ = false;
  lastPts_ = AV_NOPTS_VALUE;
}

Status VideoDecoder::advanceTo(int64_t target) {
  // Frames that end well before the target are never shown: the decoder
  // may drop those no other frame refers to, which halves the work of a
  // scrub through B-frames. Should the frame showing at the target turn out
  // to be older than one that was allowed to go (frame times with gaps),
  // the target is reached again without dropping anything.
  const int64_t passedOver = target - 2 * ticksPerFrame_;
  const bool mayDrop = dropUnreferenced_ && ticksPerFrame_ > 1 && passedOver > currentPts_;
  decoder_->dropUnreferencedBefore(mayDrop ? passedOver : AV_NOPTS_VALUE);
  Status st = advanceOn(target);
  const int64_t dropped = decoder_->latestDroppable();
  decoder_->dropUnreferencedBefore(AV_NOPTS_VALUE);
  if (!st.ok() || dropped == AV_NOPTS_VALUE || !haveCurrent_ || currentPts_ >= dropped) return st;
  dropUnreferenced_ = false;
  st = seekTo(target);
  dropUnreferenced_ = true;
  return st;
}

Status VideoDecoder::advanceOn(int64_t target) {
  touched_ = true;
  for (;;) {
    if (!haveLookahead_) {
      if (ended_ || showsAtItsOwnTime(target)) break;
      Status st = decodeNext(&lookahead_, &lookaheadPts_);
      if (st.code == Code::kEnd) {
        ended_ = true;
        break;
      }
      if (!st.ok()) return st;
      haveLookahead_ = true;
    }
    // Before the first frame the first frame shows.
    if (!haveCurrent_ || lookaheadPts_ <= target) {
      std::swap(current_, lookahead_);
      currentPts_ = lookaheadPts_;
      haveCurrent_ = true;
      haveLookahead_ = false;
      convertedValid_ = false;
      continue;
    }
    break;
  }
  if (!haveCurrent_) return Failure(Code::kEnd, "the video stream holds no frames");
  return Status::Ok();
}

// Where times only rise, no later frame can start at the current frame's
// own time, so the frame after it need not be decoded yet to know it shows
// there. Renders at the source's own rate ask for exactly such times, and
// holding no decoded frame ahead saves a whole picture (12 MB at 4K).
bool VideoDecoder::showsAtItsOwnTime(int64_t target) const {
  return risingTimes_ && haveCurrent_ && target == currentPts_;
}

Status VideoDecoder::seekTo(int64_t target) {
  const int64_t start = decoder_->startTicks();
  const int64_t second = std::max<int64_t>(1, SecondsToTicks(1.0, timeBase_));
  int64_t backoff = 0;
  for (int attempt = 0; attempt < 16; ++attempt) {
    const bool fromStart = target - backoff <= start;
    Status st = fromStart ? decoder_->seekToStart() : decoder_->seek(target - backoff);
    if (!st.ok()) return st;
    forgetFrames();
    touched_ = true;
    st = decodeNext(&current_, &currentPts_);
    if (st.ok()) {
      haveCurrent_ = true;
      // Landed at or before the target (or cannot go earlier): decode on.
      if (currentPts_ <= target || fromStart) return advanceTo(target);
    } else if (st.code != Code::kEnd) {
      return st;
    } else if (fromStart) {
      return Failure(Code::kEnd, "the video stream holds no frames");
    }
    // Without a usable index the demuxer may land after the target (or
    // find nothing past it): try again further back.
    backoff = backoff == 0 ? second : backoff * 2;
    if (backoff > std::numeric_limits<int64_t>::max() / 4) backoff = target - start;
  }
  Status st = decoder_->seekToStart();
  if (!st.ok()) return st;
  forgetFrames();
  return advanceTo(target);
}

// True when the index shows that a seek towards target would land at or
// before `from` anyway, so that decoding on is never slower.
bool VideoDecoder::noKeyFrameBetween(int64_t from, int64_t target) const {
  const int64_t key = decoder_->keyFrameAtOrBefore(target);
  return key != AV_NOPTS_VALUE && key <= from;
}

Status VideoDecoder::frameAt(double seconds, PixelLayout layout, RowOrder order, VideoFrame* out) {
  if (!out) return Failure(Code::kInvalidArgument, "no frame to fill");
  *out = VideoFrame{};
  Status st = moveTo(seconds);
  return st.ok() ? deliver(layout, order, out) : st;
}

Status VideoDecoder::pictureAt(double seconds, Picture* out) {
  if (!out) return Failure(Code::kInvalidArgument, "no picture to fill");
  *out = Picture{};
  Status st = moveTo(seconds);
  if (!st.ok()) return st;
  dropConvertedCopy();
  auto shared = std::make_shared<DecodedFrame>();
  shared->frame.reset(av_frame_clone(current_.get()));
  if (!shared->frame) return Failure(Code::kNoMemory, "out of memory sharing a video frame");
  shared->colour = colourOf(shared->frame.get());
  out->width = shared->frame->width;
  out->height = shared->frame->height;
  out->seconds = currentPts_ * av_q2d(timeBase_) - originSeconds_;
  out->frame = std::move(shared);
  return Status::Ok();
}

Status VideoDecoder::frameInto(double seconds, PixelLayout layout, RowOrder order,
                               uint8_t* pixels, int stride, int width, int height) {
  if (!pixels || width <= 0 || height <= 0 || stride < width * BytesPerPixel(layout))
    return Failure(Code::kInvalidArgument, "no rows to convert into");
  Status st = moveTo(seconds);
  if (!st.ok()) return st;
  if (current_->width != width || current_->height != height)
    return Failure(Code::kUnsupported, "the frame is " + std::to_string(current_->width) + "x" +
                                           std::to_string(current_->height) + ", not " +
                                           std::to_string(width) + "x" + std::to_string(height));
  dropConvertedCopy();
  return convertCurrent(layout, order, pixels, stride);
}

// At 4K a converted copy is 25 MB held for nothing.
void VideoDecoder::dropConvertedCopy() {
  if (pixels_.empty()) return;
  std::vector<uint8_t>().swap(pixels_);
  convertedValid_ = false;
}

Status VideoDecoder::convertCurrent(PixelLayout layout, RowOrder order, uint8_t* pixels,
                                    int stride) {
  const AVFrame* f = current_.get();
  PackedPlane dst = PackedView(pixels, stride, f->height, order);
  const YuvColour colour = colourOf(f);
  PictureRef src{f->data, f->linesize, static_cast<AVPixelFormat>(f->format), f->width, f->height,
                 colour.fullRange};
  return converter_.convert(src, dst.data, dst.stride, ToAvFormat(layout), true, colour.matrix);
}

YuvColour VideoDecoder::colourOf(const AVFrame* f) const {
  const AVCodecParameters* par = decoder_->stream()->codecpar;
  return ColourOfPicture({f->colorspace, f->color_range}, {par->color_space, par->color_range},
                         static_cast<AVPixelFormat>(f->format), f->height);
}

Status VideoDecoder::moveTo(double seconds) {
  if (!std::isfinite(seconds)) return Failure(Code::kInvalidArgument, "invalid frame time");
  const int64_t target = SecondsToTicks(seconds + originSeconds_, timeBase_);
  Status st;
  if (haveCurrent_ && currentPts_ <= target && (haveLookahead_ ? target < lookaheadPts_ : ended_)) {
    // The cached frame is still the one showing.
  } else if (haveCurrent_ && currentPts_ <= target &&
             (target - currentPts_ <= forwardTicks_ || noKeyFrameBetween(currentPts_, target))) {
    st = advanceTo(target);
  } else if (!touched_ && target - decoder_->startTicks() <= forwardTicks_) {
    st = advanceTo(target);  // just opened: decoding from here is cheapest
  } else {
    st = seekTo(target);
  }
  if (!st.ok()) {
    forgetFrames();  // a later call starts from a clean state
    touched_ = true;
  }
  return st;
}

Status VideoDecoder::deliver(PixelLayout layout, RowOrder order, VideoFrame* out) {
  const AVFrame* f = current_.get();
  const int bpp = BytesPerPixel(layout);
  const int stride = f->width * bpp;
  if (!convertedValid_ || convertedLayout_ != layout || convertedOrder_ != order) {
    if (f->width <= 0 || f->height <= 0 || f->width > kMaxFrameSide || f->height > kMaxFrameSide) {
      return Failure(Code::kRefused, "video frame size " + std::to_string(f->width) + "x" +
                                         std::to_string(f->height) + " is out of range");
    }
    pixels_.resize(static_cast<size_t>(stride) * f->height);
    Status st = convertCurrent(layout, order, pixels_.data(), stride);
    if (!st.ok()) return st;
    convertedValid_ = true;
    convertedLayout_ = layout;
    convertedOrder_ = order;
  }
  out->pixels = pixels_.data();
  out->width = f->width;
  out->height = f->height;
  out->stride = stride;
  out->seconds = currentPts_ * av_q2d(timeBase_) - originSeconds_;
  return Status::Ok();
}

}  // namespace vl::mediaio
