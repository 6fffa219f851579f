// The state behind runlog.h: the open run log of this context.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdint>

#include "engine/platform/event.h"

namespace vl {

struct RunLogState {
  RunLogState() = default;
  RunLogState(const RunLogState&) = delete;
  RunLogState& operator=(const RunLogState&) = delete;
  // A context that goes away takes its log file with it.
  ~RunLogState() {
    if (fd >= 0) close(fd);
  }

  // Serialises the writers of the file (any thread): an auto-reset event,
  // created signalled; a writer that waits too long writes anyway.
  Event lock{Event::Reset::Auto, /*initiallySet=*/true};
  // Any thread reads them; RunLogOpen and RunLogClose change them.
  std::atomic<int> fd{-1};
  std::atomic<uint32_t> instanceId{0};
};

}  // namespace vl
