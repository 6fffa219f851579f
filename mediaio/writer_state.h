// The inside of a Writer: the muxer, the encoders and what feeds them.
// writer.cpp drives it; encoder_setup.cpp opens the encoders.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "mediaio/av_common.h"
#include "mediaio/colour.h"
#include "mediaio/picture_converter.h"
#include "mediaio/serial_worker.h"

namespace vl::mediaio {

struct Writer::State {
  StopSignal stop;
  std::string path;
  AVFormatContext* oc = nullptr;
  bool fileOpen = false;
  bool headerWritten = false;
  bool finished = false;
  PacketPtr packet{av_packet_alloc()};

  CodecContextPtr video;
  AVStream* videoStream = nullptr;
  PictureConverter converter;
  // Converted pictures, used again once the worker and the encoder have let
  // go of them: fresh buffers for every frame cost page faults.
  std::vector<FramePtr> pictures;
  PixelLayout inputLayout = PixelLayout::kBGRA;
  RowOrder inputOrder = RowOrder::kBottomUp;
  YuvColour yuvColour;  // what the encoder's pictures hold, as the stream is tagged
  int64_t nextFrame = 0;
  int64_t framesWritten = 0;

  CodecContextPtr audio;
  AVStream* audioStream = nullptr;
  SwrPtr resampler;
  FifoPtr fifo;
  int inputBlockAlign = 0;
  int frameSize = 0;  // 0: the encoder takes any number of samples
  bool smallLastFrame = false;
  int64_t audioPts = 0;
  int64_t audioShift = -1;  // -1 until the first audio packet

  // Once the header is written, the encoders and the muxer are used on this
  // thread only (until finish() drains it); the caller converts pictures,
  // checks its arguments and hands over.
  std::unique_ptr<SerialWorker> worker;

  ~State() {
    worker.reset();  // its tasks use everything below
    video.reset();
    audio.reset();
    if (oc) {
      if (fileOpen) avio_closep(&oc->pb);
      avformat_free_context(oc);
    }
  }

  Status fail(Status st) {
    std::lock_guard<std::mutex> lock(errorMutex);
    if (firstError.ok()) firstError = st;
    return st;
  }
  Status error() {
    std::lock_guard<std::mutex> lock(errorMutex);
    return firstError;
  }

  Status setupVideo(const VideoEncoderSettings& v);
  Status setupAudio(const AudioEncoderSettings& a);
  Status encode(AVCodecContext* ctx, AVStream* st, const AVFrame* frame);
  Status drainAudio(bool final);
  void shiftAudioPacket();
  AVFrame* freePicture();  // nullptr when out of memory
  // Whether a picture may be written now (resolving frameIndex -1).
  Status admitPicture(int64_t* frameIndex);
  // Hands a picture to the worker as frame frameIndex.
  Status handOver(std::shared_ptr<AVFrame> picture, int64_t frameIndex);
  Status encodeVideo(const AVFrame* frame) { return encode(video.get(), videoStream, frame); }
  Status encodeAudio(const std::vector<uint8_t>& pcm);

 private:
  std::mutex errorMutex;  // the worker fails, the caller asks
  Status firstError;
};

}  // namespace vl::mediaio
