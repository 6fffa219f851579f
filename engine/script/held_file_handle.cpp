#include "engine/script/held_file_handle.h"

namespace vl {

HeldFileHandle::HeldFileHandle(const char* path, const std::function<void()>& beforePrivateOpen) {
  lock_.emplace();
  ScriptFileStatus status = ScriptFileStatus::kNotActive;
  handle_ = ScriptFileHandlerGet(*lock_, path, &status);
  if (handle_ || status == ScriptFileStatus::kOpenFailed) {
    if (!handle_) lock_.reset();
    return;
  }
  lock_.reset();
  if (!path) return;
  if (beforePrivateOpen) beforePrivateOpen();
  if (VideoFileOpen(&private_, path, true) == 0) handle_ = &private_;
}

HeldFileHandle::~HeldFileHandle() {
  // Closing an unopened handle is harmless; a half-opened one gives back
  // what it holds.
  VideoFileClose(&private_);
}

}  // namespace vl
