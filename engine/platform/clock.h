// Monotonic time for pacing and time-outs. The engine context's clock can
// be replaced so that tests drive time by hand.
#pragma once

#include <atomic>
#include <cstdint>

namespace vl {

class Clock {
 public:
  virtual ~Clock() = default;
  // Nanoseconds on a monotonic scale with an arbitrary origin.
  virtual int64_t nowNs() const = 0;
  int64_t nowMs() const { return nowNs() / 1'000'000; }
};

// CLOCK_MONOTONIC.
class SystemClock final : public Clock {
 public:
  int64_t nowNs() const override;
};

// A clock that moves only when told to.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(int64_t startNs = 0) : now_(startNs) {}
  int64_t nowNs() const override { return now_.load(); }
  void advanceNs(int64_t ns) { now_ += ns; }
  void advanceMs(int64_t ms) { now_ += ms * 1'000'000; }

 private:
  std::atomic<int64_t> now_;
};

// The clock the engine uses. Never null.
const Clock& CurrentClock();

// Replaces the engine's clock (nullptr restores the system clock). The
// clock must outlive its use; tests install one before starting threads.
void SetCurrentClock(const Clock* clock);

// Milliseconds since boot, as a 32-bit tick count that wraps.
uint32_t TickCountMs();

}  // namespace vl
