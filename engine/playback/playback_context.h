// The playback layer's slice of the engine context. Its state still lives
// in its own files; the slice keeps the chain of layers whole.
#pragma once

#include "engine/render/compose/render_context.h"

namespace vl {

struct PlaybackContext : RenderContext {
};

inline PlaybackContext& PlaybackCtx() { return static_cast<PlaybackContext&>(PlatformCtx()); }

}  // namespace vl
