// Writes the BGRA frames of a raw file (bottom-up rows, as the engine keeps
// them) through the AVI writer with the compression options in use (the
// default preset unless changed), cycling through the file until `frames`
// are written, and prints the time taken. bench/avi/avi_encode.sh runs it
// beside the ffmpeg command line.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/media/avi_state.h"

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: %s RAW WIDTH HEIGHT FRAMES OUT.avi\n", argv[0]);
    return 2;
  }
  const int width = std::atoi(argv[2]);
  const int height = std::atoi(argv[3]);
  const int frames = std::atoi(argv[4]);
  const size_t frameBytes = size_t(width) * height * 4;
  // Mapped, not copied: the frames come from the page cache as ffmpeg's do.
  const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  struct stat st {};
  const size_t size = fd >= 0 && fstat(fd, &st) == 0 ? size_t(st.st_size) : 0;
  const size_t available = frameBytes ? size / frameBytes : 0;
  void* map = available ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
  if (map == MAP_FAILED) {
    std::fprintf(stderr, "no whole frame in %s\n", argv[1]);
    return 1;
  }
  const uint8_t* first = static_cast<const uint8_t*>(map);

  const auto start = std::chrono::steady_clock::now();
  vl::AviRecord rec{};
  rec.fps = 30.0f;
  rec.chunkRate = 0;  // video only, as the ffmpeg side
  rec.frameHeader.size = 40;
  rec.frameHeader.width = width;
  rec.frameHeader.height = height;
  rec.frameHeader.planes = 1;
  rec.frameHeader.bitCount = 32;
  rec.frameHeader.sizeImage = uint32_t(frameBytes);
  if (vl::AviCreate(&rec, argv[5]) != 0) {
    std::fprintf(stderr, "cannot create %s\n", argv[5]);
    return 1;
  }
  int result = 0;
  for (int n = 0; n < frames && result == 0; ++n) {
    rec.frame = const_cast<uint8_t*>(first + (size_t(n) % available) * frameBytes);
    result = vl::AviPutFrame(&rec, n, uint32_t(frameBytes));
  }
  const int closed = vl::AviClose(&rec);
  if (result != 0 || closed != 0) {
    std::fprintf(stderr, "writing failed (%d, %d)\n", result, closed);
    return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d frames in %.3f s (%.1f frames/s)\n", frames, seconds, frames / seconds);
  return 0;
}
