// The core layer's slice of the engine context: the model, the run log and
// the process facts, with the hooks that upper layers install into core.
#pragma once

#include "engine/platform/engine_context_base.h"

namespace vl {

struct CoreContext : PlatformContext {
};

// The current context as the core layer sees it.
inline CoreContext& CoreCtx() { return static_cast<CoreContext&>(PlatformCtx()); }

}  // namespace vl
