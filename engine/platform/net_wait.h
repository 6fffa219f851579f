// Bounded waits for the engine's network work. Every wait has a deadline on
// the engine clock and a wake descriptor: the owner of a network thread
// raises its WakeSignal to end every wait of that thread at once, so that
// the thread can be joined promptly and is never killed.
#pragma once

#include <atomic>
#include <cstdint>

namespace vl {

// An eventfd (close-on-exec) that, once raised, stays readable: a wait that
// begins after the raise ends at once too.
class WakeSignal {
 public:
  WakeSignal() = default;
  ~WakeSignal() { close(); }
  WakeSignal(const WakeSignal&) = delete;
  WakeSignal& operator=(const WakeSignal&) = delete;

  // Makes a fresh, lowered descriptor (closing any old one). False, with
  // errno set, when the system gives none.
  bool open();
  void close();
  // Any thread.
  void raise();
  // The descriptor to hand to the waits; -1 when not open.
  int fd() const { return fd_.load(std::memory_order_acquire); }

 private:
  std::atomic<int> fd_{-1};
};

enum class WaitResult {
  kReady,     // fd has one of the events asked for (or an error or hang-up)
  kTimedOut,  // the deadline passed first
  kWoken,     // the wake descriptor was raised
  kFailed,    // poll itself failed (errno)
};

// Waits until fd has one of events (POLLIN, POLLOUT), wakeFd (-1: none) is
// readable, or the engine clock reaches deadlineNs. A raised wake wins over
// a ready fd, so that a stopping thread stops.
WaitResult WaitForDescriptor(int fd, short events, int64_t deadlineNs, int wakeFd);

// The engine clock's time timeoutMs from now, for the waits above.
int64_t DeadlineAfterMs(int timeoutMs);

}  // namespace vl
