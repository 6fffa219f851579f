// One stream of a demuxed file and its decoder: hands out decoded frames in
// order and repositions. The video and audio readers are built on it.
#pragma once

#include <memory>

#include "mediaio/av_common.h"
#include "mediaio/demuxer.h"

namespace vl::mediaio {

// Why a stream cannot be decoded: names its codec tag (or codec) and says
// that this build of FFmpeg does not support it.
std::string MissingDecoderText(const AVCodecParameters* par);

class StreamDecoder {
 public:
  // Takes the demuxer; every other stream of it is discarded.
  static std::unique_ptr<StreamDecoder> Open(std::unique_ptr<Demuxer> demuxer, int streamIndex,
                                             int threads, StopSignal* stop, Status* status);
  ~StreamDecoder();

  // The next decoded frame into `frame`: Ok, kEnd after the last frame, or
  // an error. Damaged packets are skipped; a read error ends the stream.
  Status next(AVFrame* frame);
  // Repositions at the key point at or before ts (stream ticks), flushing
  // the decoder. Falls back to the start when the demuxer cannot seek there.
  Status seek(int64_t ts);
  Status seekToStart();

  // Lets the decoder drop the pictures of packets that start before
  // `ticks` when no other picture refers to them (AV_NOPTS_VALUE: drop
  // none): the frames a scrub passes over on its way to its target.
  void dropUnreferencedBefore(int64_t ticks) {
    dropBefore_ = ticks;
    latestDroppable_ = AV_NOPTS_VALUE;
  }
  // The latest start among the packets sent since that call that the
  // decoder was allowed to drop; AV_NOPTS_VALUE when none.
  int64_t latestDroppable() const { return latestDroppable_; }

  // The time of the last key frame at or before ts from the file's index,
  // AV_NOPTS_VALUE when the index does not tell.
  int64_t keyFrameAtOrBefore(int64_t ts) const;

  AVStream* stream() const { return stream_; }
  AVCodecContext* codec() const { return codec_.get(); }
  // The stream's first tick (0 when the file does not tell).
  int64_t startTicks() const;

 private:
  StreamDecoder() = default;
  void resetDecoder();

  std::unique_ptr<Demuxer> demuxer_;
  AVStream* stream_ = nullptr;
  CodecContextPtr codec_;
  PacketPtr packet_;
  StopSignal* stop_ = nullptr;
  bool packetPending_ = false;  // packet_ holds a packet the decoder refused for now
  bool flushSent_ = false;      // the end of the input was signalled to the decoder
  int64_t dropBefore_ = AV_NOPTS_VALUE;
  int64_t latestDroppable_ = AV_NOPTS_VALUE;
};

}  // namespace vl::mediaio
