// The state behind avi_compression.h: the options the next AVI file is
// written with.
#pragma once

#include <mutex>

#include "engine/media/avi_compression.h"

namespace vl {

struct AviCompressionState {
  // Protected by mutex: set by SetAviCompression on the front end's thread,
  // read when a render creates its output.
  std::mutex mutex;
  VlAviCompression options = DefaultAviCompression();
};

}  // namespace vl
