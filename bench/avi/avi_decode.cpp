// Fetches every frame of an AVI in order through the AVI handler
// (AviGetFrame: packed 24-bit BGR, bottom-up), as a render does, and prints
// the time taken. bench/avi/avi_decode.sh runs it beside the ffmpeg command
// line doing the same work.
#include <chrono>
#include <cstdio>

#include "engine/media/avi_state.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s VIDEO.avi\n", argv[0]);
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  vl::AviRecord rec{};
  if (vl::AviOpen(&rec, argv[1], true) != 0 || !rec.hasVideo) {
    std::fprintf(stderr, "cannot read video from %s\n", argv[1]);
    vl::AviClose(&rec);
    return 1;
  }
  unsigned checksum = 0;
  for (uint32_t n = 0; n < rec.frameCount; ++n) {
    if (vl::AviGetFrame(&rec, float(n / double(rec.fps))) != 0) {
      std::fprintf(stderr, "frame %u failed\n", n);
      vl::AviClose(&rec);
      return 1;
    }
    checksum += rec.frame[rec.frameHeader.sizeImage / 2];
  }
  const uint32_t frames = rec.frameCount;
  vl::AviClose(&rec);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%u frames in %.3f s (%.1f frames/s, checksum %u)\n", frames, seconds,
              frames / seconds, checksum);
  return 0;
}
