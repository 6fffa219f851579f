// The single-source picture of the dialogs: the engine-owned bitmap that
// DrawSourceFrame and DrawFilePreview draw and RedrawSourceFrame hands to
// its sink again.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/api/velmora.h"

namespace vl {

struct SourcePicture {
  // What a call is doing with the picture: a draw in progress makes a
  // second draw return at once; a present in progress is waited for.
  enum Busy : int { kIdle = 0, kDrawing = 1, kPresenting = 2 };
  std::atomic<int> busy{kIdle};
  // The thread inside the sink's present(), so that a draw it makes is
  // turned away rather than waiting for itself.
  std::atomic<std::thread::id> presenter{};

  // Guards the fields below; held while the sink presents them.
  std::mutex mutex;
  VlFrameSink sink{};
  bool hasSink = false;
  int width = 0, height = 0;
  std::vector<uint8_t> bitmap;  // 4 bytes a pixel, rows bottom-up; empty: none
};

}  // namespace vl
