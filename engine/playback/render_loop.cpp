#include "engine/playback/render_loop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "engine/core/runlog.h"
#include "engine/media/bitmap_file.h"
#include "engine/media/frame_index.h"
#include "engine/platform/clock.h"
#include "engine/platform/cpu.h"
#include "engine/platform/numbers.h"
#include "engine/platform/scope_guard.h"
#include "engine/media/backend_loader.h"
#include "engine/playback/preview_area.h"
#include "engine/playback/source_render_state.h"
#include "engine/render/audio/audio_chunks.h"
#include "engine/render/audio/audio_copy.h"
#include "engine/render/audio/audio_output.h"
#include "engine/render/compose/copy_workers.h"
#include "engine/render/compose/frame_ops.h"
#include "engine/render/compose/rotate.h"
#include "engine/render/text/source_title.h"
#include "engine/script/script_effects.h"
#include "engine/script/script_files.h"
#include "engine/script/script_parser.h"

namespace vl {
namespace {

// Values other threads read or write while a render runs.
struct LoopShared {
  std::mutex settingsMutex;
  RenderSettings settings;
  std::atomic<int> stop{0};
  std::atomic<float> previewTime{0};
  std::atomic<int> previewVolume{100};
  std::atomic<int> cpuOverride{0};
  std::atomic<int> shown{0};
  std::atomic<int> dropped{0};
  std::mutex resultMutex;
  int lastResult = 0;
  int sequence = 0;
};

LoopShared& Shared() {
  static LoopShared shared;
  return shared;
}

// Render-wide buffers; render thread only.
struct RenderCore {
  std::vector<uint8_t> frame;
  VlBitmapInfoHeader frameHeader{};
  VlWaveFormat audioFormat{};
  double chunkSeconds = 0;
  std::vector<uint8_t> audio;
  bool audioOutput = false;
};

RenderCore g_core;

constexpr int kPreviewWaitMs = 5000;
constexpr int kMaxOutputSide = 8192;

// p percent of the extent n - 1, rounded, within 0..n-1.
uint32_t Pct(float p, int64_t n) {
  if (n <= 0) return 0;
  const int64_t v = RoundHalfEven64(double(p) * double(n - 1) * 0.01);
  return uint32_t(std::clamp<int64_t>(v, 0, n - 1));
}

double Hundredths(double t) { return double(RoundHalfEven64(t * 100)) * 0.01; }

// A file render writes each audio chunk one chunk late. It learns where it
// ends (its last source used up, an EndVideo) only at the first frame past
// its end, and the chunk then in hand must be cut there so that sound and
// pictures end together.
struct HeldAudioChunk {
  std::vector<uint8_t> bytes;
  size_t size = 0;
  int64_t number = -1;  // file chunk number; -1 when none is held
};

// Writes the held chunk, cut to end at fileEnd seconds of file time
// (negative: uncut), as output chunk *written, which it then advances.
// 0, or the put's code (logged).
int WriteHeldAudio(VideoFile& out, HeldAudioChunk& held, int* written, double chunkSeconds,
                   double fileEnd) {
  if (held.number < 0) return 0;
  size_t size = held.size;
  if (fileEnd >= 0)
    size = std::min(size, AudioChunkBytes(held.number, chunkSeconds, out.audioFormat, fileEnd));
  held.number = -1;
  if (size == 0) return 0;
  VideoFilePutPrepare(&out);
  out.audio = held.bytes.data();
  out.audioBytes = uint32_t(size);
  const int code = VideoFilePutAudioChunk(&out, *written);
  if (code != 0) {
    LogMessage(VL_LOG_FILE, "VideoFilePutAudioChunk() failed with code %d on chunk %d (%zu bytes)",
               code, *written, size);
    return code;
  }
  ++*written;
  return 0;
}

VideoFile* OpenHandle(int index) {
  VideoFile* vf = ScriptFileSlot(index);
  return vf && vf->open ? vf : nullptr;
}

int SourceCount() { return std::min(ScriptSourceCount(), kMaxScriptSources); }

int ProcessorsForRender() {
  const int forced = Shared().cpuOverride.load();
  return forced > 0 ? forced : ProcessorCount();
}

// Start step for one source: its copy job against the render buffer and,
// for visible sources, the size the media layer should deliver. Returns the
// source's render order when it is drawn, else 0.
int PrepareSourceJob(int index, const RenderSettings& rs) {
  ScriptSource* s = GetScriptSource(index);
  SourceRenderState* r = SourceRender(index);
  VideoFile* vf = OpenHandle(index);
  if (!s || !r || !vf) return 0;
  BuildSourceCopyJob(index, rs.width, rs.height);
  r->job.DstBits = g_core.frame.data();
  r->job.DstBytesPerPixel = 4;
  if (s->renderOrder == 0) return 0;
  FitSourceToPosition(&r->job, vf);
  return s->renderOrder;
}

int RebuildJobs(const RenderSettings& rs) {
  int passes = 0;
  for (int i = 0; i < SourceCount(); ++i) {
    ScriptSource* s = GetScriptSource(i);
    if (s && s->renderOrder > 0) passes = std::max(passes, PrepareSourceJob(i, rs));
  }
  return passes;
}

void DrawTitleOf(int index, const RenderSettings& rs) {
  ScriptSource* s = GetScriptSource(index);
  if (!s || s->showTitle == kTitleNone) return;
  const TextBitmap* title = SourceTitleBitmap(index);
  if (!title) return;
  TitleStyle style;
  style.showTitle = s->showTitle;
  style.marginPerMille = rs.captionMargin;
  style.colour = rs.captionColor;
  DrawSourceTitle(title, style, &SourceRender(index)->job);
}

// Moves the script's effects to time and remakes the copy jobs of the
// sources they changed.
void ApplyEffectsAt(float time) {
  ApplyScriptEffects(time);
  for (int i = 0; i < SourceCount(); ++i) {
    ScriptSource* s = GetScriptSource(i);
    if (!s || !s->effectChanged) continue;
    s->effectChanged = false;
    BuildSourceCopyJob(i, 0, 0);
  }
}

void RecordResult(int result) {
  LoopShared& sh = Shared();
  std::lock_guard lock(sh.resultMutex);
  sh.lastResult = result;
  ++sh.sequence;
}

// Sleeps in real time, at most maxMs, until the engine clock reaches dueMs.
void SleepUntil(int64_t dueMs, int maxMs) {
  const int64_t now = CurrentClock().nowMs();
  const int64_t wait = std::clamp<int64_t>(dueMs - now, 0, maxMs);
  if (wait > 0) std::this_thread::sleep_for(std::chrono::milliseconds(wait));
}

}  // namespace

void SetRenderSettings(const RenderSettings& settings) {
  std::lock_guard lock(Shared().settingsMutex);
  Shared().settings = settings;
}

RenderSettings GetRenderSettings() {
  std::lock_guard lock(Shared().settingsMutex);
  return Shared().settings;
}

bool RenderSettingsUsable(const RenderSettings& s) {
  return s.width > 0 && s.height > 0 && s.width <= kMaxOutputSide && s.height <= kMaxOutputSide &&
         std::isfinite(s.fps) && s.fps > 0 && s.fps <= 1000 &&
         (s.audioFormat == 0 || s.sampleRate > 0);
}

void RequestRenderStop() { Shared().stop.store(2); }
void ClearRenderStop() { Shared().stop.store(0); }
int RenderStopFlag() { return Shared().stop.load(); }
float RenderPreviewTime() { return Shared().previewTime.load(); }

void SetRenderPreviewVolume(int volume) { Shared().previewVolume.store(volume); }
int RenderPreviewVolume() { return Shared().previewVolume.load(); }
void SetRenderProcessorCount(int count) { Shared().cpuOverride.store(count); }

RenderFrameCounts LastRenderFrameCounts() {
  return RenderFrameCounts{Shared().shown.load(), Shared().dropped.load()};
}

void LastRenderResult(int* result, int* sequence) {
  LoopShared& sh = Shared();
  std::lock_guard lock(sh.resultMutex);
  if (result) *result = sh.lastResult;
  if (sequence) *sequence = sh.sequence;
}

int SetupRenderCore(int audioFormat, uint32_t sampleRate, bool toFile) {
  const RenderSettings rs = GetRenderSettings();
  FreeRenderBuffers();
  const size_t frameBytes = size_t(std::max(rs.width, 0)) * size_t(std::max(rs.height, 0)) * 4;
  try {
    g_core.frame.assign(frameBytes, 0);
  } catch (const std::bad_alloc&) {
    LogMessage(VL_LOG_ERROR, "Unable to allocate %zu bytes for video render buffer!", frameBytes);
    return -1;
  }
  g_core.frameHeader = PackedFrameHeader(uint32_t(rs.width), uint32_t(rs.height), 32);

  g_core.audioFormat = OutputAudioFormat(audioFormat, sampleRate);
  g_core.chunkSeconds = 1.0 / AudioChunkRate(toFile, rs.fps);
  const size_t audioBytes = AudioRenderBufferBytes(g_core.audioFormat, g_core.chunkSeconds);
  try {
    g_core.audio.assign(audioBytes, 0);
  } catch (const std::bad_alloc&) {
    LogMessage(VL_LOG_ERROR, "Unable to allocate %zu bytes for audio render buffer!", audioBytes);
    std::vector<uint8_t>().swap(g_core.frame);
    return -2;
  }
  FillAudioSilence(g_core.audio.data(), g_core.audio.size(), g_core.audioFormat);
  // A file render does not take the sound device: nobody listens to it.
  if (audioFormat != 0 && !toFile && sampleRate > 0) {
    g_core.audioOutput = AudioOutStart(g_core.audioFormat, audioBytes) == 0;
    if (g_core.audioOutput) AudioOutSetVolume(RenderPreviewVolume());
  }
  return 0;
}

void FreeRenderBuffers() {
  if (g_core.audioOutput) AudioOutEnd();
  g_core.audioOutput = false;
  std::vector<uint8_t>().swap(g_core.frame);
  std::vector<uint8_t>().swap(g_core.audio);
}

CopyVideoJob* GetSourceCopyJob(int index) {
  SourceRenderState* r = SourceRender(index);
  return r && GetScriptSource(index) ? &r->job : nullptr;
}

void BuildSourceCopyJob(int index, int outputWidth, int outputHeight) {
  ScriptSource* s = GetScriptSource(index);
  SourceRenderState* r = SourceRender(index);
  if (!s || !r) return;
  VideoFile* vf = ScriptFileSlot(index);
  CopyVideoJob& j = r->job;
  const int w = outputWidth != 0 ? outputWidth : j.DstWidth;
  const int h = outputHeight != 0 ? outputHeight : j.DstHeight;
  j.State = kJobRecomputeOnce;
  j.SliceCount = 0;
  j.KeepRatio = s->keepRatio;
  const int64_t sw = vf ? int64_t(vf->width) : 0;
  const int64_t sh = vf ? int64_t(vf->height) : 0;
  j.SrcWidth = int32_t(sw);
  j.SrcHeight = int32_t(sh);
  j.SrcBytesPerPixel = vf && vf->frameFormat ? vf->frameFormat->bitCount / 8u : 4u;
  j.CropX1 = Pct(s->crop.left, sw);
  j.CropY1 = Pct(s->crop.lower, sh);
  j.CropX2 = Pct(s->crop.right, sw);
  j.CropY2 = Pct(s->crop.upper, sh);
  j.Transparency = s->transparency;
  j.Color = s->color;
  j.ColorChans = s->colorChans;
  j.Brightness = s->brightness;
  j.Contrast = s->contrast;
  j.Sharpness = s->sharpness;
  j.RotateAngle = s->rotateAngle;
  j.ChromaEnabled = s->chromaEnabled;
  std::memcpy(j.ChromaRGB, s->chromaRGB, sizeof j.ChromaRGB);
  j.ChromaColorRange = s->chromaColorRange;
  j.ChromaBrightnessRange = s->chromaBrightnessRange;
  j.Mirroring = s->mirroring;
  // These kinds deliver their rows top-down.
  if (vf && (vf->handler == kHandlerQtVideo || vf->handler == kHandlerQtStill ||
             vf->handler == kHandlerLeader))
    j.Mirroring ^= 2;
  j.DstWidth = w;
  j.DstHeight = h;
  j.DstX1 = Pct(s->output.left, w);
  j.DstY1 = Pct(s->output.lower, h);
  j.DstX2 = Pct(s->output.right, w);
  j.DstY2 = Pct(s->output.upper, h);
}

void FitSourceToPosition(CopyVideoJob* job, VideoFile* vf) {
  if (!job || !vf) return;
  const int64_t a = std::abs(int64_t(job->CropX2) - int64_t(job->CropX1));
  const int64_t b = std::abs(int64_t(job->CropY2) - int64_t(job->CropY1));
  // A crop one pixel wide or high has no scale to take: skip it rather than
  // divide by zero.
  if (a <= 1 || b <= 1) return;
  const float sx = float(job->SrcWidth - 1) / float(a);
  const float sy = float(job->SrcHeight - 1) / float(b);
  const int64_t dw = std::abs(int64_t(job->DstX2) - int64_t(job->DstX1)) + 1;
  const int64_t dh = std::abs(int64_t(job->DstY2) - int64_t(job->DstY1)) + 1;
  const int rw = RoundHalfEven(double(float(dw) * sx));
  const int rh = RoundHalfEven(double(float(dh) * sy));
  const int64_t oldW = job->SrcWidth, oldH = job->SrcHeight;
  VideoFileSetOutputSize(vf, rw, rh, job->KeepRatio);
  const int64_t newW = vf->width, newH = vf->height;
  job->SrcWidth = int32_t(newW);
  job->SrcHeight = int32_t(newH);
  job->SrcBits = vf->frame;
  if (newW == oldW && newH == oldH) return;
  auto scale = [](uint32_t v, int64_t oldSide, int64_t newSide) {
    if (oldSide <= 1 || newSide <= 1) return uint32_t(0);
    return uint32_t(std::max<int64_t>(
        0, RoundHalfEven64(double(newSide - 1) * double(v) / double(oldSide - 1))));
  };
  job->CropX1 = scale(job->CropX1, oldW, newW);
  job->CropX2 = scale(job->CropX2, oldW, newW);
  job->CropY1 = scale(job->CropY1, oldH, newH);
  job->CropY2 = scale(job->CropY2, oldH, newH);
}

int RenderLoop(const char* outputPath, int outputFormat, float startTime, float endTime,
               uint32_t videoKbps, uint32_t audioKbps, bool conserveCpu) {
  LoopShared& sh = Shared();
  const bool toFile = outputPath && *outputPath;
  const RenderSettings rs = GetRenderSettings();
  const double fps = rs.fps;
  sh.shown.store(0);
  sh.dropped.store(0);
  LogMessage(VL_LOG_TRACE,
             "Start RenderLoop()   ToFile=%d,  X=%d, Y=%d, FPS=%.02f,  Time:%.02f-%.02f",
             toFile ? 1 : 0, rs.width, rs.height, fps, double(startTime), double(endTime));

  int result = kRenderOk;
  // Runs last, after every cleanup below, so that a caller who sees the
  // result also finds the render's resources released.
  ScopeGuard record([&] {
    LogMessage(VL_LOG_TRACE, "Exit RenderLoop()  RenderStop: %d", sh.stop.load());
    RecordResult(result);
  });
  auto finish = [&](int code) {
    result = code;
    return code;
  };
  if (!RenderSettingsUsable(rs)) {
    LogMessage(VL_LOG_ERROR, "Failed to setup rendering core! Error code: %d", -3);
    return finish(kRenderSetupFailed);
  }

  int code = SetupRenderCore(rs.audioFormat, rs.sampleRate, toFile);
  if (code != 0) {
    LogMessage(VL_LOG_ERROR, "Failed to setup rendering core! Error code: %d", code);
    return finish(kRenderSetupFailed);
  }
  ScopeGuard freeBuffers([] { FreeRenderBuffers(); });
  // Cleanups below run in reverse order of their guards.
  ScopeGuard freeScratch([] { FreeRotationBitmap(); });

  code = VideoFileInit();
  ScopeGuard mediaEnd([] { VideoFileEnd(); });
  if (code != 0) {
    LogMessage(VL_LOG_ERROR, "Failed to setup media file handlers! Error code: %d", code);
    return finish(kRenderMediaFailed);
  }
  SetMediaPlaybackRate(rs.fps);

  float nextEvent = -1;
  SetScriptEffectDurations(rs.effects);
  CaptionStyle caption{rs.captionFont, rs.captionSize};
  code = OpenScript(rs.width, rs.height, &nextEvent, caption);
  ResetSourceRenderStates();  // the script's sources start afresh
  ScopeGuard closeScript([] { CloseScript(); });
  if (code != 0) {
    LogMessage(VL_LOG_ERROR, "Failed to setup internal script! Error code: %d", code);
    return finish(kRenderScriptOpenFailed);
  }
  FreeRotationBitmap();

  VideoFile out{};
  // A file that cannot be finished (its index and trailer not written) is
  // as lost as a frame that could not be written.
  auto closeOutput = [&out, &result] {
    if (!out.held) return;
    const int closed = VideoFileClose(&out);
    if (closed != 0) {
      LogMessage(VL_LOG_FILE, "VideoFileClose() failed with code %d on the output file", closed);
      if (result == kRenderOk) result = kRenderFrameWriteFailed;
    }
  };
  ScopeGuard closeOutputOnFailure(closeOutput);
  if (toFile) {
    out.width = uint32_t(rs.width);
    out.height = uint32_t(rs.height);
    out.frame = g_core.frame.data();
    out.frameFormat = &g_core.frameHeader;
    out.audioFormat = g_core.audioFormat;
    out.audio = g_core.audio.data();
    out.audioBytes = uint32_t(g_core.audio.size());
    out.outFps = rs.fps;
    // A render without sound writes a file without an audio stream.
    out.outAudioChunkRate = rs.audioFormat != 0 ? float(1.0 / g_core.chunkSeconds) : 0.0f;
    out.outVideoKbps = videoKbps;
    out.outAudioKbps = audioKbps;
    code = VideoFileCreate(outputFormat, outputPath, &out);
    if (code == -99) return finish(kRenderCancelled);
    if (code != 0) {
      LogMessage(VL_LOG_FILE, "Video file creation failed with error code %d\nFile: '%s'", code,
                 outputPath);
      return finish(kRenderCreateFailed);
    }
  }

  PreviewAttachRender(g_core.frame.data(), rs.width, rs.height);
  ScopeGuard detachPreview([] { PreviewDetachRender(); });

  if (ScriptSourceCount() <= 0) {
    PreviewShowBlack();
    closeOutput();
    return finish(result);
  }

  int passes = 0;
  const double startMs = std::trunc(double(startTime) * 1000.0) / 1000.0;
  for (int i = 0; i < SourceCount(); ++i) {
    ScriptSource* s = GetScriptSource(i);
    VideoFile* vf = OpenHandle(i);
    if (!s || !vf) continue;
    vf->rangeStart = s->startTime;
    vf->rangeEnd = s->endTime;
    vf->timelineStart = s->offsetTime;
    if (vf->length > 0) {
      if (vf->rangeStart >= vf->length) vf->rangeStart = vf->length - 0.03f;
      if (vf->rangeEnd > vf->length) vf->rangeEnd = vf->length;
    }
    VideoFilePrepareRange(vf, vf->rangeStart, vf->rangeEnd);
    VideoFileSetPlaybackRate(vf);
    if (startTime + 0.001f >= vf->timelineStart)
      VideoFileSeek(vf, float(vf->rangeStart + startMs - vf->timelineStart));
    else
      VideoFileSeek(vf, float(vf->rangeStart + startMs));
    passes = std::max(passes, PrepareSourceJob(i, rs));
  }

  const Clock& clock = CurrentClock();
  const int64_t baseMs = clock.nowMs() - (startTime > 0.001f ? RoundHalfEven64(startTime * 1000.0) : 0);
  const int timerPeriodMs = conserveCpu && !toFile ? int(1000.0 / (2.0 * fps)) : 0;
  int64_t nextTickMs = clock.nowMs();
  // A file render of part of the project starts its frame and chunk count
  // at the range's start.
  double jump = toFile ? double(startTime) : 0.0;
  double nextChunk = -1;    // preview: output time of the next chunk
  int64_t fileChunk = 0;    // file render: number of the next chunk
  HeldAudioChunk heldAudio;
  if (toFile) heldAudio.bytes.assign(g_core.audio.size(), 0);
  double chunkShift = jump; // file render: output time of file time 0
  int64_t lastFrameNumber = -1;
  int64_t lastShown = -1;
  int64_t frameCounter = 0;
  int chunkCounter = 0;
  bool first = true;
  bool skipWait = true;
  sh.previewTime.store(0);
  std::vector<float> sourceTime(size_t(kMaxScriptSources), 0.0f);
  const double endT = endTime;
  const bool boundedPreview = startTime + 0.001f < endTime;
  LogMessage(VL_LOG_TRACE, "Start RenderLoop() - Main Loop");

  for (;; first = false) {
    if (timerPeriodMs > 0) {
      if (!skipWait) {
        SleepUntil(nextTickMs, 100);
        const int64_t now = clock.nowMs();
        while (nextTickMs <= now) nextTickMs += timerPeriodMs;
      }
      skipWait = false;
    }
    if (sh.stop.load() != 0 && !first) break;

    // Output time: exact for choosing source frames, in hundredths as reported.
    double exact;
    bool repeat = false;
    int64_t frameNumber = 0;
    if (toFile) {
      exact = double(frameCounter) / fps + jump;
    } else {
      exact = double(clock.nowMs() - baseMs) * 0.001 + jump;
    }
    const double t = Hundredths(exact);
    if (!toFile) {
      frameNumber = RoundHalfEven64(t * fps);
      repeat = frameNumber == lastFrameNumber;
      lastFrameNumber = frameNumber;
    }
    sh.previewTime.store(float(t));

    // A file's range excludes its end, so that a one-second render holds one
    // second of frames, as its audio does. Both sides in hundredths: a time
    // string read as float is not exactly its hundredths.
    if ((toFile ? t >= Hundredths(endT) : t > endT) && !first) {
      sh.previewTime.store(startTime + 0.01f > endTime ? startTime : endTime);
      break;
    }

    if (!repeat) {
      bool leave = false;
      while (nextEvent >= 0 && t + 0.001 > nextEvent) {
        ApplyEffectsAt(nextEvent);
        const int r = RunScriptSegment(&nextEvent);
        if (r < 0) {
          LogMessage(VL_LOG_ERROR, "Internal script segment processing failed! Error code: %d", r);
          result = kRenderSegmentFailed;
          leave = true;
          break;
        }
        if (r == 2) {  // EndVideo: the render ends before this frame
          leave = true;
          break;
        }
        if (r == 3 && nextEvent > t) {
          const double skip = double(nextEvent) - t;
          jump += skip;
          chunkShift += skip;
          if (nextChunk >= 0) nextChunk += skip;
        }
        passes = RebuildJobs(rs);
        if (r == 1) break;
      }
      if (leave) break;
    }
    ApplyEffectsAt(float(t));

    if (rs.audioFormat != 0) {
      bool due = false;
      double chunkStart = 0, chunkEnd = 0;
      size_t bytes = 0;
      if (toFile) {
        const double fileTime = double(frameCounter) / fps;
        const double start = AudioChunkStart(fileChunk, g_core.chunkSeconds);
        const double limit = endT - chunkShift;
        if (fileTime >= start && start < limit) {
          due = true;
          chunkStart = start + chunkShift;
          chunkEnd = std::min(AudioChunkStart(fileChunk + 1, g_core.chunkSeconds), limit) + chunkShift;
          bytes = AudioChunkBytes(fileChunk, g_core.chunkSeconds, g_core.audioFormat, limit);
          ++fileChunk;
        }
      } else if (t + 0.3 >= nextChunk) {
        chunkStart = nextChunk > t ? nextChunk : t;
        // A chunk is due only while it starts before the end: the last part
        // of a bounded preview still shows frames.
        if (chunkStart < endT) {
          due = true;
          chunkEnd = std::min(chunkStart + g_core.chunkSeconds, endT);
          nextChunk = chunkEnd;
          bytes = AudioBytesBetween(chunkStart, chunkEnd, g_core.audioFormat);
        }
      }
      if (due && (toFile || (boundedPreview && RenderPreviewVolume() != 0))) {
        bytes = std::min(bytes, g_core.audio.size());
        if (toFile) VideoFilePutPrepare(&out);
        FillAudioSilence(g_core.audio.data(), g_core.audio.size(), g_core.audioFormat);
        size_t used = 0;
        const double length = chunkEnd - chunkStart;
        for (int i = 0; i < SourceCount(); ++i) {
          ScriptSource* s = GetScriptSource(i);
          VideoFile* vf = OpenHandle(i);
          if (!s || !vf || s->volume == 0) continue;
          if (vf->timelineStart > chunkStart) continue;
          if (double(vf->timelineStart) + (vf->rangeEnd - vf->rangeStart) < chunkStart) continue;
          const int n = VideoFileGetAudio(
              vf, float(chunkStart - vf->timelineStart + vf->rangeStart), float(length));
          if (n <= 0 || !vf->audio) continue;
          used = std::max(used, AudioCopy(vf->audioFormat, vf->audio, size_t(n), g_core.audioFormat,
                                          g_core.audio.data(), bytes, s->volume, s->audioOpts));
        }
        if (toFile) {
          if (WriteHeldAudio(out, heldAudio, &chunkCounter, g_core.chunkSeconds, -1) != 0) {
            result = kRenderAudioWriteFailed;
            break;
          }
          std::memcpy(heldAudio.bytes.data(), g_core.audio.data(), bytes);
          heldAudio.size = bytes;
          heldAudio.number = fileChunk - 1;
        } else {
          if (used > 0 && g_core.audioOutput && AudioOutRunning())
            AudioOutHandOver(g_core.audio.data(), bytes);
          if (!repeat) lastFrameNumber = -1;
          ++frameCounter;
          skipWait = true;
          continue;
        }
      }
    }

    if (repeat) {
      ++frameCounter;
      // Without a timer, poll the clock without burning a whole core.
      if (timerPeriodMs == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }

    // Source times and which sources still have material.
    bool anyActive = false;
    for (int i = 0; i < SourceCount(); ++i) {
      ScriptSource* s = GetScriptSource(i);
      VideoFile* vf = OpenHandle(i);
      if (!s || !vf || (s->renderOrder == 0 && s->volume == 0)) continue;
      // Frames are chosen from the exact output time so that 50 and 60 fps
      // neither repeat nor skip source frames.
      double st = std::max(exact - vf->timelineStart + vf->rangeStart, double(vf->rangeStart));
      if (vf->length > 0.001f) {
        // A source shows while its time is below its range's end.
        if (TimeReached(st, vf->rangeEnd)) {
          st = vf->rangeEnd;
          vf->open = 0;  // finished for the rest of the render
        } else {
          anyActive = true;
        }
      } else {
        const double stillSeconds = vf->handler == kHandlerLeader ? 3.0 : 1.0;
        if (st < stillSeconds) anyActive = true;
      }
      sourceTime[size_t(i)] = float(st);
      if (s->renderOrder > 0 && vf->open) VideoFilePrepareFrame(vf, float(st));
    }
    if (!anyActive && t >= 1 && nextEvent < 0.001f) break;

    // Compose: the next source decodes while the workers copy this one.
    PreviewWaitIdle(kPreviewWaitMs);
    if (toFile) VideoFilePutPrepare(&out);
    ClearFrameBitmap(g_core.frame.size(), g_core.frame.data(), 4);
    const int cpus = ProcessorsForRender();
    int previous = -1;
    for (int pass = 1; pass <= passes; ++pass) {
      for (int i = 0; i < SourceCount(); ++i) {
        ScriptSource* s = GetScriptSource(i);
        VideoFile* vf = OpenHandle(i);
        if (!s || !vf || s->renderOrder != pass) continue;
        if (double(vf->timelineStart) > t) continue;
        CopyVideoJob& job = SourceRender(i)->job;
        if (job.Transparency >= 100 || (job.ColorChans & 7) == 0) continue;
        const int r = VideoFileGetFrame(vf, sourceTime[size_t(i)]);
        if (r == -99 || !vf->frame) continue;
        if (r != 0) {
          LogMessage(VL_LOG_FILE, "Unable to get video frame at %0.2f (source # %d)! Error code %d",
                     double(sourceTime[size_t(i)]), i, r);
          continue;
        }
        job.SrcBits = vf->frame;
        if (previous >= 0) {
          CopyVideoFrameFinishMP();
          DrawTitleOf(previous, rs);
        }
        CopyVideoFrameMP(&job, cpus, rs.overscan, rs.quality);
        previous = i;
      }
    }
    if (previous >= 0) {
      CopyVideoFrameFinishMP();
      DrawTitleOf(previous, rs);
    }

    PreviewSubmitFrame();
    sh.shown.fetch_add(1);
    if (!toFile) {
      if (lastShown >= 0 && frameNumber > lastShown + 1)
        sh.dropped.fetch_add(int(frameNumber - lastShown - 1));
      lastShown = frameNumber;
    }

    if (toFile) {
      out.frame = g_core.frame.data();
      code = VideoFilePutFrame(&out, int(frameCounter));
      if (code != 0) {
        LogMessage(VL_LOG_FILE, "VideoFilePutFrame() failed with code %d on frame %d", code,
                   int(frameCounter));
        result = kRenderFrameWriteFailed;
        break;
      }
    }
    ++frameCounter;
  }

  if (toFile && result == kRenderOk) {
    // The sound ends where the pictures do.
    if (WriteHeldAudio(out, heldAudio, &chunkCounter, g_core.chunkSeconds,
                       double(frameCounter) / fps) != 0)
      result = kRenderAudioWriteFailed;
  }
  closeOutput();
  if (!toFile) {
    const RenderFrameCounts counts = LastRenderFrameCounts();
    LogMessage(VL_LOG_FILE, "Preview ended: %d frames shown, %d dropped", counts.shown,
               counts.dropped);
  }
  return finish(result);
}

}  // namespace vl
