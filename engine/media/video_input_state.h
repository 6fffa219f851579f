// The state behind the input handles' shared playback rate.
#pragma once

#include <atomic>

namespace vl {

struct VideoInputState {
  // Frames per second the render plays at, handed to every handle opened;
  // set by the render thread, read by any thread.
  std::atomic<float> playbackRate{0.0f};
};

}  // namespace vl
