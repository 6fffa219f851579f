// The AVI reading module (VLDS): the engine's AVI procedure asks it for a
// file's audio, and may ask it for the video as well. Files are read
// through mediaio, restricted to the AVI container.
//
// Each open record owns a mediaio reader and, when it shows video, a frame
// worker: a thread that decodes the frame asked for into a back buffer while
// the caller goes on. The record is used by one caller thread at a time;
// the worker is the only other thread, and the frame worker is the only
// hand-over between them. Audio is decoded on the caller's thread, through
// the reader's own audio side.
//
// Frames are delivered as packed 24-bit BGR rows, bottom-up. Audio is PCM,
// 8 or 16 bits, mono or stereo, whatever the file holds: mediaio mixes more
// channels down and turns wider samples into 16-bit ones.
//
// The writer functions exist because the engine binds them; this module
// writes no files.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_set>

#include "backends/common/arguments.h"
#include "backends/common/diagnostics.h"
#include "backends/common/frame_worker.h"
#include "backends/common/module_start.h"
#include "backends/contract/vl_backend.h"
#include "backends/ds/ds_audio.h"
#include "backends/ds/ds_testing.h"
#include "mediaio/mediaio.h"

namespace vl::ds {
namespace {

constexpr int kVersion = 20101029;

// Result codes of this module beyond the shared ones.
enum : int {
  kOk = 0,
  kMissing = -1,           // no record, path or private state
  kNoMemory = -2,          // audio buffer
  kNoStateMemory = -3,     // private state at open
  kFramePrepareFailed = -3,
  kFrameTimedOut = -4,
  kAudioReadFailed = -4,
  kNoSource = -13,         // the file cannot be read as an AVI at all
  kNothingThere = -99,
  kNotSupported = -100,
  kNoWriter = -999,
};

constexpr int kDefaultFrameDeadlineMs = 4000;

// One open record's state, behind DSstruct::internal.
struct Stream {
  int id = 0;
  float duration = 0;  // the length the record was given
  std::unique_ptr<mediaio::Reader> reader;
  std::unique_ptr<backend::FrameWorker> frames;  // null without video
  mediaio::AudioFormat audio;                    // channels 0 without audio
  int audioBytesPerSecond = 0;
  std::unique_ptr<uint8_t[]> audioBuffer;
  int64_t audioBufferSize = 0;

  ~Stream() {
    // A decode in progress ends at once, so the worker's join does not wait
    // for it; the worker goes before the reader it reads from.
    if (reader) reader->requestStop();
    frames.reset();
    reader.reset();
  }
};

// Library-wide state, destroyed when the module is unloaded: by then the
// engine has closed every record, and with it every worker.
struct Library {
  backend::Diagnostics diagnostics;
  std::atomic<int> opens{0};
  // Set by DsEnd: every reader ends its blocking work early.
  std::atomic<bool> stop{false};
  std::atomic<int> frameDeadlineMs{kDefaultFrameDeadlineMs};
  // The states this module made and has not freed, so that a record that
  // was copied, closed twice or opened again without a close can never
  // make the module free what is not its own, or free it twice.
  std::mutex liveMutex;
  std::unordered_set<const Stream*> live;
};

Library& Lib() {
  static Library library;
  return library;
}

backend::Diagnostics& Diag() { return Lib().diagnostics; }

void Register(const Stream* s) {
  std::lock_guard lock(Lib().liveMutex);
  Lib().live.insert(s);
}

// Takes a state out of the live set; false when it was not in it.
bool Unregister(const Stream* s) {
  std::lock_guard lock(Lib().liveMutex);
  return Lib().live.erase(s) == 1;
}

Stream* StateOf(DSstruct* rec) { return rec ? static_cast<Stream*>(rec->internal) : nullptr; }

// Frees what a record's state holds and leaves the record closed. Pointers
// into the freed buffers are cleared; fields the engine owns are not
// touched.
void Release(DSstruct* rec) {
  Stream* s = StateOf(rec);
  if (!s) return;
  rec->internal = nullptr;
  if (!Unregister(s)) {
    Diag().note("DsClose() found state this module does not hold; left alone");
    return;
  }
  delete s;
  rec->frame = nullptr;
  rec->audio = nullptr;
  rec->audioBytes = 0;
}

float DurationOf(const mediaio::MediaInfo& info) {
  double d = info.durationSeconds;
  if (d < 0) d = std::max(info.hasVideo ? info.video.durationSeconds : -1.0,
                          info.hasAudio ? info.audio.durationSeconds : -1.0);
  return d > 0 ? float(d) : 0.0f;
}

// Why a file would not open: whether its container could be read at all
// (the answer is -13) or it merely holds nothing this module can use (-99).
int OpenFailure(const std::string& path, const mediaio::OpenOptions& options,
                const mediaio::Status& why) {
  mediaio::MediaInfo info;
  if (why.code == mediaio::Code::kUnsupported) {
    mediaio::Probe(path, options, &info);
    if (!info.formatName.empty()) {
      if (!info.videoProblem.empty()) Diag().note("Video: %s", info.videoProblem.c_str());
      if (!info.audioProblem.empty()) Diag().note("Audio: %s", info.audioProblem.c_str());
      Diag().note("File has no compatible video or audio!");
      return kNothingThere;
    }
  }
  Diag().note("Failed to create source filter in DsOpen(): %s", why.message.c_str());
  return kNoSource;
}

void SetUpVideo(DSstruct* rec, Stream* s) {
  const mediaio::VideoStreamInfo& v = s->reader->info().video;
  rec->frameHeader = VlPackedFrameHeader(uint32_t(v.width), uint32_t(v.height), 24);
  Diag().note("%d x %d @ %d BPP", v.width, v.height, 24);
  backend::FrameWorker::Shape shape;
  shape.layout = mediaio::PixelLayout::kBGR24;
  shape.order = mediaio::RowOrder::kBottomUp;
  shape.width = v.width;
  shape.height = v.height;
  s->frames = std::make_unique<backend::FrameWorker>(*s->reader, shape, true);
  rec->hasVideo = 1;
}

// Takes the reader's audio when it is in a shape the contract carries.
void SetUpAudio(DSstruct* rec, Stream* s) {
  const mediaio::AudioFormat f = s->reader->audioFormat();
  Diag().note("Audio: Format #%d, %d Hz, %d-bit, %d chans", int(VL_PCM_FORMAT_TAG),
              f.sampleRate, f.bits, f.channels);
  if (f.bits != 8 && f.bits != 16) {
    Diag().note("Audio is not 8-bit or 16-bit in DsOpen()");
    return;
  }
  if (f.channels != 1 && f.channels != 2) {
    Diag().note("Audio is not mono or stereo in DsOpen()");
    return;
  }
  if (f.sampleRate <= 0) return;
  s->audio = f;
  s->audioBytesPerSecond = f.blockAlign() * f.sampleRate;
  rec->audioFormat =
      VlPcmWaveFormat(uint16_t(f.channels), uint16_t(f.bits), uint32_t(f.sampleRate));
  // A second of buffer to begin with; a request for more grows it.
  s->audioBuffer.reset(new (std::nothrow) uint8_t[size_t(s->audioBytesPerSecond)]);
  if (s->audioBuffer) {
    s->audioBufferSize = s->audioBytesPerSecond;
  } else {
    Diag().note("Failed to alloc initial audio buffer (%d bytes) in DsOpen()",
                s->audioBytesPerSecond);
  }
  rec->audioBytes = 0;
  rec->hasAudio = 1;
}

bool NothingToShowAt(const Stream* s, float seconds) {
  // Written so that NaN lands here too.
  return !(seconds <= s->duration) || !s->frames;
}

}  // namespace

int SetFrameDeadlineMs(int ms) { return Lib().frameDeadlineMs.exchange(ms); }

}  // namespace vl::ds

using vl::ds::Diag;
using vl::ds::Lib;
using vl::ds::Stream;
using vl::ds::StateOf;
namespace mediaio = vl::mediaio;

extern "C" {

int DsInit(void) {
  Lib().opens.store(0);
  Diag().note("DsInit");
  Lib().stop.store(false);
  if (!vl::backend::FfmpegLibrariesMatch(Diag())) {
    Diag().note("Unable to start the FFmpeg libraries in DsInit");
    return -1;
  }
  return 0;
}

void DsEnd(void) {
  Lib().stop.store(true);
  Diag().note("DsEnd");
}

int DsVersion(void) { return vl::ds::kVersion; }

int DsGetDiagnostics(char* out, int size) { return Diag().copy(out, size); }

int DsOpen(const char* path, DSstruct* rec) { return DsOpenW(path, rec); }

int DsOpenW(const char* path, DSstruct* rec) {
  using namespace vl::ds;
  if (!rec || !vl::backend::PathGiven(path)) return kMissing;
  const bool audioOnly =
      rec->hasVideo == VL_DS_AUDIO_ONLY_VIDEO && rec->hasAudio == VL_DS_AUDIO_ONLY_AUDIO;
  Diag().note(audioOnly ? "DsOpen() - audio" : "DsOpen()");
  // A record opened again without a close would otherwise lose its state.
  Release(rec);
  *rec = DSstruct{};

  std::unique_ptr<Stream> s(new (std::nothrow) Stream);
  if (!s) {
    Diag().note("Unable to allocate %d bytes of memory for internal data", int(sizeof(Stream)));
    return kNoStateMemory;
  }
  s->id = ++Lib().opens;

  mediaio::OpenOptions options;
  options.formats = {"avi"};
  // The audio-only request must open even when no decoder knows the video.
  options.video = !audioOnly;
  options.audio = true;
  // audioChannels and audioBits stay 0: mediaio then keeps mono and 8-bit
  // sources as they are and turns everything else into 16-bit stereo.
  options.stopFlag = &Lib().stop;
  mediaio::Status why;
  s->reader = mediaio::Reader::Open(path, options, &why);
  if (!s->reader) return OpenFailure(path, options, why);

  const mediaio::MediaInfo& info = s->reader->info();
  s->duration = DurationOf(info);
  rec->duration = s->duration;
  if (!audioOnly) {
    if (info.hasVideo) {
      SetUpVideo(rec, s.get());
    } else if (!info.videoProblem.empty()) {
      Diag().note("Failed to connect video grabber in DsOpen(): %s", info.videoProblem.c_str());
    }
  }
  if (info.hasAudio) {
    SetUpAudio(rec, s.get());
  } else if (!info.audioProblem.empty()) {
    Diag().note("Failed to connect audio grabber in DsOpen(): %s", info.audioProblem.c_str());
  }
  if (rec->hasVideo != 1 && rec->hasAudio != 1) {
    Diag().note("File has no compatible video or audio!");
    return kNothingThere;  // s and its reader go here
  }
  rec->internal = s.get();
  Register(s.release());
  DsSeek(rec, 0);
  return kOk;
}

int DsClose(DSstruct* rec) {
  if (!rec) return vl::ds::kMissing;
  Diag().note("DsClose()");
  vl::ds::Release(rec);
  return 0;
}

int DsSetOutputSize(DSstruct*, int, int, int) { return vl::ds::kNotSupported; }

void DsSeek(DSstruct* rec, float seconds) {
  Stream* s = StateOf(rec);
  if (!s || !(seconds <= s->duration)) return;
  Diag().note("DsSeek to %.03f", double(seconds));
  // Audio positions itself on demand; the picture is decoded now, so that
  // the fetch that follows finds it ready.
  if (s->frames) s->frames->request(seconds);
}

void DsSetPlaybackRate(DSstruct*, float) {}

void DsPrepareFrame(DSstruct* rec, float seconds) {
  Stream* s = StateOf(rec);
  if (!s || vl::ds::NothingToShowAt(s, seconds)) return;
  s->frames->request(seconds);
}

int DsGetFrame(DSstruct* rec, float seconds) {
  using namespace vl::ds;
  Stream* s = StateOf(rec);
  if (!s) return kMissing;
  if (NothingToShowAt(s, seconds)) return kNothingThere;
  s->frames->request(seconds);  // nothing new when it was prepared
  mediaio::Status why;
  switch (s->frames->collect(Lib().frameDeadlineMs.load(), &why)) {
    case vl::backend::FrameWorker::Outcome::kReady:
      rec->frame = s->frames->front();
      return kOk;
    case vl::backend::FrameWorker::Outcome::kTimedOut:
      // The last picture stays where it was; the decode finishes in the
      // background and a later fetch collects it.
      Diag().note("Failed while waiting for frame in DsGetFrame(%.03f). Timed out after %d ms",
                  double(seconds), Lib().frameDeadlineMs.load());
      return kFrameTimedOut;
    case vl::backend::FrameWorker::Outcome::kFailed:
      break;
  }
  if (why.code == mediaio::Code::kEnd) return kNothingThere;
  Diag().note("Failed to prepare frame in DsGetFrame(%.03f): %s", double(seconds),
              why.message.c_str());
  return kFramePrepareFailed;
}

int DsGetAudio(DSstruct* rec, float start, float length) {
  using namespace vl::ds;
  Stream* s = StateOf(rec);
  if (!s) return kMissing;
  rec->audioBytes = 0;
  if (s->audio.channels == 0) return kNothingThere;
  AudioPlan plan;
  switch (PlanAudio(start, length, s->duration, s->audio.sampleRate, s->audio.blockAlign(),
                    &plan)) {
    case AudioPlanResult::kDeliver: break;
    case AudioPlanResult::kNothing: return kNothingThere;
    case AudioPlanResult::kTooLarge:
      Diag().note("Unable to allocate %d bytes of memory in DsGetAudio()",
                  int(std::min<double>(double(length) * s->audioBytesPerSecond, INT32_MAX)));
      return kNoMemory;
  }
  if (plan.bytes > s->audioBufferSize) {
    std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[size_t(plan.bytes)]);
    if (!grown) {
      Diag().note("Unable to allocate %d bytes of memory in DsGetAudio()", int(plan.bytes));
      return kNoMemory;
    }
    s->audioBuffer = std::move(grown);
    s->audioBufferSize = plan.bytes;
  }
  const int blockAlign = s->audio.blockAlign();
  int64_t delivered = 0;
  const mediaio::Status st = s->reader->readAudio(
      plan.firstSample, plan.bytes / blockAlign, s->audioBuffer.get(), &delivered);
  if (!st.ok()) {
    Diag().note("Failed to read audio in DsGetAudio(%.03f + %.03f): %s", double(start),
                plan.length, st.message.c_str());
    // What arrived before the failure is delivered, as at the end of a
    // stream; nothing at all is a failure.
    if (delivered == 0) return kAudioReadFailed;
  }
  const int64_t got = delivered * blockAlign;
  if (got < plan.bytes) {
    Diag().note("Audio data truncated at %.03f + %.03f! Got: %d bytes, Wanted: %d bytes, "
                "Rate: %d / sec",
                double(start), plan.length, int(got), int(plan.bytes), s->audioBytesPerSecond);
  }
  rec->audio = s->audioBuffer.get();
  rec->audioBytes = uint32_t(got);
  return kOk;
}

int DsCreate(const char* path, DSstruct*) {
  Diag().note("DsCreate(%s)", path ? path : "");
  return vl::ds::kNoWriter;
}

int DsCreateW(const char*, DSstruct*) { return vl::ds::kNoWriter; }
int DsPutFrame(DSstruct*, float) { return vl::ds::kNoWriter; }
int DsPutAudio(DSstruct*, float) { return vl::ds::kNoWriter; }

int DsPutPrepare(DSstruct* rec) { return rec ? 0 : vl::ds::kMissing; }

}  // extern "C"
