// Decodes every frame of a video in order through mediaio, as the engine
// does while rendering, converting each to packed BGR24, and prints the
// time taken. bench/mediaio/mediaio_decode.sh runs it beside the ffmpeg
// command line doing the same work.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mediaio/mediaio.h"

using namespace vl::mediaio;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s VIDEO [DECODER_THREADS]\n", argv[0]);
    return 2;
  }
  OpenOptions options;
  options.formats = {"avi", "mov", "matroska", "mpegts"};
  if (argc > 2) options.decoderThreads = std::atoi(argv[2]);
  const auto start = std::chrono::steady_clock::now();
  Status st;
  auto reader = Reader::Open(argv[1], options, &st);
  if (!reader || !reader->info().hasVideo) {
    std::fprintf(stderr, "%s\n", reader ? "no video" : st.message.c_str());
    return 1;
  }
  const VideoStreamInfo& v = reader->info().video;
  const double fps = v.frameRate.value() > 0 ? v.frameRate.value() : 25.0;
  const int64_t frames =
      v.frameCount > 0 ? v.frameCount : static_cast<int64_t>(reader->info().durationSeconds * fps);
  unsigned checksum = 0;
  for (int64_t n = 0; n < frames; ++n) {
    VideoFrame f;
    st = reader->frameAt(n / fps, PixelLayout::kBGR24, RowOrder::kBottomUp, &f);
    if (!st.ok()) {
      std::fprintf(stderr, "frame %lld: %s\n", static_cast<long long>(n), st.message.c_str());
      return 1;
    }
    checksum += f.pixels[(f.height / 2) * f.stride];
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%lld frames in %.3f s (%.1f frames/s, checksum %u)\n",
              static_cast<long long>(frames), seconds, frames / seconds, checksum);
  return 0;
}
