#include "backends/qt/qt_output.h"

#include <cmath>

#include "backends/common/output_rate.h"
#include "backends/qt/qt_formats.h"
#include "backends/qt/qt_module_state.h"

namespace vl::backend::qt {
namespace {

Diagnostics& Notes() { return TheModule().diagnostics; }

// x264's constant quality when the caller names no bit rate.
constexpr const char* kConstantQuality = "23";
constexpr int64_t kDefaultAudioBitRate = 160000;

bool AudioWanted(const VlWaveFormat& f) {
  return f.formatTag == VL_PCM_FORMAT_TAG && (f.channels == 1 || f.channels == 2) &&
         (f.bitsPerSample == 8 || f.bitsPerSample == 16) && f.samplesPerSec > 0;
}

}  // namespace

int Output::Create(const char* path, const QTstruct* rec, std::unique_ptr<Output>* out) {
  const VlBitmapInfoHeader& h = rec->frameHeader;
  if (h.bitCount != 32 || h.compression != 0 || h.width <= 0 || h.height <= 0) {
    Notes().note("NewMovieTrack() failed! Frames must be 32-bit uncompressed RGB, not %d-bit",
                 int(h.bitCount));
    return -4;
  }
  if (h.width % 2 != 0 || h.height % 2 != 0 || h.width > mediaio::kMaxFrameSide ||
      h.height > mediaio::kMaxFrameSide) {
    Notes().note("NewMovieTrack() failed! H.264 needs even sides of at most %d pixels, not %d x %d",
                 mediaio::kMaxFrameSide, int(h.width), int(h.height));
    return -4;
  }
  std::unique_ptr<Output> o(new Output());
  mediaio::WriterSettings s;
  s.format = ContainerForName(path);
  s.video.codec = "libx264";
  s.video.pixelFormat = "yuv420p";
  s.video.width = h.width;
  s.video.height = h.height;
  s.video.frameRate = OutputFrameRate(rec->outFps);
  s.video.inputLayout = mediaio::PixelLayout::kBGRA;
  s.video.inputOrder = mediaio::RowOrder::kBottomUp;
  if (rec->outVideoKbps > 0) {
    s.video.bitRate = int64_t(rec->outVideoKbps) * 1000;
  } else {
    s.video.options.push_back({"crf", kConstantQuality});
  }
  o->hasAudio_ = AudioWanted(rec->audioFormat);
  s.hasAudio = o->hasAudio_;
  if (o->hasAudio_) {
    s.audio.codec = "aac";
    s.audio.channels = rec->audioFormat.channels;
    s.audio.bits = rec->audioFormat.bitsPerSample;
    s.audio.sampleRate = int(rec->audioFormat.samplesPerSec);
    s.audio.bitRate = rec->outAudioKbps > 0 ? int64_t(rec->outAudioKbps) * 1000
                                            : kDefaultAudioBitRate;
    o->blockAlign_ = rec->audioFormat.blockAlign;
  }
  mediaio::Status st;
  o->writer_ = mediaio::Writer::Create(path, s, &st);
  if (!o->writer_) {
    Notes().note("CreateMovieFile() failed with code %d (%s)", int(st.code), st.message.c_str());
    return -3;
  }
  o->frameBytes_ = int(h.width) * int(h.height) * 4;
  o->fps_ = s.video.frameRate.value();
  Notes().note("Writing %s: %d x %d at %d/%d fps%s", s.format.c_str(), int(h.width),
               int(h.height), s.video.frameRate.num, s.video.frameRate.den,
               o->hasAudio_ ? " with AAC sound" : "");
  *out = std::move(o);
  return 0;
}

int Output::putFrame(const QTstruct* rec, float seconds) {
  if (!rec->frame) return -1;
  // Frames go where their time puts them at the output rate, so that a
  // render that skips none gets consecutive frames and its length is right.
  const int64_t index = std::llround(double(seconds) * fps_);
  mediaio::Status st = writer_->writeVideo(rec->frame, int(rec->frameHeader.width) * 4, index);
  if (st.ok()) return 0;
  Notes().note("AddMediaSample() failed! Code: %d (%s)", int(st.code), st.message.c_str());
  if (firstFailure_ == 0) firstFailure_ = -4;
  return -4;
}

int Output::putAudio(const QTstruct* rec, float) {
  if (!hasAudio_ || rec->audioBytes == 0) return 0;
  if (!rec->audio) return -1;
  const size_t bytes = rec->audioBytes - rec->audioBytes % uint32_t(blockAlign_);
  mediaio::Status st = writer_->writeAudio(rec->audio, bytes);
  if (st.ok()) return 0;
  Notes().note("Writing sound failed! Code: %d (%s)", int(st.code), st.message.c_str());
  if (firstFailure_ == 0) firstFailure_ = -5;
  return -5;
}

int Output::finish() {
  mediaio::Status st = writer_->finish();
  if (!st.ok()) {
    Notes().note("AddMovieResource() failed! Code: %d (%s)", int(st.code), st.message.c_str());
    if (firstFailure_ == 0) firstFailure_ = -6;
  }
  return firstFailure_;
}

}  // namespace vl::backend::qt
