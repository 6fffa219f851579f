// The audio slice of the engine context: which sound device the preview's
// sound goes to, and the audio output that plays it.
#pragma once

#include "engine/render/audio/audio_output.h"
#include "engine/render/audio/audio_state.h"
#include "engine/render/text/text_context.h"

namespace vl {

struct AudioContext : TextContext {
  AudioDeviceChoice audioDevice;
  AudioOutput audioOutput;
};

inline AudioContext& AudioCtx() { return static_cast<AudioContext&>(PlatformCtx()); }

}  // namespace vl
