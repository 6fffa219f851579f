// The render layer's slice of the engine context (compose, text, audio).
// Its state still lives in its own files; the slice keeps the chain of
// layers whole.
#pragma once

#include "engine/script/script_context.h"

namespace vl {

struct RenderContext : ScriptContext {
};

inline RenderContext& RenderCtx() { return static_cast<RenderContext&>(PlatformCtx()); }

}  // namespace vl
