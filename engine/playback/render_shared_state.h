// What a render shares with other threads: the settings the exports set
// before they start it (under settingsMutex), the stop flag, the preview
// time and volume, the frame counts, and the last result (under
// resultMutex). Everything else of a render is the render thread's alone.
#pragma once

#include <atomic>
#include <mutex>

#include "engine/playback/render_loop.h"

namespace vl {

struct LoopShared {
  std::mutex settingsMutex;
  RenderSettings settings;
  std::atomic<int> stop{0};
  std::atomic<float> previewTime{0};
  std::atomic<int> previewVolume{100};
  std::atomic<int> cpuOverride{0};
  std::atomic<int> shown{0};
  std::atomic<int> dropped{0};
  std::atomic<int> unchanged{0};
  std::mutex resultMutex;
  int lastResult = 0;
  int sequence = 0;
};

}  // namespace vl
