// The state behind overlay_sources.h: the datalogger's frame drawer, which
// lives above the media layer and is handed down at engine start.
#pragma once

#include <atomic>

#include "engine/datalogger/logger_source.h"

namespace vl {

using LoggerFrameDrawer = int (*)(LoggerSlot* slot, float seconds);

struct OverlaySourcesState {
  std::atomic<LoggerFrameDrawer> loggerFrame{nullptr};
};

}  // namespace vl
