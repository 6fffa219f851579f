// Which sound device the preview's sound goes to (VL_AUDIO, or a test's
// factory), under mutex.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/render/audio/audio_device.h"

namespace vl {

struct AudioDeviceChoice {
  std::mutex mutex;
  std::function<std::unique_ptr<AudioDevice>()> factory;
  std::string alsaName = "default";
};

}  // namespace vl
