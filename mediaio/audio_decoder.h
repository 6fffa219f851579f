// Audio by sample position: packed 8- or 16-bit PCM, one or two channels,
// at the source rate, with a sample-exact position kept between calls.
#pragma once

#include <memory>
#include <vector>

#include "mediaio/stream_decoder.h"

namespace vl::mediaio {

class AudioDecoder {
 public:
  AudioDecoder(std::unique_ptr<StreamDecoder> decoder, AudioFormat format, double originSeconds,
               double forwardSeconds);
  ~AudioDecoder();
  AudioDecoder(const AudioDecoder&) = delete;
  AudioDecoder& operator=(const AudioDecoder&) = delete;

  const AudioFormat& format() const { return format_; }
  Status read(int64_t first, int64_t count, uint8_t* dst, int64_t* delivered);

 private:
  int64_t fifoEnd() const;
  int64_t sampleAt(int64_t pts) const;
  Status seekTo(int64_t sample);
  // Decodes one frame and appends its converted samples to the FIFO.
  Status decodeOne();
  Status appendFrame(const AVFrame* frame);
  Status appendSilence(int64_t count);
  Status configureResampler(const AVFrame* frame);

  std::unique_ptr<StreamDecoder> decoder_;
  AudioFormat format_;
  AVSampleFormat outFormat_;
  double originSeconds_;
  int64_t forwardSamples_;
  int64_t firstSample_ = 0;  // the stream's first sample
  int64_t prerollSamples_ = 0;
  FramePtr frame_;
  SwrPtr resampler_;
  AVChannelLayout inLayout_{};
  int inFormat_ = -1;
  int inRate_ = 0;
  FifoPtr fifo_;
  int64_t fifoStart_ = 0;    // sample number of the FIFO's first sample
  bool positioned_ = false;  // fifoStart_ is known
  bool ended_ = false;
  std::vector<uint8_t> scratch_;
};

}  // namespace vl::mediaio
