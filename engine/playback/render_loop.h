// The render loop: turns the render script into output frames and audio
// chunks, either paced by the clock into the preview or frame by frame into
// an output file. Runs on the render thread only; the few values other
// threads touch (stop flag, preview time, preview volume) are atomics.
#pragma once

#include <cstdint>

#include "engine/playback/render_core.h"
#include "engine/playback/source_jobs.h"
#include "engine/script/script_effects.h"

namespace vl {

// What PlayPreview or CreateVideo set before telling the render thread to
// start.
struct RenderSettings {
  int width = 0;
  int height = 0;
  float fps = 0;
  int quality = 0;
  float overscan = 0;
  int audioFormat = 0;
  uint32_t sampleRate = 0;
  // The project's caption look, copied when the render is started so that
  // the render thread never reads the model.
  int captionFont = 0;
  int captionSize = 99;
  int captionMargin = 25;
  uint32_t captionColor = 0xFFFFFF;
  // Effect lengths in tenths of a second, from the project settings.
  EffectDurations effects;
  // How long a finished lap's time stays on a lap timer, tenths of a second.
  uint8_t lapTimerHold = 30;
  // The leaderboards' font (0 Standard, 1 Comic) and how long their up
  // arrows show after a change, tenths of a second.
  uint8_t leaderFont = 0;
  uint8_t leaderArrowTenths = 20;
};

void SetRenderSettings(const RenderSettings& settings);
RenderSettings GetRenderSettings();
// Whether width, height, frame rate and sample rate can be rendered.
bool RenderSettingsUsable(const RenderSettings& settings);

// Result codes of RenderLoop.
enum RenderResult : int {
  kRenderOk = 0,
  kRenderSetupFailed = 2,
  kRenderMediaFailed = 3,
  kRenderScriptOpenFailed = 4,
  kRenderCreateFailed = 6,
  kRenderSegmentFailed = 7,
  kRenderAudioWriteFailed = 8,
  kRenderFrameWriteFailed = 11,
  kRenderCancelled = 99,
};

// outputPath null or empty: preview. Times are seconds of output time.
int RenderLoop(const char* outputPath, int outputFormat, float startTime, float endTime,
               uint32_t videoKbps, uint32_t audioKbps, bool conserveCpu);

// The stop flag: 0 run, 2 stop. Only the exports clear it (before they start
// a command), so a stop asked for just before a render starts is not lost.
void RequestRenderStop();
void ClearRenderStop();
int RenderStopFlag();

// The current render time in seconds, in hundredths.
float RenderPreviewTime();

// Percent; applied to the audio output when one runs.
void SetRenderPreviewVolume(int volume);
int RenderPreviewVolume();

// Processors the loop splits compositing over; 0 (the default) asks the
// machine. For tests.
void SetRenderProcessorCount(int count);

// Frames shown and dropped by the last preview (a file render drops none).
struct RenderFrameCounts {
  int shown = 0;
  int dropped = 0;
  int unchanged = 0;  // of those shown: written as their source file holds them
};
RenderFrameCounts LastRenderFrameCounts();

// The last RenderLoop result and how many renders have finished.
void LastRenderResult(int* result, int* sequence);

}  // namespace vl
