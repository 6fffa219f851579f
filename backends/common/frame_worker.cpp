#include "backends/common/frame_worker.h"

#include <chrono>

#include "engine/media/frame_index.h"
#include <utility>

namespace vl::backend {
namespace {

// Turns a picture of w x h pixels of `bpp` bytes (packed rows, either
// order: turning top-down rows clockwise is turning bottom-up rows
// anticlockwise, so the order flips the direction) by `degrees` clockwise
// as seen with top-down rows.
void TurnPicture(const uint8_t* src, int w, int h, int bpp, int degrees, bool topDown,
                 uint8_t* dst) {
  if (!topDown && (degrees == 90 || degrees == 270)) degrees = 360 - degrees;
  const int outW = degrees == 180 ? w : h;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int ox, oy;
      if (degrees == 90) {
        ox = h - 1 - y;
        oy = x;
      } else if (degrees == 180) {
        ox = w - 1 - x;
        oy = h - 1 - y;
      } else {  // 270
        ox = y;
        oy = w - 1 - x;
      }
      const uint8_t* s = src + (size_t(y) * size_t(w) + size_t(x)) * size_t(bpp);
      uint8_t* d = dst + (size_t(oy) * size_t(outW) + size_t(ox)) * size_t(bpp);
      for (int k = 0; k < bpp; ++k) d[k] = s[k];
    }
  }
}

}  // namespace

FrameWorker::FrameWorker(mediaio::Reader& reader, Shape shape, bool threaded)
    : reader_(reader),
      shape_(shape),
      rowBytes_(shape.width * (shape.layout == mediaio::PixelLayout::kBGRA ? 4 : 3)),
      front_(size_t(rowBytes_) * size_t(shape.height), 0),
      back_(front_.size(), 0) {
  const mediaio::VideoStreamInfo& v = reader.info().video;
  const double tick = v.timeBase.value();
  const double frame = v.frameRate.num > 0 ? 1.0 / v.frameRate.value() : 0;
  if (tick > 0 && frame > 0 && tick < frame / 2) halfTick_ = tick / 2;
  if (shape.rotation != 0) unrotated_.resize(front_.size());
  if (threaded) thread_ = std::thread(&FrameWorker::run, this);
}

FrameWorker::~FrameWorker() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

double FrameWorker::readerTime(double seconds) const {
  return LatestInstantReached(seconds) + halfTick_;
}

bool FrameWorker::requested(double seconds) const {
  std::lock_guard lock(mutex_);
  return asked_ > 0 && askedSeconds_ == seconds;
}

void FrameWorker::request(double seconds) {
  uint64_t request;
  {
    std::lock_guard lock(mutex_);
    if (asked_ > 0 && askedSeconds_ == seconds) return;
    askedSeconds_ = seconds;
    request = ++asked_;
  }
  if (!thread_.joinable()) {
    decode(readerTime(seconds), request);
    return;
  }
  wake_.notify_one();
}

void FrameWorker::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return ending_ || answered_ < asked_; });
    if (ending_) return;
    // The request and its time are taken together: a request made between
    // the two would otherwise be answered with the earlier time's picture.
    const uint64_t request = asked_;
    const double seconds = askedSeconds_;
    lock.unlock();
    decode(readerTime(seconds), request);
    lock.lock();
  }
}

void FrameWorker::decode(double seconds, uint64_t request) {
  double frontStart, backStart;
  {
    std::lock_guard lock(mutex_);
    frontStart = frontStart_;
    backStart = backStart_;
  }
  mediaio::Picture picture;
  mediaio::Status st = reader_.pictureAt(seconds, &picture);
  bool isNew = false;
  // A picture already in either buffer is not converted again: a request
  // for a time inside the frame shown, or one that read-ahead has made.
  if (st.ok() && picture.seconds != frontStart) {
    isNew = true;
    if (picture.seconds != backStart) {
      backStart = -1;
      st = convert(seconds);
      if (st.ok()) backStart = picture.seconds;
      isNew = st.ok();
    }
  }
  {
    std::lock_guard lock(mutex_);
    backStart_ = backStart;
    // A newer request came in while this one decoded: it is answered by
    // the next pass, so that a collect never takes an older picture.
    if (request == asked_) {
      answered_ = request;
      result_ = st;
      backIsNew_ = isNew;
    }
  }
  done_.notify_all();
}

mediaio::Status FrameWorker::convert(double seconds) {
  const int bpp = rowBytes_ / shape_.width;
  if (shape_.rotation == 0)
    return reader_.frameInto(seconds, shape_.layout, shape_.order, back_.data(), rowBytes_,
                             shape_.width, shape_.height);
  const bool quarter = shape_.rotation == 90 || shape_.rotation == 270;
  const int codedW = quarter ? shape_.height : shape_.width;
  const int codedH = quarter ? shape_.width : shape_.height;
  mediaio::Status st = reader_.frameInto(seconds, shape_.layout, shape_.order, unrotated_.data(),
                                         codedW * bpp, codedW, codedH);
  if (st.ok())
    TurnPicture(unrotated_.data(), codedW, codedH, bpp, shape_.rotation,
                shape_.order == mediaio::RowOrder::kTopDown, back_.data());
  return st;
}

FrameWorker::Outcome FrameWorker::collect(int timeoutMs, mediaio::Status* why) {
  std::unique_lock lock(mutex_);
  if (asked_ == 0) {
    if (why) *why = {mediaio::Code::kInvalidArgument, "no frame was asked for"};
    return Outcome::kFailed;
  }
  if (!done_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                      [&] { return answered_ == asked_; }))
    return Outcome::kTimedOut;
  if (!result_.ok()) {
    if (why) *why = result_;
    return Outcome::kFailed;
  }
  if (backIsNew_) {
    front_.swap(back_);
    std::swap(frontStart_, backStart_);
    backIsNew_ = false;
  }
  return Outcome::kReady;
}

}  // namespace vl::backend
