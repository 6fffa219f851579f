// Decoding a reader's frames away from the caller: a request names a time,
// a thread converts the frame showing then into a back buffer, and the
// caller collects it with a deadline. A module asks ahead (prepare,
// read-ahead) and only waits when it needs the picture.
//
// The front buffer is the picture last collected: it stays unchanged until
// the next collect, so a record can point at it. The thread writes only
// the back buffer. A collect that times out changes nothing the caller
// sees; the thread finishes its decode and the request stays pending.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "mediaio/mediaio.h"

namespace vl::backend {

class FrameWorker {
 public:
  struct Shape {
    mediaio::PixelLayout layout = mediaio::PixelLayout::kBGRA;
    mediaio::RowOrder order = mediaio::RowOrder::kTopDown;
    int width = 0;   // as delivered: after the rotation
    int height = 0;
    // Degrees clockwise (0, 90, 180 or 270) that the decoded picture is
    // turned by to show upright, as the file's display matrix says.
    int rotation = 0;
  };
  enum class Outcome { kReady, kTimedOut, kFailed };

  // `threaded` false decodes on the caller's thread inside request(): for
  // stills, which need no thread. The reader must outlive the worker, and
  // only the worker may use its video side.
  FrameWorker(mediaio::Reader& reader, Shape shape, bool threaded);
  ~FrameWorker();  // ends the thread; request the reader's stop first to cut a decode short
  FrameWorker(const FrameWorker&) = delete;
  FrameWorker& operator=(const FrameWorker&) = delete;

  // Asks for the frame showing at `seconds` (counted from the file's
  // origin): the frame that starts at or before it, where a time that falls
  // short of a frame's start by no more than half a float step, or by no
  // more than the container's rounding of the start to its tick, counts as
  // that frame. A request for the time already asked is not repeated. Does
  // not wait, unless the worker has no thread.
  void request(double seconds);
  // Whether the last request was for `seconds`.
  bool requested(double seconds) const;
  // The reader time asked for a request at `seconds`.
  double readerTime(double seconds) const;
  // Waits at most timeoutMs for the last request. kReady: front() holds its
  // frame. kFailed: *why says what went wrong; front() is unchanged.
  Outcome collect(int timeoutMs, mediaio::Status* why = nullptr);

  const uint8_t* front() const { return front_.data(); }
  uint8_t* front() { return front_.data(); }
  // When the front picture starts to show, in the reader's time; negative
  // before the first collect.
  double frontStart() const { return frontStart_; }
  const Shape& shape() const { return shape_; }

 private:
  void run();
  // Decodes the frame at `seconds` into the back buffer for request number
  // `request`, unless it is the one in front. Called without the lock;
  // only one decode runs at a time.
  void decode(double seconds, uint64_t request);
  // The frame at `seconds` into the back buffer, turned upright.
  mediaio::Status convert(double seconds);

  mediaio::Reader& reader_;
  const Shape shape_;
  const int rowBytes_;  // packed
  // Half the container's tick when its frame starts are rounded to it
  // (ticks much shorter than a frame); 0 when they are exact.
  double halfTick_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable wake_;  // a request or the end
  std::condition_variable done_;  // a decode finished
  bool ending_ = false;
  uint64_t asked_ = 0;     // requests made
  uint64_t answered_ = 0;  // requests decoded
  double askedSeconds_ = -1;
  // The decode's answer for request `answered_`.
  mediaio::Status result_;
  bool backIsNew_ = false;  // the back buffer holds a picture other than the front one
  double backStart_ = -1;   // when the back buffer's picture starts; -1 when it holds none

  std::vector<uint8_t> front_;
  std::vector<uint8_t> back_;
  std::vector<uint8_t> unrotated_;  // the decoded picture before it is turned
  double frontStart_ = -1;
  std::thread thread_;
};

}  // namespace vl::backend
