// The render-wide buffers: the output frame every source is composed into,
// and the sound chunk the sources are mixed into, with the preview's sound
// device when one plays. Render thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "backends/contract/vl_backend.h"
#include "engine/platform/zeroed_buffer.h"

namespace vl {

struct RenderCore {
  ZeroedBuffer frame;  // bottom-up, 4 bytes a pixel
  VlBitmapInfoHeader frameHeader{};
  VlWaveFormat audioFormat{};
  double chunkSeconds = 0;
  std::vector<uint8_t> audio;
  bool audioOutput = false;  // the sound device took the preview's sound
};

RenderCore& CurrentRenderCore();

// Makes the buffers for the current render settings. 0; -1 the render
// buffer, -2 the audio buffer could not be allocated (nothing stays
// allocated).
int SetupRenderCore(int audioFormat, uint32_t sampleRate, bool toFile);
void FreeRenderBuffers();

}  // namespace vl
