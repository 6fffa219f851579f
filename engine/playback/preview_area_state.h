// The preview area's state: the bitmap handed to the frame sink, the render
// buffer it shows, and the preview thread that scales and presents it.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/api/velmora.h"
#include "engine/platform/event.h"
#include "engine/platform/thread.h"
#include "engine/render/compose/copy_job.h"

namespace vl {

struct PreviewArea {
  std::atomic<bool> exists{false};
  VlFrameSink sink{};
  int width = 0, height = 0;
  std::vector<uint8_t> bitmap;
  // Guards the bitmap and the sink against presents from other threads.
  std::mutex bitmapMutex;

  // The render being shown: its buffer, and the scaling job when sizes differ.
  const uint8_t* renderBuffer = nullptr;
  int renderWidth = 0, renderHeight = 0;
  bool scale = false;
  CopyVideoJob scaling{};

  StoppableThread thread;
  bool threadRunning = false;
  // Set while the preview does not read the render buffer.
  Event idle{Event::Reset::Manual, true};
};

}  // namespace vl
