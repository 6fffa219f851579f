#include "engine/playback/source_picture.h"

#include <mutex>
#include <new>
#include <thread>

#include "engine/playback/playback_context.h"

namespace vl {
namespace {

constexpr int kMaxPictureSide = 8192;

SourcePicture& Picture() { return PlaybackCtx().sourcePicture; }

bool InsidePresent(const SourcePicture& p) {
  return p.presenter.load() == std::this_thread::get_id();
}

// With the mutex held: the sink's answer, with the presenting thread known
// so that a call it makes back into the picture returns at once.
int PresentLocked(SourcePicture& p) {
  p.presenter = std::this_thread::get_id();
  const int answer =
      p.sink.present ? p.sink.present(p.sink.user, p.bitmap.data(), p.width, p.height, p.width * 4)
                     : -1;
  p.presenter = std::thread::id{};
  return answer == 0 ? 0 : -1;
}

void ReleaseLocked(SourcePicture& p) {
  std::vector<uint8_t>().swap(p.bitmap);
  p.sink = VlFrameSink{};
  p.hasSink = false;
  p.width = p.height = 0;
}

}  // namespace

bool BeginPictureDraw() {
  SourcePicture& p = Picture();
  if (InsidePresent(p)) return false;
  std::lock_guard lock(p.mutex);  // a present on another thread ends first
  int idle = SourcePicture::kIdle;
  return p.busy.compare_exchange_strong(idle, SourcePicture::kDrawing);
}

void EndPictureDraw() { Picture().busy = SourcePicture::kIdle; }

void ReleaseSourcePicture() {
  SourcePicture& p = Picture();
  if (InsidePresent(p)) return;  // its bitmap is being presented
  std::lock_guard lock(p.mutex);
  ReleaseLocked(p);
}

bool MakePictureBitmap(int width, int height, const uint8_t bgra[4], std::vector<uint8_t>* out) {
  if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide)
    return false;
  const size_t pixels = size_t(width) * size_t(height);
  try {
    out->resize(pixels * 4);
  } catch (const std::bad_alloc&) {
    return false;
  }
  uint8_t* at = out->data();
  for (size_t i = 0; i < pixels; ++i, at += 4)
    for (int c = 0; c < 4; ++c) at[c] = bgra[c];
  return true;
}

int KeepAndPresentPicture(std::vector<uint8_t>&& bitmap, const VlFrameSink& sink, int width,
                          int height) {
  SourcePicture& p = Picture();
  std::lock_guard lock(p.mutex);
  p.bitmap = std::move(bitmap);
  p.sink = sink;
  p.hasSink = true;
  p.width = width;
  p.height = height;
  p.busy = SourcePicture::kPresenting;
  const int presented = PresentLocked(p);
  p.busy = SourcePicture::kDrawing;  // the draw ends it
  if (presented != 0) ReleaseLocked(p);
  return presented;
}

int RepresentSourcePicture() {
  SourcePicture& p = Picture();
  if (InsidePresent(p)) return 0;
  std::lock_guard lock(p.mutex);
  if (!p.hasSink || p.width <= 0 || p.height <= 0) return -1;
  if (p.bitmap.empty()) return -2;
  int idle = SourcePicture::kIdle;
  if (!p.busy.compare_exchange_strong(idle, SourcePicture::kPresenting)) return 0;
  const int presented = PresentLocked(p);
  p.busy = SourcePicture::kIdle;
  return presented == 0 ? 0 : -3;
}

}  // namespace vl
