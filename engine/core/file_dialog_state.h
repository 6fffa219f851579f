// The state behind FileDialog: the front end's dialog handler.
#pragma once

#include <mutex>

#include "engine/api/velmora.h"

namespace vl {

struct FileDialogState {
  // Protected by mutex: set by SetFileDialogHandler, read by FileDialog on
  // any thread.
  std::mutex mutex;
  VlFileDialogHandler handler = nullptr;
  void* handlerContext = nullptr;
};

}  // namespace vl
