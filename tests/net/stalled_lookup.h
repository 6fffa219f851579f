// A name lookup that stalls until the test lets it go, as a resolver does
// whose server never answers. The engine takes lookups as plain function
// pointers, so the gate is one object for the process; a StalledLookup
// closes it for its lifetime and, when it goes, opens it and waits for the
// stalled lookups to end, so that none outlives its test.
#pragma once

#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/net_address.h"

namespace vltest {

class StalledLookup {
 public:
  StalledLookup() {
    Gate& gate = TheGate();
    std::lock_guard lock(gate.mutex);
    gate.open = false;
    gate.started = 0;
    gate.finished = 0;
  }
  ~StalledLookup() {
    release();
    waitFinished(started(), 5000);
  }
  StalledLookup(const StalledLookup&) = delete;
  StalledLookup& operator=(const StalledLookup&) = delete;

  // A NameLookupFn: waits for the gate, then finds nothing.
  static int Lookup(const std::string&, int, std::vector<vl::NetAddress>*) {
    Gate& gate = TheGate();
    std::unique_lock lock(gate.mutex);
    ++gate.started;
    gate.changed.notify_all();
    gate.changed.wait(lock, [&] { return gate.open; });
    ++gate.finished;
    gate.changed.notify_all();
    return EAI_AGAIN;
  }

  void release() {
    Gate& gate = TheGate();
    std::lock_guard lock(gate.mutex);
    gate.open = true;
    gate.changed.notify_all();
  }
  int started() const {
    Gate& gate = TheGate();
    std::lock_guard lock(gate.mutex);
    return gate.started;
  }
  bool waitStarted(int count, int timeoutMs) const {
    return waitFor(&Gate::started, count, timeoutMs);
  }
  bool waitFinished(int count, int timeoutMs) const {
    return waitFor(&Gate::finished, count, timeoutMs);
  }

 private:
  struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;
    int started = 0;
    int finished = 0;
  };
  // Never destroyed: a lookup thread may still hold it while the process
  // exits after a failed test.
  static Gate& TheGate() {
    static Gate* gate = new Gate;
    return *gate;
  }
  bool waitFor(int Gate::*counter, int count, int timeoutMs) const {
    Gate& gate = TheGate();
    std::unique_lock lock(gate.mutex);
    return gate.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return gate.*counter >= count; });
  }
};

}  // namespace vltest
