#include "engine/render/compose/copy_workers.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "engine/core/runlog.h"
#include "engine/platform/log_module.h"
#include "engine/platform/cpu.h"
#include "engine/platform/event.h"
#include "engine/platform/numbers.h"
#include "engine/platform/thread.h"
#include "engine/render/compose/compositor.h"
#include "engine/render/compose/geometry.h"
#include "engine/render/compose/compose_context.h"

namespace vl {
namespace {

constexpr int kMinSliceRows = 120;
constexpr int kEndTimeoutMs = 1000;



Pool& ThePool() { return ComposeCtx().copyWorkers; }

void RunSliceHook(Pool& pool, int slice) {
  std::function<void(int)> hook;
  {
    std::lock_guard<std::mutex> lock(pool.hookMutex);
    hook = pool.sliceHook;
  }
  if (hook) hook(slice);
}

void WorkerBody(Pool& pool, Worker& self, int index, StoppableThread::Context& ctx) {
  SetLogModule("copy worker");
  LogMessage(VL_LOG_TRACE, "CopyVideoThread %d started", index);
  while (!ctx.stopRequested() && pool.enabled.load(std::memory_order_acquire)) {
    ctx.waitForWake(-1);
    if (ctx.stopRequested() || !pool.enabled.load(std::memory_order_acquire)) break;
    RunSliceHook(pool, index);
    CopyVideoFrame(pool.currentJob.load(std::memory_order_acquire), 0, 0, index);
    self.doneFlag.store(1, std::memory_order_release);
    self.done.set();
  }
  LogMessage(VL_LOG_TRACE, "CopyVideoThread %d ended", index);
  pool.enabled.store(false, std::memory_order_release);
  self.doneFlag.store(1, std::memory_order_release);
  self.done.set();
}

void EndPoolLocked(Pool& pool) {
  pool.enabled.store(false, std::memory_order_release);
  pool.activeCount = 0;
  for (int i = 0; i < kMaxWorkers; ++i) {
    if (!pool.workers[i]) continue;
    pool.workers[i]->thread.requestStop();
    pool.workers[i]->thread.wake();
  }
  for (int i = 0; i < kMaxWorkers; ++i) {
    if (!pool.workers[i]) continue;
    pool.workers[i]->thread.stopAndJoin(kEndTimeoutMs, [i] {
      LogMessage(VL_LOG_TRACE, "Timeout in EndCopyVideoThreads() - terminating thread %d", i);
    });
    pool.workers[i].reset();
  }
  pool.workerCount = 0;
  pool.currentJob.store(nullptr, std::memory_order_release);
}

// Waits for every dispatched slice. A late worker is reported and then
// waited for without limit: its slice is still being written.
int FinishLocked(Pool& pool) {
  if (pool.activeCount == 0 || pool.workerCount == 0) {
    pool.activeCount = 0;
    return 0;
  }
  int result = 0;
  for (int i = 0; i < pool.activeCount; ++i) {
    Worker& w = *pool.workers[i];
    if (w.doneFlag.load(std::memory_order_acquire) != 0) continue;
    if (!w.done.wait(pool.timeoutMs.load(std::memory_order_relaxed))) {
      LogMessage(VL_LOG_FILE, "Thread %d is hung up in CopyVideoFrameFinishMP()", i);
      w.done.wait(-1);
      result = -1;
    }
  }
  pool.activeCount = 0;
  if (result != 0) EndPoolLocked(pool);
  return result;
}

}  // namespace

int StartCopyVideoPool(int processorCount) {
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  EndPoolLocked(pool);
  if (const char* env = std::getenv("VL_COPY_TIMEOUT_MS")) {
    int ms = 0;
    if (ParseInt(env, &ms) && ms > 0) pool.timeoutMs.store(ms);
  }
  const int count = std::min(processorCount, kMaxWorkers);
  if (count < 2) return 0;
  pool.enabled.store(true, std::memory_order_release);
  for (int i = 0; i < count; ++i) {
    pool.workers[i] = std::make_unique<Worker>();
    Worker* w = pool.workers[i].get();
    if (!w->thread.start([&pool, w, i](StoppableThread::Context& ctx) {
          WorkerBody(pool, *w, i, ctx);
        })) {
      LogMessage(VL_LOG_FILE, "Failed to create thread %d in StartCopyVideoThreads()", i);
      pool.workers[i].reset();
      EndPoolLocked(pool);
      return -1;
    }
    pool.workerCount = i + 1;
  }
  LogMessage(VL_LOG_TRACE, "Started %d copy video threads", count);
  return 0;
}

void StartCopyVideoThreads() { StartCopyVideoPool(ProcessorCount()); }

void EndCopyVideoThreads() {
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  EndPoolLocked(pool);
}

int BuildSliceTable(CopyVideoJob& job, int n) {
  const JobRect& rect = job.CachedDstRect;
  const uint32_t rows = rect.y2 - rect.y1;
  const uint32_t counted =
      job.CachedMethod == kMethodBox ? job.CachedCrop.y2 - job.CachedCrop.y1 : rows;
  n = std::min(n, kMaxSlices);
  if (counted < static_cast<uint32_t>(n) * kMinSliceRows)
    n = static_cast<int>(counted / kMinSliceRows);
  n = std::min<int>(n, static_cast<int>(rows));  // never an empty slice
  if (n <= 1) return n < 0 ? 0 : n;
  // Always rebuilt (eight entries): a table the owner left behind or
  // changed could otherwise give two workers the same rows.
  const uint32_t per = rows / static_cast<uint32_t>(n);
  uint32_t first = rect.y1;
  for (int k = 0; k < n; ++k) {
    const bool last = k == n - 1;
    uint32_t end = first + per;
    if (last || end > rect.y2) end = rect.y2;
    uint32_t srcEnd = job.CachedSrcYStart + (end - rect.y1) * job.CachedStepY;
    if (last || srcEnd > job.CachedSrcYEnd) srcEnd = job.CachedSrcYEnd;
    job.SliceFirstRow[k] = first;
    job.SliceEndRow[k] = end;
    job.SliceSrcStart[k] = (first - rect.y1) * job.CachedStepY + job.CachedSrcYStart;
    job.SliceSrcEnd[k] = srcEnd;
    first = end;
  }
  job.SliceCount = static_cast<uint8_t>(n);
  return n;
}

int CopyVideoFrameMP(CopyVideoJob* job, int threadCount, float overscanPercent, int quality) {
  if (job == nullptr || job->Transparency >= 100) return 0;
  Pool& pool = ThePool();
  std::unique_lock<std::mutex> lock(pool.mutex);
  FinishLocked(pool);
  const int n = std::min(threadCount, pool.workerCount);
  if (n > 1 && pool.enabled.load(std::memory_order_acquire)) {
    // Workers only ever read a cached geometry.
    if (job->State == kJobRecomputeOnce ||
        (job->State == kJobCached && !CachedGeometryFits(*job))) {
      job->State = kJobPrepareOnly;
      CopyVideoFrame(job, overscanPercent, quality, -1);
    }
    if (job->State == kJobCached && CachedGeometryFits(*job) && job->CachedRotate == 0 &&
        job->Sharpness <= 200 && job->DstBits != nullptr &&
        (job->SrcBits != nullptr || (job->SrcRows != nullptr && JobDrawsFromRows(*job))) &&
        (job->ColorChans & 7) != 0) {
      const int slices = BuildSliceTable(*job, n);
      if (slices > 1) {
        pool.currentJob.store(job, std::memory_order_release);
        pool.activeCount = slices;
        for (int k = 0; k < slices; ++k) {
          Worker& w = *pool.workers[k];
          w.doneFlag.store(0, std::memory_order_release);
          w.done.reset();
          w.thread.wake();
        }
        return 0;
      }
    }
  }
  lock.unlock();
  return CopyVideoFrame(job, overscanPercent, quality, -1);
}

int CopyVideoFrameFinishMP() {
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  return FinishLocked(pool);
}

int CopyVideoWorkerCount() {
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  return pool.workerCount;
}

bool CopyVideoPoolEnabled() { return ThePool().enabled.load(std::memory_order_acquire); }

void SetCopyVideoTimeout(int milliseconds) {
  ThePool().timeoutMs.store(milliseconds > 0 ? milliseconds : 1);
}
int CopyVideoTimeout() { return ThePool().timeoutMs.load(); }

void SetCopyVideoSliceHook(std::function<void(int)> hook) {
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> lock(pool.hookMutex);
  pool.sliceHook = std::move(hook);
}

}  // namespace vl
