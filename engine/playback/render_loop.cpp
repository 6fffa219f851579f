#include "engine/playback/render_loop.h"

#include <atomic>
#include <cmath>
#include <mutex>

#include "engine/platform/cpu.h"
#include "engine/playback/playback_context.h"
#include "engine/playback/render_session.h"
#include "engine/playback/render_status.h"

namespace vl {
namespace {

constexpr int kMaxOutputSide = 8192;


LoopShared& Shared() { return PlaybackCtx().renderShared; }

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
  return RenderFrameCounts{Shared().shown.load(), Shared().dropped.load(),
                           Shared().unchanged.load()};
}

void LastRenderResult(int* result, int* sequence) {
  LoopShared& sh = Shared();
  std::lock_guard lock(sh.resultMutex);
  if (result) *result = sh.lastResult;
  if (sequence) *sequence = sh.sequence;
}

void ResetRenderFrameCounts() {
  Shared().shown.store(0);
  Shared().dropped.store(0);
  Shared().unchanged.store(0);
}
void CountRenderFrame(int droppedBefore, bool unchanged) {
  Shared().shown.fetch_add(1);
  if (unchanged) Shared().unchanged.fetch_add(1);
  if (droppedBefore > 0) Shared().dropped.fetch_add(droppedBefore);
}
void SetRenderPreviewTime(float seconds) { Shared().previewTime.store(seconds); }

int ProcessorsForRender() {
  const int forced = Shared().cpuOverride.load();
  return forced > 0 ? forced : ProcessorCount();
}

void RecordRenderResult(int result) {
  LoopShared& sh = Shared();
  std::lock_guard lock(sh.resultMutex);
  sh.lastResult = result;
  ++sh.sequence;
}

int RenderLoop(const char* outputPath, int outputFormat, float startTime, float endTime,
               uint32_t videoKbps, uint32_t audioKbps, bool conserveCpu) {
  RenderRequest request;
  request.outputPath = outputPath && *outputPath ? outputPath : nullptr;
  request.outputFormat = outputFormat;
  request.startTime = startTime;
  request.endTime = endTime;
  request.videoKbps = videoKbps;
  request.audioKbps = audioKbps;
  request.conserveCpu = conserveCpu;
  RenderSession session(request, GetRenderSettings());
  return session.run();
}

}  // namespace vl
