// Times BgraToYuv420 alone on 1080p BGRA frames with bottom-up rows, as the
// writer hands them over, beside the baseline rows, and prints milliseconds
// per frame (the best of several rounds, so that load from elsewhere on the
// machine counts as little as it can).
// Usage: vl_yuv_convert_bench [WIDTH HEIGHT [FRAMES]]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "mediaio/bgra_to_yuv.h"

using namespace vl::mediaio;

namespace {

using Convert = void (*)(const uint8_t*, int, int, int, const YuvWeights&, const YuvPlanes&);

// Milliseconds per frame: the fastest of five rounds of `frames` frames.
double MsPerFrame(Convert convert, const std::vector<uint8_t>& px, int width, int height,
                  int frames, const YuvPlanes& out) {
  const YuvWeights w = WeightsFor(ColourMatrix::kBt709, false);
  const int stride = width * 4;
  const uint8_t* lastRow = px.data() + size_t(height - 1) * stride;
  double best = 1e30;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) convert(lastRow, -stride, width, height, w, out);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count() / frames);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 1920;
  const int height = argc > 2 ? std::atoi(argv[2]) : 1080;
  const int frames = argc > 3 ? std::atoi(argv[3]) : 100;
  if (width <= 0 || height <= 0 || width % 2 || height % 2 || frames <= 0) {
    std::fprintf(stderr, "usage: %s [WIDTH HEIGHT [FRAMES]] (even sizes)\n", argv[0]);
    return 2;
  }
  // Noise: the time does not depend on the values, but the output is
  // then no constant a compiler could see through.
  std::vector<uint8_t> px(size_t(width) * height * 4);
  uint32_t state = 12345;
  for (uint8_t& b : px) {
    state = state * 1664525u + 1013904223u;
    b = uint8_t(state >> 24);
  }
  std::vector<uint8_t> y(size_t(width) * height), u(y.size() / 4), v(y.size() / 4);
  const YuvPlanes out{y.data(), u.data(), v.data(), width, width / 2, width / 2};
  const double fast = MsPerFrame(BgraToYuv420, px, width, height, frames, out);
  const double base = MsPerFrame(BgraToYuv420Baseline, px, width, height, frames, out);
  std::printf("BGRA to YUV 4:2:0, %dx%d, bottom-up rows: %.3f ms per frame (%s), "
              "baseline %.3f ms\n",
              width, height, fast, BgraToYuv420UsesAvx2() ? "AVX2" : "baseline", base);
  return 0;
}
