#include "engine/render/compose/rotate.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/platform/numbers.h"

namespace vl {

bool RotationScratch::reserve(size_t byteCount) {
  if (bytes.size() >= byteCount) return true;
  try {
    std::vector<uint8_t> larger(byteCount);
    bytes.swap(larger);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void RotationScratch::release() { std::vector<uint8_t>().swap(bytes); }

RotationScratch& RotationScratchForThisThread() {
  thread_local RotationScratch scratch;
  return scratch;
}

void FreeRotationBitmap() { RotationScratchForThisThread().release(); }

int RotateBitmap(const SourceView& src, float angleDegrees, const ChromaKey* key, uint32_t x1,
                 uint32_t y1, uint32_t x2, uint32_t y2, uint32_t mirror, uint8_t* out) {
  const int width = src.width, height = src.height;
  const float theta = angleDegrees * 0.0174532925f;
  const float sinT = std::sin(theta), cosT = std::cos(theta);
  const int s = RoundHalfEven(sinT * 1024.0f);
  const int c = RoundHalfEven(cosT * 1024.0f);
  const float hw = static_cast<float>(width / 2), hh = static_cast<float>(height / 2);
  const int x0 = RoundHalfEven((hw - hh * sinT - hw * cosT) * 1024.0f);
  const int y0 = RoundHalfEven((hh - hh * cosT + hw * sinT) * 1024.0f);

  // The region in unmirrored source coordinates, grown by one pixel so that
  // interpolation and sharpening find their neighbours rotated as well.
  int64_t rx1 = x1, rx2 = x2, ry1 = y1, ry2 = y2;
  if (mirror & 1) {
    rx1 = width - int64_t{x2};
    rx2 = width - int64_t{x1};
  }
  if (mirror & 2) {
    ry1 = height - int64_t{y2};
    ry2 = height - int64_t{y1};
  }
  rx1 = std::clamp<int64_t>(rx1 - 1, 0, width);
  ry1 = std::clamp<int64_t>(ry1 - 1, 0, height);
  rx2 = std::clamp<int64_t>(rx2 + 1, 0, width);
  ry2 = std::clamp<int64_t>(ry2 + 1, 0, height);

  for (int64_t y = ry1; y < ry2; ++y) {
    uint8_t* line = out + static_cast<size_t>(y) * width * 4;
    for (int64_t x = rx1; x < rx2; ++x) {
      const int64_t sx = (x0 + s * y + c * x) >> 10;
      const int64_t sy = (y0 + c * y - s * x) >> 10;
      uint8_t* d = line + x * 4;
      if (sx < 0 || sy < 0 || sx >= width || sy >= height) {
        d[0] = d[1] = d[2] = d[3] = 0;
        continue;
      }
      const uint8_t* p = src.pixel(static_cast<int>(sx), static_cast<int>(sy));
      d[0] = p[0];
      d[1] = p[1];
      d[2] = p[2];
      const bool keyed = key != nullptr && IsChromaKeyColor(*key, p[0], p[1], p[2]);
      if (src.bpp == 4)
        d[3] = (keyed && p[3] != 0) ? 0 : p[3];
      else
        d[3] = keyed ? 0 : 255;
    }
  }
  return 0;
}

}  // namespace vl
