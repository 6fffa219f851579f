// The copy-video worker pool: one compositor job split into horizontal
// slices drawn in parallel.
#pragma once

#include <functional>

#include "engine/render/compose/copy_job.h"

namespace vl {

// Starts min(processorCount, 8) workers; none (and the pool disabled) below
// 2 processors. 0, or -1 when a worker could not be started (the pool is
// then torn down). Any running pool is ended first.
int StartCopyVideoPool(int processorCount);
// The InitVL/EndVL stages: the pool for this machine's processors, and its end.
void StartCopyVideoThreads();
void EndCopyVideoThreads();

// Draws a job: dispatched to the workers in slices (returns 0 at once), or on
// the calling thread when slicing is not possible or not worthwhile (returns
// CopyVideoFrame's result). The job and its destination belong to the
// workers until CopyVideoFrameFinishMP returns.
int CopyVideoFrameMP(CopyVideoJob* job, int threadCount, float overscanPercent, int quality);
// Waits for the dispatched slices. 0, or -1 when a worker was late: it is
// logged, waited for until its slice is complete, and the pool is ended.
int CopyVideoFrameFinishMP();

// Slices job would be cut into for n threads (at least 120 rows each; box
// jobs counted by source rows); fills the slice table when that is more than
// one. The job's geometry must be cached.
int BuildSliceTable(CopyVideoJob& job, int n);

int CopyVideoWorkerCount();
bool CopyVideoPoolEnabled();

// How long CopyVideoFrameFinishMP waits for a worker before reporting it
// late (default 5,000 ms; the environment variable VL_COPY_TIMEOUT_MS, read
// when the pool starts, overrides it). Sanitizer builds are slow.
void SetCopyVideoTimeout(int milliseconds);
int CopyVideoTimeout();

// Test hook: runs on a worker before it draws its slice (null: none).
void SetCopyVideoSliceHook(std::function<void(int slice)> hook);

}  // namespace vl
