// The state behind avi_port.h: the AVI operations installed in place of
// the built-in reader and writer.
#pragma once

#include <atomic>

#include "engine/media/avi_port.h"

namespace vl {

struct AviPortState {
  // Null: the built-in operations. Installed by tests before they open
  // files; read by any thread that uses an AVI handle.
  std::atomic<const AviOperations*> ops{nullptr};
};

}  // namespace vl
