// The copy-video worker pool: up to eight threads that each draw a slice of
// the current job. Start, end and dispatch hold mutex; a worker reads the
// job only between its start event and its done event.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "engine/platform/event.h"
#include "engine/platform/thread.h"
#include "engine/render/compose/compositor.h"
#include "engine/render/compose/copy_job.h"

namespace vl {

inline constexpr int kMaxWorkers = kMaxSlices;

struct Worker {
  StoppableThread thread;  // its wake signal is the start event
  Event done{Event::Reset::Manual, true};
  std::atomic<int> doneFlag{1};
};

struct Pool {
  std::mutex mutex;  // start, end and dispatch never overlap
  std::atomic<bool> enabled{false};
  int workerCount = 0;
  std::array<std::unique_ptr<Worker>, kMaxWorkers> workers;
  std::atomic<CopyVideoJob*> currentJob{nullptr};
  int activeCount = 0;
  std::atomic<int> timeoutMs{5000};
  std::mutex hookMutex;
  std::function<void(int)> sliceHook;
};

}  // namespace vl
