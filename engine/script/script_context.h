// The script layer's slice of the engine context.
#pragma once

#include "engine/media/media_context.h"

namespace vl {

struct ScriptContext : MediaContext {
};

inline ScriptContext& ScriptCtx() { return static_cast<ScriptContext&>(PlatformCtx()); }

}  // namespace vl
