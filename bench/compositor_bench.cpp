// Compositor kernels in megapixels (destination pixels) per second, on the
// calling thread (threads = 1) and through the worker pool (threads = 2).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/render/compose/compositor.h"
#include "engine/render/compose/copy_workers.h"
#include "engine/render/compose/sharpness.h"

namespace {

struct Picture {
  int width, height, bpp;
  std::vector<uint8_t> bytes;
  Picture(int w, int h, int b) : width(w), height(h), bpp(b), bytes(size_t(w) * h * b) {
    std::mt19937 rng(7);
    // Smooth gradients with some noise, opaque, like a camera frame.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &bytes[(size_t(y) * w + x) * b];
        p[0] = uint8_t(x * 255 / w + (rng() & 7));
        p[1] = uint8_t(y * 255 / h + (rng() & 7));
        p[2] = uint8_t((x + y) & 255);
        if (b == 4) p[3] = 255;
      }
  }
};

vl::CopyVideoJob MakeJob(const Picture& src, Picture& dst) {
  vl::CopyVideoJob job = vl::WholePictureJob(src.bytes.data(), src.width, src.height,
                                             uint32_t(src.bpp), dst.bytes.data(), dst.width,
                                             dst.height, 4);
  job.State = vl::kJobRecomputeOnce;
  return job;
}

template <typename Setup>
void RunJob(benchmark::State& state, int srcW, int srcH, int dstW, int dstH, int quality,
            Setup setup) {
  const int threads = int(state.range(0));
  vl::StartCopyVideoPool(threads);
  Picture src(srcW, srcH, 4), dst(dstW, dstH, 4);
  vl::CopyVideoJob job = MakeJob(src, dst);
  setup(job);
  for (auto _ : state) {
    vl::CopyVideoFrameMP(&job, threads, 0, quality);
    vl::CopyVideoFrameFinishMP();
    benchmark::ClobberMemory();
  }
  state.counters["MP/s"] = benchmark::Counter(double(dstW) * dstH * 1e-6 * state.iterations(),
                                              benchmark::Counter::kIsRate);
  vl::EndCopyVideoThreads();
}

void BM_FastCopy1080p(benchmark::State& s) {
  RunJob(s, 1920, 1080, 1920, 1080, 2, [](vl::CopyVideoJob&) {});
}
void BM_Bilinear720pTo1080p(benchmark::State& s) {
  RunJob(s, 1280, 720, 1920, 1080, 2, [](vl::CopyVideoJob&) {});
}
void BM_Box1080pTo480x270(benchmark::State& s) {
  RunJob(s, 1920, 1080, 480, 270, 4, [](vl::CopyVideoJob&) {});
}
void BM_BilinearAllAdjustments(benchmark::State& s) {
  RunJob(s, 1280, 720, 1920, 1080, 2, [](vl::CopyVideoJob& j) {
    j.Transparency = 20;
    j.Color = 130;
    j.Brightness = 110;
    j.Contrast = 120;
    j.Sharpness = 150;
    j.ColorChans = 7 | 8;
  });
}
void BM_ChromaKey1080p(benchmark::State& s) {
  RunJob(s, 1920, 1080, 1920, 1080, 2, [](vl::CopyVideoJob& j) {
    j.ChromaEnabled = 1;
    j.ChromaRGB[1] = 200;
    j.ChromaColorRange = 40;
    j.ChromaBrightnessRange = 60;
  });
}
void BM_Rotate30(benchmark::State& s) {
  RunJob(s, 1920, 1080, 1920, 1080, 0, [](vl::CopyVideoJob& j) { j.RotateAngle = 30.0f; });
}

void BM_SharpnessMeasure1080p(benchmark::State& state) {
  Picture src(1920, 1080, 4);
  for (auto _ : state)
    benchmark::DoNotOptimize(vl::MeasureBitmapSharpness(src.bytes.data(), 4, 1920, 1080));
  state.counters["MP/s"] =
      benchmark::Counter(1920.0 * 1080 * 1e-6 * state.iterations(), benchmark::Counter::kIsRate);
}

#define VL_THREADS ->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_FastCopy1080p) VL_THREADS;
BENCHMARK(BM_Bilinear720pTo1080p) VL_THREADS;
BENCHMARK(BM_Box1080pTo480x270) VL_THREADS;
BENCHMARK(BM_BilinearAllAdjustments) VL_THREADS;
BENCHMARK(BM_ChromaKey1080p) VL_THREADS;
BENCHMARK(BM_Rotate30) VL_THREADS;
BENCHMARK(BM_SharpnessMeasure1080p)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
