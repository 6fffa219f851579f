#include "engine/platform/clock.h"

#include <time.h>

#include "engine/platform/engine_context_base.h"

namespace vl {
namespace {

int64_t ReadClockNs(clockid_t id) {
  timespec ts{};
  clock_gettime(id, &ts);
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

const SystemClock kSystemClock;

}  // namespace

int64_t SystemClock::nowNs() const { return ReadClockNs(CLOCK_MONOTONIC); }

const Clock& CurrentClock() {
  const Clock* replacement = PlatformCtx().clock.replacement.load(std::memory_order_acquire);
  return replacement ? *replacement : kSystemClock;
}

void SetCurrentClock(const Clock* clock) {
  PlatformCtx().clock.replacement.store(clock, std::memory_order_release);
}

uint32_t TickCountMs() { return uint32_t(ReadClockNs(CLOCK_BOOTTIME) / 1'000'000); }

}  // namespace vl
