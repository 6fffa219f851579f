#include "engine/playback/render_core.h"

#include <algorithm>
#include <new>

#include "engine/core/runlog.h"
#include "engine/media/bitmap_file.h"
#include "engine/playback/playback_context.h"
#include "engine/playback/render_loop.h"
#include "engine/render/audio/audio_chunks.h"
#include "engine/render/audio/audio_copy.h"
#include "engine/render/audio/audio_output.h"

namespace vl {
RenderCore& CurrentRenderCore() { return PlaybackCtx().renderCore; }

int SetupRenderCore(int audioFormat, uint32_t sampleRate, bool toFile) {
  const RenderSettings rs = GetRenderSettings();
  FreeRenderBuffers();
  const size_t frameBytes = size_t(std::max(rs.width, 0)) * size_t(std::max(rs.height, 0)) * 4;
  if (!CurrentRenderCore().frame.allocate(frameBytes)) {
    LogMessage(VL_LOG_ERROR, "Unable to allocate %zu bytes for video render buffer!", frameBytes);
    return -1;
  }
  CurrentRenderCore().frameHeader = PackedFrameHeader(uint32_t(rs.width), uint32_t(rs.height), 32);

  CurrentRenderCore().audioFormat = OutputAudioFormat(audioFormat, sampleRate);
  CurrentRenderCore().chunkSeconds = 1.0 / AudioChunkRate(toFile, rs.fps);
  const size_t audioBytes = AudioRenderBufferBytes(CurrentRenderCore().audioFormat, CurrentRenderCore().chunkSeconds);
  try {
    CurrentRenderCore().audio.assign(audioBytes, 0);
  } catch (const std::bad_alloc&) {
    LogMessage(VL_LOG_ERROR, "Unable to allocate %zu bytes for audio render buffer!", audioBytes);
    CurrentRenderCore().frame.release();
    return -2;
  }
  FillAudioSilence(CurrentRenderCore().audio.data(), CurrentRenderCore().audio.size(), CurrentRenderCore().audioFormat);
  // A file render does not take the sound device: nobody listens to it.
  if (audioFormat != 0 && !toFile && sampleRate > 0) {
    CurrentRenderCore().audioOutput = AudioOutStart(CurrentRenderCore().audioFormat, audioBytes) == 0;
    if (CurrentRenderCore().audioOutput) AudioOutSetVolume(RenderPreviewVolume());
  }
  return 0;
}

void FreeRenderBuffers() {
  if (CurrentRenderCore().audioOutput) AudioOutEnd();
  CurrentRenderCore().audioOutput = false;
  CurrentRenderCore().frame.release();
  std::vector<uint8_t>().swap(CurrentRenderCore().audio);
}

}  // namespace vl
