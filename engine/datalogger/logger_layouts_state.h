// The state behind logger_layouts.h: the engine's layout table.
#pragma once

#include <array>
#include <mutex>

#include "engine/datalogger/logger_layouts.h"

namespace vl {

struct LoggerLayoutsState {
  // Guards the table: a prepare on the render thread rewrites the custom
  // entry while the front end's previews and queries read it.
  std::mutex lock;
  std::array<LoggerLayout, kLoggerLayoutEntries> table{};
  bool filled = false;  // FillLoggerLayoutTable ran (or a reader filled it first)
};

}  // namespace vl
