// The state behind overlay_sources.h: the datalogger's and leaderboard's
// frame drawers, which live above the media layer and are handed down at
// engine start.
#pragma once

#include <atomic>

#include "engine/datalogger/logger_source.h"
#include "engine/leaderboard/leader_source.h"

namespace vl {

using LoggerFrameDrawer = int (*)(LoggerSlot* slot, float seconds);
using LeaderFrameDrawer = int (*)(LeaderSlot* slot, float seconds);

struct OverlaySourcesState {
  std::atomic<LoggerFrameDrawer> loggerFrame{nullptr};
  std::atomic<LeaderFrameDrawer> leaderFrame{nullptr};
};

}  // namespace vl
