// A thread that runs tasks one after another, in the order they were handed
// over. The writer encodes and muxes on it, so that a caller can compose its
// next picture while the last one is being encoded.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace vl::mediaio {

class SerialWorker {
 public:
  // At most `capacity` tasks wait: handing over one more blocks until the
  // thread has taken one, so that a fast producer cannot pile up frames.
  explicit SerialWorker(size_t capacity);
  // Runs every task still waiting, then ends the thread.
  ~SerialWorker();
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  // Queues a task. When the system gives no thread, tasks run at once on the
  // caller's thread instead: slower, never lost.
  void post(std::function<void()> task);
  // Returns once every task posted so far has run.
  void drain();

 private:
  void run();

  const size_t capacity_;
  std::mutex mutex_;
  std::condition_variable changed_;  // a task queued, taken or finished; or the end asked
  std::deque<std::function<void()>> tasks_;
  bool busy_ = false;  // the thread is running a task it has taken
  bool ending_ = false;
  std::thread thread_;
};

}  // namespace vl::mediaio
