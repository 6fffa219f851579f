// Writing ASF files: wmv2 video and wmav2 audio through mediaio. Two
// threads take the engine's frame and audio chunk (converting and copying
// them into the encoder's queue) while the engine renders the next frame;
// a failure is reported by the next write of the same kind and by Close.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>
#include <system_error>

#include "backends/common/arguments.h"
#include "backends/common/output_rate.h"
#include "backends/wm9/wm9_state.h"
#include "engine/platform/numbers.h"

namespace vl::wm9 {

namespace {

// Writer statuses, as the next write reports them (2200 plus the status).
enum WriteStatus {
  kNoMemory = -1,
  kNullBuffer = -2,
  kRefusedWrite = -3,
  kWriteFailed = -4,
};
constexpr int kReportBase = 2200;

// Video bit rate when the engine names none: enough for a clean picture
// at small sizes without wasting space at large ones.
int64_t DefaultVideoBitRate(int width, int height, double fps) {
  const double bits = double(width) * height * fps * 0.15;
  return int64_t(std::clamp(bits, 300000.0, 20000000.0));
}

// Audio bit rate when the engine names none.
int DefaultAudioBitRate(int channels) { return 64000 * channels; }


int StatusFor(const mediaio::Status& st) {
  switch (st.code) {
    case mediaio::Code::kNoMemory: return kNoMemory;
    case mediaio::Code::kInvalidArgument: return kRefusedWrite;
    default: return kWriteFailed;
  }
}

// What a failed write notes, by its status, for frames and for chunks.
struct WriteFailureTexts {
  const char* noMemory;  // (%f s)
  const char* refused;   // (%f s)
  const char* failed;    // (%f s), result
};
constexpr WriteFailureTexts kFrameFailures = {
    "Couldn't allocate memory for output video frame (%f s)",
    "Failed to get new buffer for output video frame (%f s)",
    "Failed to write output video frame (%f s). Result = 0x%X"};
constexpr WriteFailureTexts kChunkFailures = {
    "Couldn't allocate memory for output audio sample (%f s)",
    "Failed to get buffer for output audio sample (%f s)",
    "Failed to write output audio sample (%f s). Result = 0x%X"};

// Notes why a write at t failed and returns its status.
int NoteWriteFailure(const WriteFailureTexts& texts, double t, const mediaio::Status& st) {
  const int status = StatusFor(st);
  switch (status) {
    case kNoMemory: Diag().note(texts.noMemory, t); break;
    case kRefusedWrite: Diag().note(texts.refused, t); break;
    default: Diag().note(texts.failed, t, unsigned(st.code));
  }
  Diag().note("%s", st.message.c_str());
  return status;
}

int WriteFrame(OutputState& s, double t) {
  const uint8_t* pixels = s.record->frame;
  if (!pixels) {
    Diag().note("Null pointer when allocating memory for output video frame (%f s)", t);
    return kNullBuffer;
  }
  mediaio::Status st;
  {
    std::lock_guard lock(s.muxer);
    st = s.writer->writeVideo(pixels, s.frameStride, vl::RoundHalfEven64(t * s.fps));
  }
  return st.ok() ? 0 : NoteWriteFailure(kFrameFailures, t, st);
}

int WriteAudio(OutputState& s, double t, uint32_t bytes) {
  if (bytes == 0) return 0;
  const uint8_t* pcm = s.record->audio;
  if (!pcm) {
    Diag().note("Null pointer when allocating memory for output audio sample (%f s)", t);
    return kNullBuffer;
  }
  mediaio::Status st;
  {
    std::lock_guard lock(s.muxer);
    st = s.writer->writeAudio(pcm, bytes);
  }
  return st.ok() ? 0 : NoteWriteFailure(kChunkFailures, t, st);
}

bool Stopping(const OutputState& s) { return s.threadsStop || gWriterStop.load(); }

void LaneLoop(OutputState& s, WriterLane& lane, bool video) {
  Diag().note("%sThread() started", lane.name);
  std::unique_lock lock(s.handshake);
  lane.ready = true;
  s.changed.notify_all();
  for (;;) {
    s.changed.wait(lock, [&] { return lane.wake || Stopping(s); });
    // Only a post sets `wake`. A stop wakes the thread without it and ends
    // the thread at once: taking that wake for work would write the last
    // frame or chunk a second time. What was posted before the stop is
    // still written, since its Put already answered 0.
    if (!lane.wake) break;
    lane.wake = false;
    const double t = lane.seconds;
    const uint32_t bytes = lane.bytes;
    lock.unlock();
    const int status = video ? WriteFrame(s, t) : WriteAudio(s, t, bytes);
    lock.lock();
    if (status != 0) lane.status = status;
    lane.ready = true;
    s.changed.notify_all();
  }
  lane.ended = true;
  lane.ready = true;
  s.changed.notify_all();
  Diag().note("%sThread() ended", lane.name);
}

// Waits until the lane has taken what was posted; false after a time-out.
bool WaitReady(OutputState& s, std::unique_lock<std::mutex>& lock, WriterLane& lane, int ms) {
  return s.changed.wait_for(lock, std::chrono::milliseconds(ms),
                            [&] { return lane.ready || lane.ended || gWriterStop.load(); });
}

int Post(OutputState& s, WriterLane& lane, double t, uint32_t bytes) {
  std::unique_lock lock(s.handshake);
  if (Stopping(s) || lane.ended) return -999;
  if (!WaitReady(s, lock, lane, gThreadWaitMs.load())) {
    Diag().note("Timeout in WaitFor%sThread()", lane.name);
    return -999;
  }
  if (lane.ended || Stopping(s)) {
    Diag().note("%sThread was terminated!", lane.name);
    return -999;
  }
  const int status = lane.status;
  lane.status = 0;
  lane.seconds = t;
  lane.bytes = bytes;
  lane.ready = false;
  lane.wake = true;
  s.changed.notify_all();
  return status == 0 ? 0 : kReportBase + status;
}

void JoinLane(OutputState& s, WriterLane& lane, const char* timeoutMessage) {
  if (!lane.thread.joinable()) return;
  {
    std::unique_lock lock(s.handshake);
    if (!s.changed.wait_for(lock, std::chrono::milliseconds(kCloseWaitMs),
                            [&] { return lane.ended; }))
      Diag().note("%s", timeoutMessage);
  }
  lane.thread.join();  // never left running: it may be inside the writer
}

// The encoder formats for the record, or a negative code.
int ChooseFormats(const WM9struct* rec, mediaio::WriterSettings* settings) {
  const Catalogue& catalogue = BuildCatalogue();
  const VlWaveFormat& in = rec->audioFormat;
  AudioTarget target;
  target.bitRate = rec->outAudioKbps > 0 && rec->outAudioKbps <= 100000
                       ? int(rec->outAudioKbps) * 1000
                       : DefaultAudioBitRate(in.channels);
  target.sampleRate = int(in.samplesPerSec);
  target.channels = in.channels;
  const CodecChoice audio =
      FindCodecFormat(catalogue.audio, MediaKind::kAudio, target, Diag());
  if (audio.rank < 0) {
    Diag().note("No suitable audio codec found");
    return -3;
  }
  const CodecChoice video = FindCodecFormat(catalogue.video, MediaKind::kVideo, target, Diag());
  if (video.rank < 0) {
    Diag().note("No suitable video codec found");
    return -8;
  }
  const CodecFormat& af = catalogue.audio[size_t(audio.codec)].formats[size_t(audio.format)];
  settings->audio.codec = catalogue.audio[size_t(audio.codec)].encoder;
  settings->audio.bitRate = af.bitRate;
  settings->audio.encodedSampleRate = af.sampleRate;
  settings->audio.encodedChannels = af.channels;
  settings->video.codec = catalogue.video[size_t(video.codec)].encoder;
  return 0;
}

int CreateInto(const char* path, WM9struct* rec, OutputState& s) {
  const VlBitmapInfoHeader& h = rec->frameHeader;
  if (h.bitCount != 32 && h.bitCount != 24) {
    Diag().note("Output bitmap is not 32 or 24 BPP");
    return -13;
  }
  if (h.compression != 0) {
    Diag().note("Output bitmap is not RGB format");
    return -14;
  }
  const double fps = rec->outFps;
  // Sizes the encoder cannot take (odd, huge, upside down) and rates that
  // are no rate are refused here, not found out at the first frame.
  if (h.width <= 0 || h.height <= 0 || h.width > mediaio::kMaxFrameSide ||
      h.height > mediaio::kMaxFrameSide || h.width % 2 != 0 || h.height % 2 != 0 ||
      !(fps >= 0.001 && fps <= 1000)) {
    Diag().note("Output video of %d x %d at %.3f frames a second cannot be encoded", h.width,
                h.height, fps);
    Diag().note("Couldn't set video media type for output video");
    return -15;
  }
  const VlWaveFormat& a = rec->audioFormat;
  if (a.formatTag != VL_PCM_FORMAT_TAG || (a.channels != 1 && a.channels != 2) ||
      (a.bitsPerSample != 8 && a.bitsPerSample != 16) || a.samplesPerSec == 0 ||
      a.samplesPerSec > 768000) {
    Diag().note("Couldn't set audio media type for output video");
    return -17;
  }

  mediaio::WriterSettings settings;
  settings.format = "asf";
  settings.hasVideo = true;
  settings.hasAudio = true;
  int code = ChooseFormats(rec, &settings);
  if (code != 0) {
    Diag().note("Couldn't load profile for output video");
    return -8;
  }
  mediaio::VideoEncoderSettings& v = settings.video;
  v.width = h.width;
  v.height = h.height;
  v.frameRate = backend::OutputFrameRate(fps);
  v.bitRate = rec->outVideoKbps > 0 && rec->outVideoKbps <= 1000000
                  ? int64_t(rec->outVideoKbps) * 1000
                  : DefaultVideoBitRate(h.width, h.height, fps);
  v.keyFrameInterval = std::max(1, int(std::nearbyint(KeyFrameSeconds(v.bitRate) * fps)));
  v.inputLayout = h.bitCount == 32 ? mediaio::PixelLayout::kBGRA : mediaio::PixelLayout::kBGR24;
  v.inputOrder = mediaio::RowOrder::kBottomUp;
  mediaio::AudioEncoderSettings& au = settings.audio;
  au.channels = a.channels;
  au.bits = a.bitsPerSample;
  au.sampleRate = int(a.samplesPerSec);

  // Which half the encoders refuse decides the code.
  mediaio::WriterSettings videoOnly = settings;
  videoOnly.hasAudio = false;
  mediaio::Status st = mediaio::Writer::CheckSettings(videoOnly);
  if (!st.ok()) {
    Diag().note("%s", st.message.c_str());
    Diag().note("Couldn't set video media type for output video");
    return -15;
  }
  st = mediaio::Writer::CheckSettings(settings);
  if (!st.ok()) {
    Diag().note("%s", st.message.c_str());
    Diag().note("Couldn't set audio media type for output video");
    return -17;
  }
  s.writer = mediaio::Writer::Create(path, settings, &st);
  if (!s.writer) {
    Diag().note("%s", st.message.c_str());
    if (st.code == mediaio::Code::kIoError || st.code == mediaio::Code::kRefused) {
      Diag().note("Couldn't set output video filename");
      return -4;
    }
    Diag().note("Failed to initialize writing of output video");
    return -19;
  }
  s.fps = fps;
  s.frameStride = h.width * (h.bitCount / 8);
  s.audioBlockAlign = a.blockAlign;

  try {
    s.frame.thread = std::thread(LaneLoop, std::ref(s), std::ref(s.frame), true);
  } catch (const std::system_error&) {
    Diag().note("Unable to CreateThread(PutFrame) in WM9Create()");
    return -22;
  }
  try {
    s.audio.thread = std::thread(LaneLoop, std::ref(s), std::ref(s.audio), false);
  } catch (const std::system_error&) {
    Diag().note("Unable to CreateThread(PutAudio) in WM9Create()");
    return -25;
  }
  return 0;
}

}  // namespace

void StopOutput(OutputState& s) {
  {
    std::lock_guard lock(s.handshake);
    s.threadsStop = true;
  }
  s.changed.notify_all();
  JoinLane(s, s.frame, "Timeout in WM9Close(). Terminating frame thread!");
  JoinLane(s, s.audio, "Timeout in WM9Close(). Terminating audio thread!");
}

int CloseOutput(OutputState& s) {
  {
    // What was posted is written before the threads end.
    std::unique_lock lock(s.handshake);
    for (WriterLane* lane : {&s.frame, &s.audio}) {
      if (lane->thread.joinable() && !WaitReady(s, lock, *lane, gThreadWaitMs.load()))
        Diag().note("Timeout in WaitFor%sThread()", lane->name);
    }
  }
  StopOutput(s);
  if (!s.writer) return 0;
  mediaio::Status st;
  {
    std::lock_guard lock(s.muxer);
    st = s.writer->finish();
  }
  // A failure not yet reported by a write, else the file's own.
  const int pending = s.frame.status != 0 ? s.frame.status : s.audio.status;
  if (!st.ok()) {
    Diag().note("Failed to complete output video: %s", st.message.c_str());
    return pending != 0 ? pending : kWriteFailed;
  }
  return pending;
}

}  // namespace vl::wm9

using namespace vl::wm9;

extern "C" {

int WM9CreateW(const char* path, WM9struct* rec) {
  if (!rec) return -1;
  if (rec->internal) {
    // A record reused without Close: the old state goes, the engine's
    // buffers stay.
    uint8_t* frame = rec->frame;
    uint8_t* audio = rec->audio;
    const uint32_t audioBytes = rec->audioBytes;
    WM9Close(rec);
    rec->frame = frame;
    rec->audio = audio;
    rec->audioBytes = audioBytes;
  }
  rec->outputMode = 1;
  if (!vl::backend::PathGiven(path)) return -1;
  OutputState* s = new (std::nothrow) OutputState;
  if (!s) {
    Diag().note("Unable to allocate %d bytes of memory for output video's internal data",
                int(sizeof(OutputState)));
    return -1;
  }
  s->record = rec;
  Diag().note("WM9CreateW('%s')", path);
  const int code = CreateInto(path, rec, *s);
  if (code != 0) {
    StopOutput(*s);
    if (s->writer) {
      s->writer->finish();
      s->writer.reset();
      unlink(path);  // a file that was never going to be written
    }
    delete s;
    return code;
  }
  rec->internal = s;
  Register(s);
  return 0;
}

int WM9PutFrame(WM9struct* rec, float seconds) {
  OutputState* s = OutputOf(rec);
  if (!s) return -1;
  std::lock_guard call(s->call);
  return Post(*s, s->frame, seconds, 0);
}

int WM9PutAudio(WM9struct* rec, float seconds) {
  OutputState* s = OutputOf(rec);
  if (!s) return -1;
  std::lock_guard call(s->call);
  return Post(*s, s->audio, seconds, rec->audioBytes);
}

int WM9PutPrepare(WM9struct* rec) {
  OutputState* s = OutputOf(rec);
  if (!s) return -1;
  std::lock_guard call(s->call);
  std::unique_lock lock(s->handshake);
  for (WriterLane* lane : {&s->frame, &s->audio}) {
    if (!WaitReady(*s, lock, *lane, gThreadWaitMs.load())) {
      Diag().note("Timeout in WaitFor%sThread()", lane->name);
      return -2;
    }
  }
  return 0;
}

}  // extern "C"
