// The state behind media_hooks.h: the routines upper layers installed.
#pragma once

#include <atomic>

#include "engine/core/media_hooks.h"

namespace vl {

struct MediaHooksState {
  // Installed at load or by the front end's thread before the model is
  // edited; read by whichever thread chooses a source's file.
  std::atomic<MediaKindProbe> defaultProbe{nullptr};
  std::atomic<MediaKindProbe> probe{nullptr};
  std::atomic<LeaderboardImporter> importer{nullptr};
};

}  // namespace vl
