// The state behind engine_info.h: the process facts and whether the engine
// is started.
#pragma once

#include <atomic>

#include "engine/core/engine_info.h"

namespace vl {

struct EngineInfoState {
  // Written by the engine's load and its first start (under the session's
  // lifecycle lock), read by every thread after.
  EngineInfo info;
  // Set by InitVL when every stage started, cleared by EndVL; read by any
  // thread.
  std::atomic<bool> initialised{false};
};

}  // namespace vl
