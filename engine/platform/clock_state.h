// The state behind clock.h: the clock installed in place of the system's.
#pragma once

#include <atomic>

namespace vl {

class Clock;

struct ClockState {
  // Null: the system clock. Installed by tests before they start threads;
  // read by any thread.
  std::atomic<const Clock*> replacement{nullptr};
};

}  // namespace vl
