// Drives the QuickTime and Windows Media modules through their exports, as
// the engine does, for bench/backends/backends.sh.
//
//   vl_backend_bench decode FILE          every frame in order, with prepare
//   vl_backend_bench scrub FILE N SEED    N seeded random fetches; prints the
//                                         median and 95th percentile in ms
//   vl_backend_bench encode qt|wm RAW W H FRAMES OUT
//                                         FRAMES frames from the raw BGRA
//                                         file RAW (cycled) with a tone, at 30 fps
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "backends/contract/vl_backend.h"

namespace {

int Fail(const char* what, int code) {
  std::fprintf(stderr, "%s failed with code %d\n", what, code);
  return 1;
}

int Decode(const char* path) {
  QTstruct rec{};
  if (int code = QtOpen(path, &rec)) return Fail("QtOpen", code);
  const float fps = 30;
  QtSetPlaybackRate(&rec, fps);
  int frames = 0;
  uint64_t sum = 0;  // touch the pixels, as a compositor would
  for (int n = 0;; ++n) {
    const float t = float(n) / fps;
    if (t >= rec.duration) break;  // the last frame ends where the movie does
    QtPrepareFrame(&rec, t);
    if (int code = QtGetFrame(&rec, t)) return Fail("QtGetFrame", code);
    sum += rec.frame[(size_t(n) * 4099) % rec.frameHeader.sizeImage];
    ++frames;
  }
  std::printf("%d frames (checksum %llu)\n", frames, (unsigned long long)sum);
  return QtClose(&rec);
}

int Scrub(const char* path, int count, unsigned seed) {
  QTstruct rec{};
  if (int code = QtOpen(path, &rec)) return Fail("QtOpen", code);
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> when(0, rec.duration);
  std::vector<double> ms;
  for (int i = 0; i < count; ++i) {
    const float t = when(random);
    const auto start = std::chrono::steady_clock::now();
    if (int code = QtGetFrame(&rec, t)) return Fail("QtGetFrame", code);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("seeks %d median %.1f ms p95 %.1f ms\n", count, ms[ms.size() / 2],
              ms[std::min(ms.size() - 1, size_t(std::ceil(ms.size() * 0.95)) - 1)]);
  return QtClose(&rec);
}

template <typename Create, typename Put, typename PutAudio, typename Close>
int EncodeWith(Create create, Put put, PutAudio putAudio, Close close, const char* raw, int width,
               int height, int frames, const char* out, uint32_t videoKbps) {
  // Frames are read from the file as they are needed (over and over), as
  // the ffmpeg command line reads them: neither side holds them all.
  FILE* f = std::fopen(raw, "rb");
  if (!f) return Fail("opening the raw frames", -1);
  const size_t frameBytes = size_t(width) * size_t(height) * 4;
  const float fps = 30;
  const int rate = 48000;
  std::vector<uint8_t> frame(frameBytes);
  std::vector<int16_t> pcm(size_t(rate / 30) * 2);
  WM9struct rec{};
  rec.frameHeader = VlPackedFrameHeader(uint32_t(width), uint32_t(height), 32);
  rec.frame = frame.data();
  rec.outFps = fps;
  rec.outAudioChunkRate = fps;
  rec.outVideoKbps = videoKbps;
  rec.outAudioKbps = 128;
  rec.audioFormat = VlPcmWaveFormat(2, 16, rate);
  rec.audio = reinterpret_cast<uint8_t*>(pcm.data());
  if (int code = create(out, &rec)) return Fail("Create", code);
  for (int n = 0; n < frames; ++n) {
    if (std::fread(frame.data(), 1, frameBytes, f) != frameBytes) {
      std::rewind(f);
      if (std::fread(frame.data(), 1, frameBytes, f) != frameBytes)
        return Fail("reading the raw frames", -1);
    }
    for (size_t i = 0; i < pcm.size() / 2; ++i) {
      const double t = double(size_t(n) * pcm.size() / 2 + i) / rate;
      pcm[2 * i] = pcm[2 * i + 1] = int16_t(6000 * std::sin(2 * M_PI * 440 * t));
    }
    rec.audioBytes = uint32_t(pcm.size() * 2);
    if (int code = put(&rec, float(n) / fps)) return Fail("PutFrame", code);
    if (int code = putAudio(&rec, float(n) / fps)) return Fail("PutAudio", code);
  }
  std::fclose(f);
  if (int code = close(&rec)) return Fail("Close", code);
  return 0;
}

// The Windows Media writer takes the engine's buffers only once it has
// copied the last ones: PutPrepare comes before each new frame is drawn.
int WmPutFrame(WM9struct* rec, float t) {
  if (int code = WM9PutPrepare(rec)) return code;
  return WM9PutFrame(rec, t);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "decode" && argc == 3) {
    if (int code = QtInit()) return Fail("QtInit", code);
    return Decode(argv[2]);
  }
  if (mode == "scrub" && argc == 5) {
    if (int code = QtInit()) return Fail("QtInit", code);
    return Scrub(argv[2], std::atoi(argv[3]), unsigned(std::atoi(argv[4])));
  }
  if (mode == "encode" && argc == 8) {
    const std::string kind = argv[2];
    const int width = std::atoi(argv[4]), height = std::atoi(argv[5]), frames = std::atoi(argv[6]);
    if (kind == "qt") {
      if (int code = QtInit()) return Fail("QtInit", code);
      return EncodeWith(QtCreate, QtPutFrame, QtPutAudio, QtClose, argv[3], width, height, frames,
                        argv[7], 0);
    }
    if (kind == "wm") {
      if (int code = WM9Init()) return Fail("WM9Init", code);
      return EncodeWith(WM9Create, WmPutFrame, WM9PutAudio, WM9Close, argv[3], width, height,
                        frames, argv[7], 4000);
    }
  }
  std::fprintf(stderr,
               "usage: vl_backend_bench decode FILE | scrub FILE N SEED |\n"
               "       encode qt|wm RAW WIDTH HEIGHT FRAMES OUT\n");
  return 2;
}
