#include "engine/platform/event.h"

#include <chrono>

namespace vl {

Event::Event(Reset mode, bool initiallySet) : mode_(mode), set_(initiallySet) {}

void Event::set() {
  {
    std::lock_guard lock(mutex_);
    set_ = true;
  }
  if (mode_ == Reset::Manual)
    changed_.notify_all();
  else
    changed_.notify_one();
}

void Event::reset() {
  std::lock_guard lock(mutex_);
  set_ = false;
}

bool Event::wait(int timeoutMs) {
  std::unique_lock lock(mutex_);
  auto isSet = [this] { return set_; };
  if (timeoutMs < 0) {
    changed_.wait(lock, isSet);
  } else if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), isSet)) {
    return false;
  }
  if (mode_ == Reset::Auto) set_ = false;
  return true;
}

bool Event::isSet() const {
  std::lock_guard lock(mutex_);
  return set_;
}

}  // namespace vl
