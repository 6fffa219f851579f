// Writes the BGRA frames of a raw file (bottom-up rows, as the engine keeps
// them) through mediaio's writer as MPEG-4 in AVI, cycling through the file
// until `frames` are written, and prints the time taken.
// bench/mediaio/mediaio_encode.sh runs it beside the ffmpeg command line.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mediaio/mediaio.h"

using namespace vl::mediaio;

int main(int argc, char** argv) {
  if (argc < 7) {
    std::fprintf(stderr, "usage: %s RAW WIDTH HEIGHT FRAMES BITRATE OUT.avi\n", argv[0]);
    return 2;
  }
  const int width = std::atoi(argv[2]);
  const int height = std::atoi(argv[3]);
  const int frames = std::atoi(argv[4]);
  const size_t frameBytes = static_cast<size_t>(width) * height * 4;
  // Mapped, not copied: the frames come from the page cache as ffmpeg's do.
  const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  struct stat st {};
  const size_t size = fd >= 0 && fstat(fd, &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
  const size_t available = frameBytes ? size / frameBytes : 0;
  void* map = available ? mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
  if (map == MAP_FAILED) {
    std::fprintf(stderr, "no whole frame in %s\n", argv[1]);
    return 1;
  }

  WriterSettings s;
  s.format = "avi";
  s.video.codec = "mpeg4";
  s.video.codecTag = "XVID";
  s.video.width = width;
  s.video.height = height;
  s.video.frameRate = {30, 1};
  s.video.keyFrameInterval = 30;
  s.video.bitRate = std::atoll(argv[5]);
  const auto start = std::chrono::steady_clock::now();
  const uint8_t* firstFrame = static_cast<const uint8_t*>(map);
  Status status;
  auto writer = Writer::Create(argv[6], s, &status);
  if (!writer) {
    std::fprintf(stderr, "%s\n", status.message.c_str());
    return 1;
  }
  for (int n = 0; n < frames; ++n) {
    status = writer->writeVideo(firstFrame + (n % available) * frameBytes, width * 4);
    if (!status.ok()) break;
  }
  if (status.ok()) status = writer->finish();
  if (!status.ok()) {
    std::fprintf(stderr, "%s\n", status.message.c_str());
    return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d frames in %.3f s (%.1f frames/s)\n", frames, seconds, frames / seconds);
  return 0;
}
