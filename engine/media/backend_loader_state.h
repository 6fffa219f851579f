// The state behind backend_loader.h: the backend modules loaded, their
// bound functions and how often the media layer was started.
#pragma once

#include <atomic>
#include <mutex>

#include "engine/media/backend_loader.h"
#include "engine/platform/dynlib.h"

namespace vl {

// One backend module and its bound functions. `loaded` is read by any
// thread; the rest changes only under the loader's mutex, while loaded is
// false.
template <typename Record>
struct LoadedBackend {
  DynamicLibrary library;
  BackendFunctions<Record> functions{};
  std::atomic<bool> loaded{false};
};

struct BackendLoaderState {
  // Protected by mutex: the start count and the loads change together
  // (VideoFileInit and VideoFileEnd, from the engine's start and each
  // render).
  std::mutex mutex;
  int initCount = 0;
  LoadedBackend<WM9struct> windowsMedia;
  LoadedBackend<QTstruct> quickTime;
  LoadedBackend<DSstruct> directShow;
  // Written under mutex, read by any thread.
  std::atomic<bool> dsGeneralUse{false};
  // Bits of the backends loaded, for MediaLibraryStatus.
  std::atomic<int> status{0};
};

}  // namespace vl
