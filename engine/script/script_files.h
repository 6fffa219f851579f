// The open-file table: one media handle per render-state index, kept open
// from one render to the next so that a repeated preview does not reopen its
// files. The front end's thread (media-information exports, previews) and
// the render thread both use it, so every access holds the table's mutex.
// While a render runs, its handles belong to the render thread: the
// front end's callers then open a handle of their own instead.
#pragma once

#include <mutex>
#include <string>

#include "engine/media/video_file.h"

namespace vl {

inline constexpr int kScriptFileSlots = 100;

enum class ScriptFileStatus {
  kOk = 0,
  kNotActive,      // before the first new project, or after the engine ended
  kNoFreeSlot,
  kOpenFailed,     // the file could not be opened
  kRenderRunning,  // the handles belong to the render thread now
};

// Closes every slot in use and enables the table (a new project).
void ScriptFilesReset();
// Closes every slot in use and disables the table (the engine ends; must
// run before the media layer unloads its backends).
void ScriptFilesEnd();

// Set by the render thread around a render (before it opens the script,
// after it has stopped using the handles). Waits for a front-end caller
// that is using the table to finish.
void SetRenderRunning(bool running);
bool RenderIsRunning();

// Holds the table's mutex for as long as it lives.
class ScriptFilesLock {
 public:
  ScriptFilesLock();
  ~ScriptFilesLock();
  ScriptFilesLock(const ScriptFilesLock&) = delete;
  ScriptFilesLock& operator=(const ScriptFilesLock&) = delete;

 private:
  std::mutex* mutex_;  // the table's, in the context current when taken
};

// The handle of the slot that holds path (exact comparison), reopened if
// the file changed on disk since; otherwise path is opened quietly into
// the first free slot. Null with the reason in *status. The handle may only
// be used while the lock lives; for the front end's thread, and refused
// (kRenderRunning) while a render runs.
VideoFile* ScriptFileHandlerGet(const ScriptFilesLock& lock, const char* path,
                                ScriptFileStatus* status);

// Render thread, during a render: gives slot `index` the file path. A slot
// in use that already holds this unchanged file is reused; otherwise it is
// closed (only if in use) and path is opened into it (errors shown). Null
// when the file could not be opened (the slot is then free).
VideoFile* ScriptFileSlotOpen(int index, const std::string& path);
// Closes slot index if in use and clears its path.
void ScriptFileSlotRelease(int index);
// Releases every slot at or above first.
void ScriptFileSlotsReleaseFrom(int first);
// The handle of slot index while it is in use, else null (render thread).
VideoFile* ScriptFileSlot(int index);

// For tests: whether slot index is in use and the path it holds.
bool ScriptFileSlotInUse(int index, std::string* path = nullptr);

}  // namespace vl
