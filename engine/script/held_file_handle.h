// A media file's handle for one call on the front end's thread. The
// open-file table's handle is used when the table can serve, with the
// table's lock held for as long as this object lives, so no other thread
// moves the handle under the call. When the table cannot serve (not active,
// full, or a render still owns its handles) the file is opened quietly into
// a handle of the caller's own and closed again at the end.
#pragma once

#include <functional>
#include <optional>

#include "engine/media/video_file.h"
#include "engine/script/script_files.h"

namespace vl {

class HeldFileHandle {
 public:
  // beforePrivateOpen (may be empty) runs when the table cannot serve and
  // a handle of our own is about to be opened, so the caller can say so.
  explicit HeldFileHandle(const char* path, const std::function<void()>& beforePrivateOpen = {});
  ~HeldFileHandle();
  HeldFileHandle(const HeldFileHandle&) = delete;
  HeldFileHandle& operator=(const HeldFileHandle&) = delete;

  // Null when the file could not be opened.
  VideoFile* get() { return handle_; }
  bool isPrivate() const { return handle_ == &private_; }

 private:
  std::optional<ScriptFilesLock> lock_;
  VideoFile* handle_ = nullptr;
  VideoFile private_{};
};

}  // namespace vl
