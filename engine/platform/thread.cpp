#include "engine/platform/thread.h"

#include <system_error>

namespace vl {

StoppableThread::~StoppableThread() { stopAndJoin(-1); }

bool StoppableThread::start(Body body) {
  if (thread_.joinable()) return false;
  stop_.store(false, std::memory_order_release);
  wake_.reset();
  finished_.reset();
  try {
    thread_ = std::thread([this, body = std::move(body)] {
      Context context(*this);
      body(context);
      finished_.set();
    });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void StoppableThread::requestStop() {
  stop_.store(true, std::memory_order_release);
  wake_.set();
}

bool StoppableThread::stopAndJoin(int timeoutMs, const std::function<void()>& onLate) {
  if (!thread_.joinable()) return true;
  requestStop();
  bool inTime = finished_.wait(timeoutMs);
  if (!inTime && onLate) onLate();
  thread_.join();
  return inTime;
}

}  // namespace vl
