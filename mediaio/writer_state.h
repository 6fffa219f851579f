// The inside of a Writer: the muxer, the encoders and what feeds them.
// writer.cpp drives it; encoder_setup.cpp opens the encoders.
#pragma once

#include <string>

#include "mediaio/av_common.h"
#include "mediaio/picture_converter.h"

namespace vl::mediaio {

struct Writer::State {
  StopSignal stop;
  std::string path;
  AVFormatContext* oc = nullptr;
  bool fileOpen = false;
  bool headerWritten = false;
  bool finished = false;
  Status firstError;
  PacketPtr packet{av_packet_alloc()};

  CodecContextPtr video;
  AVStream* videoStream = nullptr;
  FramePtr videoFrame;
  PictureConverter converter;
  PixelLayout inputLayout = PixelLayout::kBGRA;
  RowOrder inputOrder = RowOrder::kBottomUp;
  bool yuvFullRange = false;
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

  ~State() {
    video.reset();
    audio.reset();
    if (oc) {
      if (fileOpen) avio_closep(&oc->pb);
      avformat_free_context(oc);
    }
  }

  Status fail(Status st) {
    if (firstError.ok()) firstError = st;
    return st;
  }

  Status setupVideo(const VideoEncoderSettings& v);
  Status setupAudio(const AudioEncoderSettings& a);
  Status encode(AVCodecContext* ctx, AVStream* st, const AVFrame* frame);
  Status drainAudio(bool final);
  void shiftAudioPacket();
};

}  // namespace vl::mediaio
