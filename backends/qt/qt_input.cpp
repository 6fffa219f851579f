#include "backends/qt/qt_input.h"

#include <cmath>

#include "backends/qt/qt_formats.h"
#include "backends/qt/qt_module_state.h"

namespace vl::backend::qt {
namespace {

// The largest audio request served, in bytes: ten minutes of the widest PCM
// delivered (stereo 16-bit at 192 kHz).
constexpr int64_t kMaxAudioRequestBytes = int64_t(600) * 192000 * 4;

Diagnostics& Notes() { return TheModule().diagnostics; }

}  // namespace

int Input::Open(const char* path, QTstruct* rec, std::unique_ptr<Input>* out) {
  std::unique_ptr<Input> in(new Input());
  mediaio::OpenOptions options;
  options.formats = ReadFormats();
  // Ending the module ends every decode at once.
  options.stopFlag = &TheModule().ending;
  options.lastStreams = true;
  mediaio::Status st;
  in->reader_ = mediaio::Reader::Open(path, options, &st);
  if (!in->reader_) {
    Notes().note("NewMovieFromDataRef() failed! Error code: %d (%s)", int(st.code),
                 st.message.c_str());
    return st.code == mediaio::Code::kIoError ? -3 : -4;
  }
  const mediaio::MediaInfo& info = in->reader_->info();
  const double seconds = info.durationSeconds > 0 ? info.durationSeconds : 0;
  in->duration_ = float(seconds);
  Notes().note("Dur: %d  Scale: %d", int(std::lround(seconds * 600)), 600);
  if (!info.videoProblem.empty()) Notes().note("Video not used: %s", info.videoProblem.c_str());
  if (!info.audioProblem.empty()) Notes().note("Audio not used: %s", info.audioProblem.c_str());

  if (info.hasVideo) {
    const mediaio::VideoStreamInfo& v = info.video;
    const bool quarter = v.rotation == 90 || v.rotation == 270;
    FrameWorker::Shape shape;
    shape.layout = mediaio::PixelLayout::kBGRA;
    shape.order = mediaio::RowOrder::kTopDown;
    shape.width = quarter ? v.height : v.width;
    shape.height = quarter ? v.width : v.height;
    shape.rotation = v.rotation;
    Notes().note("%d x %d", shape.width, shape.height);
    in->still_ = IsStill(info);
    if (in->still_) {
      Notes().note("Still image");
      in->duration_ = 0;
    }
    in->worker_ = std::make_unique<FrameWorker>(*in->reader_, shape, !in->still_);
    rec->frameHeader = VlPackedFrameHeader(uint32_t(shape.width), uint32_t(shape.height), 32);
    rec->frame = in->worker_->front();
    rec->hasVideo = 1;
  }
  if (info.hasAudio) {
    in->audio_ = in->reader_->audioFormat();
    rec->audioFormat = VlPcmWaveFormat(uint16_t(in->audio_.channels), uint16_t(in->audio_.bits),
                                       uint32_t(in->audio_.sampleRate));
    Notes().note("Audio: %d Hz  %d bits  %d channels  (%d bytes / sec)", in->audio_.sampleRate,
                 in->audio_.bits, in->audio_.channels, int(rec->audioFormat.avgBytesPerSec));
  }
  rec->duration = in->duration_;
  *out = std::move(in);
  return 0;
}

Input::~Input() {
  // A decode in progress ends at its next read instead of running on.
  if (reader_) reader_->requestStop();
  worker_.reset();
}

int Input::outputSize(QTstruct* rec, int width, int height, int mode) {
  Notes().note("Requested output size: %d, %d  (%d)", width, height, mode);
  if (width <= 0 || height <= 0) return -1;
  // Frames keep the movie's own size: the engine scales them as it draws.
  if (worker_) rec->frameHeader = VlPackedFrameHeader(uint32_t(worker_->shape().width),
                                                      uint32_t(worker_->shape().height), 32);
  return 0;
}

void Input::setPlaybackRate(float fps) { framePeriod_ = fps < 0.001f ? 0 : 1.0 / double(fps); }

void Input::prepareFrame(float seconds) {
  if (!hasVideo() || still_ || !(seconds >= 0) || seconds > duration_) return;
  worker_->request(double(seconds));
}

int Input::getFrame(QTstruct* rec, float seconds) {
  if (!hasVideo() || !(seconds <= duration_)) return -99;
  if (still_) {
    // Decoded once, at the first fetch; the picture never changes.
    if (worker_->frontStart() < 0) {
      worker_->request(0);
      if (worker_->collect(0) != FrameWorker::Outcome::kReady) return -2;
    }
    rec->frame = worker_->front();
    return 0;
  }
  const double at = double(seconds);
  worker_->request(at);  // nothing new when it was prepared or read ahead
  mediaio::Status why;
  switch (worker_->collect(TheModule().frameWaitMs, &why)) {
    case FrameWorker::Outcome::kTimedOut:
      Notes().note("GetFrameThread wait period expired for frame at %0.2f", double(seconds));
      return -3;
    case FrameWorker::Outcome::kFailed:
      Notes().note("Error %d after MoviesTask() for frame at %0.2f (%s)", int(why.code),
                   double(seconds), why.message.c_str());
      return -2;
    case FrameWorker::Outcome::kReady:
      break;
  }
  rec->frame = worker_->front();
  // Read ahead: the next frame decodes while the engine draws this one.
  if (framePeriod_ > 0 && double(seconds) + framePeriod_ <= double(duration_))
    worker_->request(double(seconds) + framePeriod_);
  return 0;
}

void Input::seek(QTstruct* rec, float seconds) {
  if (!(seconds <= duration_) || duration_ < 0.001f) return;
  if (hasVideo() && !still_) getFrame(rec, seconds);
}

int Input::getAudio(QTstruct* rec, float start, float duration) {
  rec->audioBytes = 0;
  if (audio_.channels == 0 || !(start <= duration_) || !(start >= 0)) return -99;
  const int blockAlign = audio_.blockAlign();
  const double span = std::min(double(duration), double(duration_) - double(start));
  const int64_t samples = span > 0 ? std::llround(double(audio_.sampleRate) * span) : 0;
  const int64_t bytes = samples * blockAlign;
  if (bytes <= 0) return -99;
  if (bytes > kMaxAudioRequestBytes) {
    Notes().note("Unable to allocate %lld bytes of memory for audio buffer", (long long)bytes);
    return -2;
  }
  if (audioBuffer_.size() < size_t(bytes)) audioBuffer_.resize(size_t(bytes));
  // Samples count from the file's origin, as frames do; the request's start
  // names its first sample, whatever was read before.
  const int64_t first = std::llround(double(start) * audio_.sampleRate);
  int64_t delivered = 0;
  mediaio::Status st = reader_->readAudio(first, samples, audioBuffer_.data(), &delivered);
  if (!st.ok() && delivered == 0) {
    Notes().note("Unable to get audio at %0.2f (%d bytes). Error code: %d (%s)", double(start),
                 int(bytes), int(st.code), st.message.c_str());
    return -4;
  }
  rec->audio = audioBuffer_.data();
  rec->audioBytes = uint32_t(delivered * blockAlign);
  return 0;
}

}  // namespace vl::backend::qt
