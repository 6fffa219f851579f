// The state behind script_files.h: the open-file table.
#pragma once

#include <sys/types.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/media/video_file.h"
#include "engine/script/script_files.h"

namespace vl {

// What a file on disk was when it was opened; a different answer now means
// the file was replaced or rewritten and the open handle is stale.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modifiedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const std::string& path);

// One entry of the table: a handle and the file it holds.
struct ScriptFileSlotState {
  bool inUse = false;
  std::string path;
  FileIdentity identity;
  VideoFile vf{};
};

struct ScriptFilesState {
  // Protected by mutex: the flag and every slot, whichever thread (the front
  // end's or the render thread) uses them.
  std::mutex mutex;
  bool active = false;  // between a new project and the engine's end
  std::array<ScriptFileSlotState, kScriptFileSlots> slots;
  // Written under mutex by the render thread around a render; read by any
  // thread without it.
  std::atomic<bool> renderRunning{false};
};

}  // namespace vl
