// The session's own state: what InitVL and EndVL share, and who made the
// engine's files.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <mutex>

namespace vl {

struct SessionState {
  // Held for the whole of InitVL and of EndVL, so that they never overlap.
  std::mutex lifecycleMutex;
  // Stored by InitVL (under lifecycleMutex), read by any thread.
  std::atomic<void*> ownerWindow{nullptr};
  // Under lifecycleMutex, or at load and unload: the process whose
  // StartRunFiles made the log and script, 0 until then (a context sharing
  // another's files takes its value). A forked child has its own pid: it
  // makes files of its own and never removes its parent's.
  pid_t runFilesOwner = 0;
};

}  // namespace vl
