// Internal helpers shared by the reader and the writer: owning handles for
// FFmpeg objects, error texts and the stop signal.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <atomic>
#include <memory>
#include <string>

#include "mediaio/colour.h"
#include "mediaio/mediaio.h"

namespace vl::mediaio {

struct CodecContextFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsFree {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct SwrFree {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
struct FifoFree {
  void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};
struct DictFree {
  void operator()(AVDictionary* d) const { av_dict_free(&d); }
};

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

// What a Picture holds: a reference to the decoder's frame.
struct DecodedFrame {
  FramePtr frame;
  YuvColour colour;  // how its levels are read, decided as for converted frames
};
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using SwsPtr = std::unique_ptr<SwsContext, SwsFree>;
using SwrPtr = std::unique_ptr<SwrContext, SwrFree>;
using FifoPtr = std::unique_ptr<AVAudioFifo, FifoFree>;

// FFmpeg's text for an error code.
std::string AvErrorText(int err);

// A Status whose message is "<what>: <FFmpeg's text for err>"; the code is
// kNoMemory for ENOMEM, kStopped for an interrupt, else `code`.
Status AvFailure(Code code, const std::string& what, int err);

Status Failure(Code code, std::string message);

// The stop flag that interrupts blocking FFmpeg work of one reader or writer.
struct StopSignal {
  std::atomic<bool> requested{false};
  const std::atomic<bool>* external = nullptr;

  bool stopped() const {
    return requested.load(std::memory_order_relaxed) ||
           (external && external->load(std::memory_order_relaxed));
  }
  // For AVIOInterruptCB: opaque is the StopSignal.
  static int Callback(void* opaque);
};

// FFmpeg's log output goes through our sink (dropped by default); installs
// itself once.
void InstallLogRouting();

// Names of container formats that open other files or URLs; never allowed.
bool IsMultiFileFormat(const std::string& name);

// File timestamps are outside input: kept within +-4e18 so that differences
// of two of them cannot overflow.
inline int64_t ClampTicks(int64_t t) {
  constexpr int64_t kLimit = 4'000'000'000'000'000'000;
  return t > kLimit ? kLimit : t < -kLimit ? -kLimit : t;
}

// The codec tag as four printable characters, "" when zero.
std::string FourccText(uint32_t tag);

}  // namespace vl::mediaio
