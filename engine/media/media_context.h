// The media layer's slice of the engine context.
#pragma once

#include "engine/datalogger/formats_context.h"

namespace vl {

struct MediaContext : FormatsContext {
};

inline MediaContext& MediaCtx() { return static_cast<MediaContext&>(PlatformCtx()); }

}  // namespace vl
