// Times the picture conversions at either end of a render alone, on frames
// with bottom-up rows as the engine uses them, and prints milliseconds per
// frame (the best of several rounds, so that load from elsewhere on the
// machine counts as little as it can):
// - BGRA to YUV 4:2:0 (rendered frames on their way to the encoder), the
//   AVX2 rows beside the baseline ones;
// - YUV 4:2:0 to BGR24 (decoded pictures on their way to the compositor),
//   the AVX2 rows beside the baseline ones and swscale, which they replace.
// Usage: vl_yuv_convert_bench [WIDTH HEIGHT [FRAMES]]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "mediaio/av_common.h"
#include "mediaio/bgra_to_yuv.h"
#include "mediaio/cpu_features.h"
#include "mediaio/yuv_to_bgr.h"

using namespace vl::mediaio;

namespace {

// Milliseconds per call of `convert`: the fastest of five rounds of `frames`.
template <typename Convert>
double MsPerFrame(int frames, Convert convert) {
  double best = 1e30;
  for (int round = 0; round < 5; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) convert();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count() / frames);
  }
  return best;
}

// Noise: the time does not depend on the values, but the output is then no
// constant a compiler could see through.
std::vector<uint8_t> Noise(size_t bytes) {
  std::vector<uint8_t> px(bytes);
  uint32_t state = 12345;
  for (uint8_t& b : px) {
    state = state * 1664525u + 1013904223u;
    b = uint8_t(state >> 24);
  }
  return px;
}

}  // namespace

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 1920;
  const int height = argc > 2 ? std::atoi(argv[2]) : 1080;
  const int frames = argc > 3 ? std::atoi(argv[3]) : 100;
  if (width <= 0 || height <= 0 || width % 2 || height % 2 || width > kMaxFrameSide ||
      height > kMaxFrameSide || frames <= 0) {
    std::fprintf(stderr, "usage: %s [WIDTH HEIGHT [FRAMES]] (even sizes up to %d)\n", argv[0],
                 kMaxFrameSide);
    return 2;
  }
  const char* level = ProcessorHasAvx2() ? "AVX2" : "baseline";

  const std::vector<uint8_t> bgra = Noise(size_t(width) * height * 4);
  std::vector<uint8_t> y(size_t(width) * height), u(y.size() / 4), v(y.size() / 4);
  const YuvPlanes planes{y.data(), u.data(), v.data(), width, width / 2, width / 2};
  const YuvWeights toYuv = WeightsFor(ColourMatrix::kBt709, false);
  const uint8_t* lastBgraRow = bgra.data() + size_t(height - 1) * width * 4;
  const double yuvFast = MsPerFrame(
      frames, [&] { BgraToYuv420(lastBgraRow, -width * 4, width, height, toYuv, planes); });
  const double yuvBase = MsPerFrame(frames, [&] {
    BgraToYuv420Baseline(lastBgraRow, -width * 4, width, height, toYuv, planes);
  });
  std::printf("BGRA to YUV 4:2:0, %dx%d: %.3f ms per frame (%s), baseline %.3f ms\n", width,
              height, yuvFast, level, yuvBase);

  y = Noise(y.size());
  u = Noise(u.size());
  v = Noise(v.size());
  const YuvSource source{y.data(), u.data(), v.data(), width, width / 2, width / 2, 1};
  const BgrWeights toBgr = BgrWeightsFor(ColourMatrix::kBt709, false);
  std::vector<uint8_t> bgr(size_t(width) * height * 3);
  uint8_t* lastBgrRow = bgr.data() + size_t(height - 1) * width * 3;
  const double bgrFast = MsPerFrame(
      frames, [&] { YuvToBgr(source, width, height, toBgr, lastBgrRow, -width * 3, 3); });
  const double bgrBase = MsPerFrame(frames, [&] {
    YuvToBgrBaseline(source, width, height, toBgr, lastBgrRow, -width * 3, 3);
  });
  SwsPtr sws(sws_getContext(width, height, AV_PIX_FMT_YUV420P, width, height, AV_PIX_FMT_BGR24,
                            SWS_BICUBIC, nullptr, nullptr, nullptr));
  if (!sws) {
    std::fprintf(stderr, "swscale cannot convert YUV 4:2:0 to BGR24 here\n");
    return 1;
  }
  const int* m = sws_getCoefficients(SwsColourSpace(ColourMatrix::kBt709));
  sws_setColorspaceDetails(sws.get(), m, 0, m, 1, 0, 1 << 16, 1 << 16);
  const uint8_t* src[4] = {y.data(), u.data(), v.data()};
  const int srcStride[4] = {width, width / 2, width / 2};
  uint8_t* dst[4] = {lastBgrRow};
  const int dstStride[4] = {-width * 3};
  const double bgrSws =
      MsPerFrame(frames, [&] { sws_scale(sws.get(), src, srcStride, 0, height, dst, dstStride); });
  std::printf("YUV 4:2:0 to BGR24, %dx%d: %.3f ms per frame (%s), baseline %.3f ms, "
              "swscale %.3f ms\n",
              width, height, bgrFast, level, bgrBase, bgrSws);
  return 0;
}
