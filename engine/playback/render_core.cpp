#include "engine/playback/render_core.h"

#include <algorithm>
#include <new>

#include "engine/core/runlog.h"
#include "engine/media/bitmap_file.h"
#include "engine/playback/render_loop.h"
#include "engine/render/audio/audio_chunks.h"
#include "engine/render/audio/audio_copy.h"
#include "engine/render/audio/audio_output.h"

namespace vl {
namespace {

RenderCore g_core;

}  // namespace

RenderCore& CurrentRenderCore() { return g_core; }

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

}  // namespace vl
