#include "engine/script/script_files.h"

#include <sys/stat.h>

#include <cstring>

#include "engine/core/runlog.h"
#include "engine/script/script_context.h"

namespace vl {
namespace {

using Slot = ScriptFileSlotState;

ScriptFilesState& Files() { return ScriptCtx().files; }

void CloseSlot(Slot& slot) {
  if (slot.inUse) VideoFileClose(&slot.vf);
  slot.inUse = false;
  slot.path.clear();
  slot.identity = FileIdentity{};
}

void CloseAllSlots() {
  for (Slot& slot : Files().slots) CloseSlot(slot);
}

// Opens path into a free slot; true on success.
bool OpenIntoSlot(Slot& slot, const std::string& path, bool quiet) {
  slot.vf = VideoFile{};
  slot.identity = IdentityOf(path);
  if (VideoFileOpen(&slot.vf, path.c_str(), quiet) != 0) {
    VideoFileClose(&slot.vf);
    slot.identity = FileIdentity{};
    return false;
  }
  slot.inUse = true;
  slot.path = path;
  return true;
}

// The slot holding path, unless its file changed (then it is closed).
Slot* FindCurrentSlot(const std::string& path) {
  for (Slot& slot : Files().slots) {
    if (!slot.inUse || slot.path != path) continue;
    if (slot.identity == IdentityOf(path)) return &slot;
    CloseSlot(slot);
  }
  return nullptr;
}

bool ValidIndex(int index) { return index >= 0 && index < kScriptFileSlots; }

}  // namespace

FileIdentity IdentityOf(const std::string& path) {
  FileIdentity id;
  if (!path.empty() && path[0] == '*') {  // "*LB*": no file behind it
    id.exists = true;
    return id;
  }
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return id;
  id.exists = true;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  id.size = st.st_size;
  id.modifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return id;
}

ScriptFilesLock::ScriptFilesLock() : mutex_(&Files().mutex) { mutex_->lock(); }
ScriptFilesLock::~ScriptFilesLock() { mutex_->unlock(); }

void ScriptFilesReset() {
  std::lock_guard lock(Files().mutex);
  CloseAllSlots();
  Files().active = true;
}

void ScriptFilesEnd() {
  std::lock_guard lock(Files().mutex);
  CloseAllSlots();
  Files().active = false;
}

void SetRenderRunning(bool running) {
  std::lock_guard lock(Files().mutex);
  Files().renderRunning = running;
}

bool RenderIsRunning() { return Files().renderRunning.load(); }

VideoFile* ScriptFileHandlerGet(const ScriptFilesLock&, const char* path,
                                ScriptFileStatus* status) {
  ScriptFileStatus ignored;
  if (!status) status = &ignored;
  ScriptFilesState& files = Files();
  if (!files.active || !path) {
    *status = ScriptFileStatus::kNotActive;
    return nullptr;
  }
  if (files.renderRunning) {
    *status = ScriptFileStatus::kRenderRunning;
    return nullptr;
  }
  std::string wanted(path);
  if (Slot* slot = FindCurrentSlot(wanted)) {
    *status = ScriptFileStatus::kOk;
    return &slot->vf;
  }
  for (Slot& slot : files.slots) {
    if (slot.inUse) continue;
    if (!OpenIntoSlot(slot, wanted, true)) {
      *status = ScriptFileStatus::kOpenFailed;
      return nullptr;
    }
    *status = ScriptFileStatus::kOk;
    return &slot.vf;
  }
  *status = ScriptFileStatus::kNoFreeSlot;
  return nullptr;
}

VideoFile* ScriptFileSlotOpen(int index, const std::string& path) {
  if (!ValidIndex(index)) return nullptr;
  std::lock_guard lock(Files().mutex);
  Slot& slot = Files().slots[size_t(index)];
  // Only a slot in use has a handle worth reusing.
  if (slot.inUse && slot.path == path && slot.identity == IdentityOf(path)) {
    VideoFileReuse(&slot.vf);
    return &slot.vf;
  }
  CloseSlot(slot);
  return OpenIntoSlot(slot, path, false) ? &slot.vf : nullptr;
}

void ScriptFileSlotRelease(int index) {
  if (!ValidIndex(index)) return;
  std::lock_guard lock(Files().mutex);
  CloseSlot(Files().slots[size_t(index)]);
}

void ScriptFileSlotsReleaseFrom(int first) {
  std::lock_guard lock(Files().mutex);
  for (int i = first < 0 ? 0 : first; i < kScriptFileSlots; ++i)
    CloseSlot(Files().slots[size_t(i)]);
}

VideoFile* ScriptFileSlot(int index) {
  if (!ValidIndex(index)) return nullptr;
  std::lock_guard lock(Files().mutex);
  Slot& slot = Files().slots[size_t(index)];
  return slot.inUse ? &slot.vf : nullptr;
}

bool ScriptFileSlotInUse(int index, std::string* path) {
  if (!ValidIndex(index)) return false;
  std::lock_guard lock(Files().mutex);
  const Slot& slot = Files().slots[size_t(index)];
  if (path) *path = slot.path;
  return slot.inUse;
}

}  // namespace vl
