// Reading ASF files: frames by time through a read-ahead thread, audio by
// time as PCM, each stream through its own demuxer so that neither moves
// the other.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <system_error>

#include "backends/common/arguments.h"
#include "backends/wm9/asf_file.h"
#include "backends/wm9/wm9_state.h"
#include "engine/media/frame_index.h"
#include "engine/platform/numbers.h"

namespace vl::wm9 {

namespace {

std::atomic<int> gOpenCounter{0};

using vl::backend::FrameWorker;

// 100-ns units, as the diagnostics state durations.
long long Hns(double seconds) { return (long long)std::llround(seconds * 1e7); }

// Frames shorter than a millisecond or longer than a second are not what a
// rate says but a broken header; an unknown rate counts as 30 a second.
double FrameDurationFromRate(const mediaio::Rational& rate) {
  const double fps = rate.value();
  if (!(fps > 0) || !std::isfinite(fps)) return 1.0 / 30;
  return std::clamp(1.0 / fps, 0.001, 1.0);
}

// Audio requests bigger than this are refused rather than attempted.
constexpr int64_t kLargestAudioRequest = int64_t{1} << 28;

bool Shows(const InputState& s, double q) {
  return s.shown && s.shownStart <= q && q < s.shownStart + s.frameDurationMinimum;
}

// What the fetch of the frame at q amounts to, noted as the reader of
// samples in order would see it: backward and far jumps reposition, short
// ones read forward. The frame after the shown one is read ahead anyway.
void NoteSeekDecision(const InputState& s, double x, double q) {
  if (!s.shown) return;
  const double fd = s.frameDurationMinimum;
  if (q < s.shownStart) {
    Diag().note("Seek (SetRange backward) to frame at %.03f", x);
    return;
  }
  double reached = s.shownStart + 2 * fd;
  if (s.aheadPending && s.aheadAt >= s.shownStart) {
    reached = std::max(reached, s.shownStart + (std::floor((s.aheadAt - s.shownStart) / fd) + 1) * fd);
  }
  if (q < reached) return;
  if (q <= reached + 7 * fd) {
    Diag().note("Seek (Skip forward) to frame at %.03f", x);
  } else {
    Diag().note("Seek (SetRange forward) to frame at %.03f", x);
  }
}

void ShowFront(WM9struct* rec, InputState& s) {
  rec->frame = s.worker->front();
  s.shown = true;
  s.shownStart = s.worker->frontStart();
}

void ReadAhead(InputState& s, double x) {
  if (s.framePeriod <= 0 || s.aheadPending) return;
  const double at = x + s.framePeriod;
  if (at > s.duration) return;
  s.worker->request(at);
  s.aheadPending = true;
  s.aheadAt = at;
}

int GetFrame(WM9struct* rec, InputState& s, float seconds) {
  const double x = seconds;
  // The reader's time for x: the frame rule's allowances included.
  const double q = s.worker ? s.worker->readerTime(x) : x;
  if (rec->frame && Shows(s, q)) {
    ReadAhead(s, x);
    return 0;
  }
  if (!s.hasVideo || !(x <= s.duration)) {
    rec->frame = nullptr;
    return -99;
  }
  if (s.stop || !s.worker) {
    Diag().note("GetFrameThread was terminated!");
    return -6;
  }
  NoteSeekDecision(s, x, q);
  mediaio::Status why;
  if (s.aheadPending) {
    const FrameWorker::Outcome ahead = s.worker->collect(gThreadWaitMs.load(), &why);
    if (ahead == FrameWorker::Outcome::kTimedOut) {
      Diag().note("GetFrameThread wait period expired or failed!");
      return -6;
    }
    s.aheadPending = false;
    if (ahead == FrameWorker::Outcome::kReady) {
      ShowFront(rec, s);
      if (Shows(s, q)) {
        ReadAhead(s, x);
        return 0;
      }
    }
  }
  s.worker->request(x);
  switch (s.worker->collect(gThreadWaitMs.load(), &why)) {
    case FrameWorker::Outcome::kTimedOut:
      Diag().note("GetFrameThread wait period expired or failed!");
      return -6;
    case FrameWorker::Outcome::kFailed:
      rec->frame = nullptr;
      s.shown = false;
      Diag().note("Reader->GetNextSample(video) returned error code 0x%X", unsigned(why.code));
      Diag().note("%s", why.message.c_str());
      return -99;
    case FrameWorker::Outcome::kReady: break;
  }
  ShowFront(rec, s);
  ReadAhead(s, x);
  return 0;
}

int GetAudio(WM9struct* rec, InputState& s, float start, float length) {
  rec->audioBytes = 0;
  if (!s.hasAudio) return -99;
  const double a = start;
  if (!(a < s.duration)) return -99;
  const double span = std::min<double>(length, s.duration - a);
  if (!(span > 0)) return -99;
  const int blockAlign = s.audioFormat.blockAlign();
  const int rate = s.audioFormat.sampleRate;
  const int64_t bytes = vl::RoundHalfEven64(span * double(blockAlign) * rate);
  if (bytes <= 0) return -99;
  const int64_t count = (bytes + blockAlign - 1) / blockAlign;

  // Samples are counted from the requested start. A request that begins
  // where the last one ended (within what a float time can tell) goes on
  // from exactly there, so that chunks join without a sample lost or
  // repeated.
  const double exact = a * rate;
  int64_t first = vl::RoundHalfEven64(exact);
  if (s.audioPositioned) {
    const double tolerance = std::max(0.5, (vl::LatestInstantReached(a) - a) * rate);
    if (std::fabs(exact - double(s.audioNext)) <= tolerance) {
      first = s.audioNext;
    } else if (first + rate / 100 < s.audioNext || first > s.audioNext + rate) {
      Diag().note("Audio Seek (SetRange) to %.03f (to %lld from %lld)", a, (long long)first,
                  (long long)s.audioNext);
    } else if (first > s.audioNext) {
      Diag().note("%03d: Audio Seek (Skip forward) to %.02f", s.id, a);
    }
  }

  const int64_t want = count * blockAlign;
  if (want > kLargestAudioRequest) {
    Diag().note("Unable to allocate %lld bytes of memory in WM9GetAudio()", (long long)want);
    return -2;
  }
  if (s.audioBuffer.size() < size_t(want)) {
    try {
      s.audioBuffer.resize(size_t(want));
    } catch (const std::bad_alloc&) {
      Diag().note("Unable to allocate %lld bytes of memory in WM9GetAudio()", (long long)want);
      return -2;
    }
  }
  int64_t delivered = 0;
  const mediaio::Status st = s.reader->readAudio(first, count, s.audioBuffer.data(), &delivered);
  s.audioPositioned = st.ok();
  s.audioNext = first + delivered;
  if (!st.ok()) {
    Diag().note("GetNextSample(audio) returned error code 0x%X", unsigned(st.code));
    Diag().note("%s", st.message.c_str());
    if (delivered == 0) return st.code == mediaio::Code::kStopped ? -99 : -4;
  }
  if (delivered == 0) return -99;
  rec->audio = s.audioBuffer.data();
  rec->audioBytes = uint32_t(delivered * blockAlign);
  return 0;
}

void Seek(WM9struct* rec, InputState& s, float seconds) {
  if (!(seconds <= s.duration)) return;
  Diag().note("WM9Seek to %.03f", seconds);
  s.shown = false;
  s.audioPositioned = false;
  if (s.hasVideo) GetFrame(rec, s, seconds);
  if (s.hasAudio) GetAudio(rec, s, seconds, 0.01f);
}

// Opens the file into a fresh state; a negative code on failure, with the
// state to be deleted by the caller.
int OpenInto(const char* path, WM9struct* rec, InputState& s) {
  int error = 0;
  switch (CheckAsfFile(path, &error)) {
    case AsfCheck::kAsf: break;
    case AsfCheck::kNotAsf:
      Diag().note("'%s' is not an ASF file", path);
      Diag().note("Editor->Open() failed with code 0x%X", 0u);
      return -5;
    case AsfCheck::kUnreadable:
      Diag().note("Editor->Open() failed with code 0x%X", unsigned(error));
      return -5;
  }
  mediaio::OpenOptions options;
  options.formats = {"asf"};
  options.stopFlag = &gReaderStop;
  mediaio::Status st;
  s.reader = mediaio::Reader::Open(path, options, &st);
  if (!s.reader) {
    if (st.code == mediaio::Code::kUnsupported) {
      Diag().note("%s", st.message.c_str());
      Diag().note("No compatible streams found");
      return -99;
    }
    Diag().note("Reader->Open() failed with code 0x%X", unsigned(st.code));
    Diag().note("%s", st.message.c_str());
    return -8;
  }
  const mediaio::MediaInfo& info = s.reader->info();
  if (info.durationSeconds >= 0) {
    s.duration = info.durationSeconds;
  } else {
    Diag().note("No 'Duration'");
  }
  Diag().note("Length: %0.2f seconds", s.duration);
  Diag().note("%d output streams", int(info.hasVideo) + int(info.hasAudio));
  if (!info.videoProblem.empty()) Diag().note("Video: %s", info.videoProblem.c_str());
  if (!info.audioProblem.empty()) Diag().note("Audio: %s", info.audioProblem.c_str());

  s.hasAudio = info.hasAudio;
  if (s.hasAudio) {
    s.audioFormat = s.reader->audioFormat();
    rec->audioFormat = VlPcmWaveFormat(uint16_t(s.audioFormat.channels),
                                       uint16_t(s.audioFormat.bits),
                                       uint32_t(s.audioFormat.sampleRate));
    rec->audio = nullptr;
    rec->audioBytes = 0;
  }
  s.hasVideo = info.hasVideo;
  if (s.hasVideo) {
    const int width = info.video.width;
    const int height = info.video.height;
    rec->frameHeader = VlPackedFrameHeader(uint32_t(width), uint32_t(height), 32);
    Diag().note("%d x %d  %d BPP", width, height, 32);
    s.frameDurationMinimum = FrameDurationFromRate(info.video.frameRate);
    Diag().note("FrameDurationMinimum = %lld", Hns(s.frameDurationMinimum));
  }
  Diag().note("VidStream: %d  AudStream: %d", s.hasVideo ? 1 : 0,
              s.hasAudio ? (s.hasVideo ? 2 : 1) : 0);
  if (s.hasVideo) {
    const FrameWorker::Shape shape{mediaio::PixelLayout::kBGRA, mediaio::RowOrder::kBottomUp,
                                   info.video.width, info.video.height};
    try {
      s.worker = std::make_unique<FrameWorker>(*s.reader, shape, true);
    } catch (const std::bad_alloc&) {
      Diag().note("Unable to allocate %d bytes for VideoData1 in WM9Open()",
                  int(rec->frameHeader.sizeImage));
      return -101;
    } catch (const std::system_error&) {
      Diag().note("Unable to CreateThread() in WM9Open()");
      return -12;
    }
    rec->hasVideo = 1;
  }
  rec->duration = float(s.duration);

  // A file whose last frames do not decode is cut short where they fail.
  // Audio-only files have no frames to try.
  if (s.hasVideo) {
    double t = s.duration - 0.3;
    for (int step = 0; step < 10; ++step, t += 0.03) {
      if (GetFrame(rec, s, float(t)) != 0) {
        s.duration = std::max(0.0, t - 0.03);
        rec->duration = float(s.duration);
        Diag().note("Length cut to %0.2f seconds", s.duration);
        break;
      }
    }
  }
  Seek(rec, s, 0);
  return 0;
}

}  // namespace

void OpenCounterReset() { gOpenCounter.store(0); }

void StopInput(InputState& s) {
  s.stop = true;
  if (s.reader) s.reader->requestStop();
  if (s.worker) {
    // The decode under way ends at the reader's stop; its answer is waited for.
    if (s.worker->collect(kCloseWaitMs) == FrameWorker::Outcome::kTimedOut)
      Diag().note("Timeout in WM9Close(). Terminating frame thread!");
    s.worker.reset();
  }
  s.aheadPending = false;
  s.shown = false;
  if (s.record) s.record->frame = nullptr;
}

int CloseInput(InputState& s) {
  StopInput(s);
  s.reader.reset();
  return 0;
}

}  // namespace vl::wm9

using namespace vl::wm9;

extern "C" {

int WM9OpenW(const char* path, WM9struct* rec) {
  if (!rec || !vl::backend::PathGiven(path)) return -1;
  if (rec->internal) WM9Close(rec);  // a record reused without Close is not leaked
  *rec = WM9struct{};
  InputState* s = new (std::nothrow) InputState;
  if (!s) {
    Diag().note("Unable to allocate %d bytes of memory for internal data", int(sizeof(InputState)));
    return -3;
  }
  s->id = ++gOpenCounter;
  s->record = rec;
  Diag().note("%03d: WM9OpenW('%s')", s->id, path);
  const int code = OpenInto(path, rec, *s);
  if (code != 0) {
    CloseInput(*s);
    delete s;
    *rec = WM9struct{};
    return code;
  }
  rec->internal = s;
  Register(s);
  return 0;
}

void WM9Seek(WM9struct* rec, float seconds) {
  InputState* s = InputOf(rec);
  if (!s) return;
  std::lock_guard call(s->call);
  Seek(rec, *s, seconds);
}

void WM9SetPlaybackRate(WM9struct* rec, float fps) {
  InputState* s = InputOf(rec);
  if (!s) return;
  std::lock_guard call(s->call);
  s->framePeriod = fps >= 0.001f && std::isfinite(fps) ? 1.0 / fps : 0;
}

int WM9GetFrame(WM9struct* rec, float seconds) {
  InputState* s = InputOf(rec);
  if (!s) return -1;
  std::lock_guard call(s->call);
  return GetFrame(rec, *s, seconds);
}

int WM9GetAudio(WM9struct* rec, float start, float duration) {
  InputState* s = InputOf(rec);
  if (!s) return -1;
  std::lock_guard call(s->call);
  return GetAudio(rec, *s, start, duration);
}

}  // extern "C"
