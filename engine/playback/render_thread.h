// The render thread: runs one render command at a time (preview or video
// file) in the background, and the power-inhibit pairing of previews.
#pragma once

#include <string>

#include "engine/playback/render_loop.h"

namespace vl {

enum RenderCommand : int { kCommandNone = 0, kCommandPreview = 1, kCommandCreateVideo = 2, kCommandQuit = 99 };

// What a command renders besides the render settings.
struct RenderJob {
  float previewStart = 0;
  float previewEnd = 0;
  float rangeStart = 0;  // file renders: output time rendered, end excluded
  float rangeEnd = 356400;
  bool conserveCpu = false;
  std::string outputPath;
  int outputFormat = 0;
  uint32_t videoKbps = 0;
  uint32_t audioKbps = 0;
};

// Waits, at most timeoutMs, for the thread to be idle. True when idle.
bool RenderThreadWaitIdle(int timeoutMs);
bool RenderThreadPlaying();
// Starts a command; the thread must be idle. Clears the stop flag first, so
// a stop asked for afterwards is never lost.
void RenderThreadStart(int command, const RenderSettings& settings, const RenderJob& job);

// The front end's power-inhibit handler: 1 when a preview starts, 0 when it
// ends, always in pairs.
void PowerInhibitBegin();
void PowerInhibitEnd();

// The render thread: started with the engine, stopped before the media
// layer. 0 or a negative code.
int StartRenderThread();
void EndRenderThread();

}  // namespace vl
