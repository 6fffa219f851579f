// The exports that start, stop and follow renders and previews.
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/api/velmora.h"
#include "engine/core/engine_info.h"
#include "engine/core/model_tables.h"
#include "engine/core/runlog.h"
#include "engine/core/time_strings.h"
#include "engine/media/video_file.h"
#include "engine/platform/numbers.h"
#include "engine/playback/preview_area.h"
#include "engine/playback/render_loop.h"
#include "engine/playback/render_thread.h"
#include "engine/render/audio/audio_chunks.h"
#include "engine/render/audio/audio_output.h"
#include "engine/script/script_builder.h"

namespace vl {
namespace {

constexpr int kIdleWaitMs = 5000;
constexpr size_t kMaxPathLength = 1024;
// Past the latest time a project can hold: a file render runs to its end.
constexpr float kWholeProjectEnd = 356400.0f;

RenderSettings SettingsFrom(int width, int height, int quality, float fps, int audioFormat,
                            int sampleRate, float overscan) {
  RenderSettings s;
  s.width = width;
  s.height = height;
  s.quality = quality;
  s.fps = fps;
  s.audioFormat = audioFormat;
  s.sampleRate = sampleRate > 0 ? uint32_t(sampleRate) : 0;
  s.overscan = overscan;
  const ProjectSettings& project = Model().settings;
  s.captionFont = project.captionFont;
  s.captionSize = project.captionSize;
  s.captionMargin = project.captionMargin;
  s.captionColor = project.captionColor;
  s.effects = EffectDurations{project.fadeLength, project.zoomLength, project.spinLength,
                              project.flashLength};
  s.lapTimerHold = project.lapTimerHold;
  s.leaderFont = project.leaderFont;
  s.leaderArrowTenths = project.leaderArrowFlash;
  return s;
}

bool CheckSettings(const RenderSettings& s, int sampleRate) {
  if (RenderSettingsUsable(s) && sampleRate >= 0) return true;
  LogMessage(VL_LOG_ERROR,
             "Unusable render settings: %dx%d pixels, %.2f frames per second, sample rate %d",
             s.width, s.height, double(s.fps), sampleRate);
  return false;
}

// Rendering over an input would destroy it while it is being read.
bool IsProjectSource(const char* path) {
  struct stat out {};
  if (stat(path, &out) != 0) return false;
  const ModelTables& m = Model();
  for (int i = 0; i < m.sourceCount; ++i) {
    struct stat in {};
    if (m.sourceInfo[i].fileName[0] && stat(m.sourceInfo[i].fileName, &in) == 0 &&
        in.st_dev == out.st_dev && in.st_ino == out.st_ino)
      return true;
  }
  return false;
}

}  // namespace
}  // namespace vl

using namespace vl;

extern "C" {

VL_API int SetPreviewArea(const VlFrameSink* sink, int width, int height) {
  if (!EngineInitialised()) return -99;
  // The render buffer's scaling job points into the old area: stop first.
  if (RenderThreadPlaying()) StopPlayback();
  return PreviewStart(sink, width, height) == 0 ? 0 : -1;
}

VL_API int RedrawPreview(void) {
  if (!EngineInitialised()) return -99;
  return DrawPreview();
}

VL_API int PlayPreview(const char* startTime, const char* endTime, int width, int height,
                       int quality, float fps, int audioFormat, int sampleRate, int conserveCpu) {
  if (!EngineInitialised()) return -99;
  RenderThreadWaitIdle(kIdleWaitMs);
  if (RenderThreadPlaying()) return -1;
  RenderSettings settings = SettingsFrom(width, height, quality, fps, audioFormat, sampleRate, 0);
  if (!CheckSettings(settings, sampleRate)) return -4;
  if (BuildScript() != 0) return -2;
  RenderJob job;
  job.previewStart = ReadTimeString(startTime ? startTime : "");
  const bool singleFrame = !endTime || !*endTime;
  job.previewEnd = singleFrame ? 0 : ReadTimeString(endTime);
  job.conserveCpu = conserveCpu != 0;
  // Before the start: a preview that ends at once ends the inhibit on the
  // render thread, which must find it begun.
  if (!singleFrame) PowerInhibitBegin();
  RenderThreadStart(kCommandPreview, settings, job);
  if (singleFrame) return StopPlayback();  // returns once that frame is done
  return 0;
}

VL_API int CreateVideo(const char* path, int format, int videoKbps, int audioKbps, int width,
                       int height, int quality, float fps, int audioFormat, int sampleRate,
                       float overscan) {
  return CreateVideoRange(path, "", "", format, videoKbps, audioKbps, width, height, quality, fps,
                          audioFormat, sampleRate, overscan);
}

VL_API int CreateVideoRange(const char* path, const char* startTime, const char* endTime,
                            int format, int videoKbps, int audioKbps, int width, int height,
                            int quality, float fps, int audioFormat, int sampleRate,
                            float overscan) {
  if (!EngineInitialised()) return -100;
  RenderThreadWaitIdle(kIdleWaitMs);
  if (RenderThreadPlaying()) return -1;
  const float start = startTime && *startTime ? ReadTimeString(startTime) : 0.0f;
  const float end = endTime && *endTime ? ReadTimeString(endTime) : kWholeProjectEnd;
  if (!(end > start)) {
    LogMessage(VL_LOG_ERROR, "The render range ends (%.2f s) before it starts (%.2f s)",
               double(end), double(start));
    return -6;
  }
  if (BuildScript() != 0) return -2;
  if (!path || !*path || std::strlen(path) >= kMaxPathLength) return -3;
  RenderSettings settings =
      SettingsFrom(width, height, quality, fps, audioFormat, sampleRate, overscan);
  if (!CheckSettings(settings, sampleRate)) return -4;
  // What the encoder cannot take is refused now, not after the render started.
  std::string why;
  const VlWaveFormat audio = OutputAudioFormat(audioFormat, settings.sampleRate);
  if (VideoFileCheckOutput(format, width, height, fps, audioFormat != 0 ? 1.0f : 0.0f, audio,
                           &why) != 0) {
    LogMessage(VL_LOG_ERROR,
               "The output cannot be written at %dx%d pixels and %.3f frames per second:\n%s",
               width, height, double(fps), why.c_str());
    return -4;
  }
  if (IsProjectSource(path)) {
    LogMessage(VL_LOG_ERROR,
               "The output file is one of the project's source files:\n'%s'\n"
               "Choose another name; rendering over it would destroy it.",
               path);
    return -5;
  }
  RenderJob job;
  job.rangeStart = start;
  job.rangeEnd = end;
  job.outputPath = path;
  job.outputFormat = format;
  job.videoKbps = videoKbps > 0 ? uint32_t(videoKbps) : 0;
  job.audioKbps = audioKbps > 0 ? uint32_t(audioKbps) : 0;
  RenderThreadStart(kCommandCreateVideo, settings, job);
  return 0;
}

VL_API int StopPlayback(void) {
  RequestRenderStop();
  RenderThreadWaitIdle(kIdleWaitMs);
  PowerInhibitEnd();
  return 0;
}

VL_API int IsPreviewPlaying(void) { return RenderThreadPlaying() ? 1 : 0; }

VL_API int GetPreviewTime(void) { return RoundHalfEven(double(RenderPreviewTime()) * 100.0); }

VL_API int SetPreviewVolume(int volume) {
  SetRenderPreviewVolume(volume);
  AudioOutSetVolume(volume);
  return 0;
}

VL_API int GetLastRenderResult(int* result, int* sequence) {
  LastRenderResult(result, sequence);
  return 0;
}

VL_API int GetPreviewFrameCounts(int* shown, int* dropped) {
  const RenderFrameCounts counts = LastRenderFrameCounts();
  if (shown) *shown = counts.shown;
  if (dropped) *dropped = counts.dropped;
  return 0;
}

}  // extern "C"
