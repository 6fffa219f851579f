// The engine's non-video sources that behave like media files: datalogger
// overlays and the leaderboard. The media layer holds their state in each
// handle and calls these routines; their modules provide them.
#pragma once

#include <cstdint>

#include "backends/contract/vl_backend.h"
#include "engine/datalogger/logger_source.h"
#include "engine/leaderboard/leader_source.h"

namespace vl {

// Who draws a datalogger's overlay at a time into the slot's frame (0, or
// kMediaNothingThere): the overlay drawing, above this layer, installs it
// at engine start. Without one a datalogger has no frames.
void SetLoggerFrameDrawer(int (*draw)(LoggerSlot* slot, float seconds));
// The same for the leaderboard's standings.
void SetLeaderFrameDrawer(int (*draw)(LeaderSlot* slot, float seconds));

}  // namespace vl
