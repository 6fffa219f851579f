// Signalled events with bounded waits: the hand-over primitive between the
// engine's threads.
#pragma once

#include <condition_variable>
#include <mutex>

namespace vl {

class Event {
 public:
  enum class Reset { Auto, Manual };

  explicit Event(Reset mode, bool initiallySet = false);
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void set();
  void reset();

  // Waits until the event is set, at most timeoutMs (negative: no limit).
  // Returns true when it was set. An auto-reset event is cleared by the
  // waiter that sees it, so one set() releases exactly one waiter.
  bool wait(int timeoutMs);

  bool isSet() const;

 private:
  const Reset mode_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool set_;
};

}  // namespace vl
