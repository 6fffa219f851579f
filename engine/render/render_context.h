// The render layer's slice of the engine context: its folders' slices
// (compose, text, audio) in the order they may use each other.
#pragma once

#include "engine/render/audio/audio_context.h"

namespace vl {

struct RenderContext : AudioContext {};

inline RenderContext& RenderCtx() { return static_cast<RenderContext&>(PlatformCtx()); }

}  // namespace vl
