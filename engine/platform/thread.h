// A thread that is stopped by asking, never killed. The owner asks it to
// stop, wakes it, waits a bounded time and, if it is late, reports that and
// keeps waiting: a thread never runs on inside memory that was freed.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "engine/platform/event.h"

namespace vl {

class StoppableThread {
 public:
  // What the thread body sees of its own thread.
  class Context {
   public:
    bool stopRequested() const { return owner_.stop_.load(std::memory_order_acquire); }
    // Sleeps until woken (wake() or a stop request) or timeoutMs passes.
    // Returns true when woken.
    bool waitForWake(int timeoutMs) { return owner_.wake_.wait(timeoutMs); }

   private:
    friend class StoppableThread;
    explicit Context(StoppableThread& owner) : owner_(owner) {}
    StoppableThread& owner_;
  };

  using Body = std::function<void(Context&)>;

  StoppableThread() = default;
  StoppableThread(const StoppableThread&) = delete;
  StoppableThread& operator=(const StoppableThread&) = delete;
  // Stops and joins without a time-out if still running.
  ~StoppableThread();

  // Starts the body on a new thread. False when a thread is already running
  // or the system refuses a new one.
  bool start(Body body);

  // Wakes a body waiting in waitForWake.
  void wake() { wake_.set(); }

  void requestStop();

  // Asks the thread to stop and waits for it. If it has not ended within
  // timeoutMs, onLate runs once (to log the time-out) and the wait goes on
  // until the thread has ended. Returns true when it ended in time.
  bool stopAndJoin(int timeoutMs, const std::function<void()>& onLate = {});

  bool running() const { return thread_.joinable(); }

 private:
  std::thread thread_;
  std::atomic<bool> stop_{false};
  Event wake_{Event::Reset::Auto};
  Event finished_{Event::Reset::Manual};
};

}  // namespace vl
