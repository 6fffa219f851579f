// Small frame bitmaps and copy jobs for the compositor's tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/compose/copy_job.h"

namespace vltest {

struct Frame {
  int width = 0, height = 0, bpp = 4;
  size_t stride = 0;
  std::vector<uint8_t> bytes;

  Frame() = default;
  Frame(int w, int h, int bytesPerPixel, size_t rowStride = 0)
      : width(w), height(h), bpp(bytesPerPixel),
        stride(rowStride ? rowStride : size_t(w) * bytesPerPixel),
        bytes(stride * size_t(h), 0) {}

  uint8_t* at(int x, int y) { return bytes.data() + size_t(y) * stride + size_t(x) * bpp; }
  const uint8_t* at(int x, int y) const {
    return bytes.data() + size_t(y) * stride + size_t(x) * bpp;
  }
  void fill(uint8_t b, uint8_t g, uint8_t r, uint8_t a = 255) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) set(x, y, b, g, r, a);
  }
  void set(int x, int y, uint8_t b, uint8_t g, uint8_t r, uint8_t a = 255) {
    uint8_t* p = at(x, y);
    p[0] = b;
    p[1] = g;
    p[2] = r;
    if (bpp == 4) p[3] = a;
  }
};

// A job copying the whole of src into the whole of dst at 1:1 settings.
inline vl::CopyVideoJob WholeFrameJob(const Frame& src, Frame& dst) {
  vl::CopyVideoJob job =
      vl::WholePictureJob(src.bytes.data(), src.width, src.height, uint32_t(src.bpp),
                          dst.bytes.data(), dst.width, dst.height, uint32_t(dst.bpp));
  job.SrcStride = uint32_t(src.stride);
  return job;
}

}  // namespace vltest
