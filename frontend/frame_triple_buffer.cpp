#include "frontend/frame_triple_buffer.h"

#include <cstring>
#include <new>
#include <utility>

namespace vlgui {
namespace {

constexpr size_t kBytesPerPixel = 4;
constexpr uint8_t kOpaque = 255;

// One row, with alpha forced opaque: the engine leaves alpha undefined in
// preview pictures, and the painter shows them as opaque RGB.
void CopyRowOpaque(const uint8_t* from, uint8_t* to, int width) {
  std::memcpy(to, from, static_cast<size_t>(width) * kBytesPerPixel);
  for (int x = 0; x < width; ++x) to[x * kBytesPerPixel + 3] = kOpaque;
}

}  // namespace

FrameTripleBuffer::FrameTripleBuffer() = default;

int FrameTripleBuffer::write(const uint8_t* bgra, int width, int height, int stride) {
  if (!bgra || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return -1;
  if (static_cast<long long>(stride) < static_cast<long long>(width) * 4) return -1;

  std::lock_guard writer(writerMutex_);
  Frame& target = slots_[back_];
  try {
    target.pixels.resize(static_cast<size_t>(width) * height * kBytesPerPixel);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  target.width = width;
  target.height = height;
  target.serial = ++written_;
  const size_t rowBytes = static_cast<size_t>(width) * kBytesPerPixel;
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = bgra + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(stride);
    CopyRowOpaque(from, target.pixels.data() + static_cast<size_t>(y) * rowBytes, width);
  }

  std::lock_guard swap(swapMutex_);
  std::swap(back_, ready_);
  fresh_ = true;
  return 0;
}

const Frame* FrameTripleBuffer::acquireLatest() {
  {
    std::lock_guard swap(swapMutex_);
    if (fresh_) {
      std::swap(front_, ready_);
      fresh_ = false;
    }
  }
  const Frame& frame = slots_[front_];
  return frame.serial == 0 ? nullptr : &frame;
}

}  // namespace vlgui
