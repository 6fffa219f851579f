// The formats layer's slice of the engine context (datalogger and
// leaderboard files). They keep no state of their own yet; the slice keeps
// the chain of layers whole.
#pragma once

#include "engine/core/core_context.h"

namespace vl {

struct FormatsContext : CoreContext {
};

inline FormatsContext& FormatsCtx() { return static_cast<FormatsContext&>(PlatformCtx()); }

}  // namespace vl
