// The formats layer's slice of the engine context (datalogger and
// leaderboard files): the datalogger's layout table.
#pragma once

#include "engine/core/core_context.h"
#include "engine/datalogger/logger_layouts_state.h"

namespace vl {

struct FormatsContext : CoreContext {
  LoggerLayoutsState loggerLayouts;
};

inline FormatsContext& FormatsCtx() { return static_cast<FormatsContext&>(PlatformCtx()); }

}  // namespace vl
