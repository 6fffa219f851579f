// A wake signal that another thread raises after a delay, for the tests of
// waits that the wake must end early.
#pragma once

#include <chrono>
#include <thread>

#include "engine/platform/net_wait.h"

namespace vltest {

class DelayedWake {
 public:
  explicit DelayedWake(int delayMs) : opened_(signal_.open()) {
    if (!opened_) return;
    raiser_ = std::thread([this, delayMs] {
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      signal_.raise();
    });
  }
  ~DelayedWake() {
    if (raiser_.joinable()) raiser_.join();
  }
  DelayedWake(const DelayedWake&) = delete;
  DelayedWake& operator=(const DelayedWake&) = delete;

  bool opened() const { return opened_; }
  int fd() const { return signal_.fd(); }
  // Waits until the signal has been raised.
  void join() {
    if (raiser_.joinable()) raiser_.join();
  }

 private:
  vl::WakeSignal signal_;
  bool opened_;
  std::thread raiser_;
};

}  // namespace vltest
