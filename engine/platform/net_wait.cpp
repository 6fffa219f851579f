#include "engine/platform/net_wait.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "engine/platform/clock.h"

namespace vl {
namespace {

// Milliseconds for poll until the deadline, rounded up so that a wait never
// ends just short of it; 0 when it has passed.
int PollTimeoutMs(int64_t deadlineNs) {
  const int64_t left = deadlineNs - CurrentClock().nowNs();
  if (left <= 0) return 0;
  const int64_t ms = (left + 999'999) / 1'000'000;
  return ms > INT_MAX ? INT_MAX : int(ms);
}

}  // namespace

bool WakeSignal::open() {
  close();
  int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) return false;
  fd_.store(fd, std::memory_order_release);
  return true;
}

void WakeSignal::close() {
  int fd = fd_.exchange(-1, std::memory_order_acq_rel);
  if (fd >= 0) ::close(fd);
}

void WakeSignal::raise() {
  int fd = fd_.load(std::memory_order_acquire);
  if (fd < 0) return;
  const uint64_t one = 1;
  // Only a counter at its maximum refuses a write, and it is readable then.
  while (write(fd, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

WaitResult WaitForDescriptor(int fd, short events, int64_t deadlineNs, int wakeFd) {
  for (;;) {
    pollfd fds[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
    const int count = wakeFd >= 0 ? 2 : 1;
    const int timeoutMs = PollTimeoutMs(deadlineNs);
    int n = poll(fds, nfds_t(count), timeoutMs);
    if (n < 0) {
      if (errno == EINTR) continue;
      return WaitResult::kFailed;
    }
    if (count == 2 && fds[1].revents != 0) return WaitResult::kWoken;
    if (fds[0].revents != 0) return WaitResult::kReady;
    if (timeoutMs == 0) return WaitResult::kTimedOut;
    // poll's own rounding can end a little early: look at the clock again.
  }
}

int64_t DeadlineAfterMs(int timeoutMs) {
  return CurrentClock().nowNs() + int64_t(timeoutMs) * 1'000'000;
}

}  // namespace vl
