// The standard scene, composited by the engine from raw BGRA frames:
// a full-frame 1:1 background, a 1920x1080 source scaled bilinear into a
// 960x540 picture-in-picture at 30 % transparency 40 pixels from the top
// right corner, and a 320x240 overlay with alpha placed 1:1 40 pixels from
// the bottom left corner. Output frames are written raw to a file, in the
// same row order as the inputs, so that bench/side_by_side.sh can compare
// them with ffmpeg's pixel for pixel.
//
//   vl_scene_bench <background.raw> <pip.raw> <overlay.raw> <output> <frames> <threads>
//
// Prints the wall time in seconds.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/render/compose/compositor.h"
#include "engine/render/compose/copy_workers.h"

namespace {

constexpr int kW = 1920, kH = 1080, kOvW = 320, kOvH = 240;

bool ReadFrame(int fd, std::vector<uint8_t>& buf) {
  size_t done = 0;
  while (done < buf.size()) {
    const ssize_t n = read(fd, buf.data() + done, buf.size() - done);
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

bool WriteFrame(int fd, const std::vector<uint8_t>& buf) {
  size_t done = 0;
  while (done < buf.size()) {
    const ssize_t n = write(fd, buf.data() + done, buf.size() - done);
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// A job placing all of src in the w x h rectangle at x, y of out.
vl::CopyVideoJob Job(const std::vector<uint8_t>& src, int sw, int sh, std::vector<uint8_t>& out,
                     uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
  vl::CopyVideoJob job = vl::WholePictureJob(src.data(), sw, sh, 4, out.data(), kW, kH, 4);
  job.State = vl::kJobRecomputeOnce;
  job.DstX1 = x;
  job.DstY1 = y;
  job.DstX2 = x + w - 1;
  job.DstY2 = y + h - 1;
  return job;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr,
                 "usage: vl_scene_bench <background.raw> <pip.raw> <overlay.raw> <output> "
                 "<frames> <threads>\n");
    return 2;
  }
  const int frames = std::atoi(argv[5]);
  const int threads = std::atoi(argv[6]);
  const int bgFd = open(argv[1], O_RDONLY), pipFd = open(argv[2], O_RDONLY),
            ovFd = open(argv[3], O_RDONLY);
  const int outFd = open(argv[4], O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (bgFd < 0 || pipFd < 0 || ovFd < 0 || outFd < 0 || frames <= 0 || threads <= 0) {
    std::fprintf(stderr, "cannot open the frames\n");
    return 1;
  }
  vl::StartCopyVideoPool(threads);
  std::vector<uint8_t> bg(size_t(kW) * kH * 4), pip(bg.size()), ov(size_t(kOvW) * kOvH * 4),
      out(bg.size());
  // The compositor counts rows from the bottom; the raw frames hold them
  // top-down, as ffmpeg writes them. Handed such frames it works on every
  // picture upside down alike, so row numbers here are counted from the top
  // of the picture as seen, and the layout is ffmpeg's exactly.
  vl::CopyVideoJob bgJob = Job(bg, kW, kH, out, 0, 0, kW, kH);
  vl::CopyVideoJob pipJob = Job(pip, kW, kH, out, kW - 960 - 40, 40, 960, 540);
  pipJob.Transparency = 30;
  vl::CopyVideoJob ovJob = Job(ov, kOvW, kOvH, out, 40, kH - kOvH - 40, kOvW, kOvH);

  const auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    if (!ReadFrame(bgFd, bg) || !ReadFrame(pipFd, pip) || !ReadFrame(ovFd, ov)) {
      std::fprintf(stderr, "frame %d missing\n", f);
      return 1;
    }
    vl::CopyVideoFrameMP(&bgJob, threads, 0, 2);
    vl::CopyVideoFrameFinishMP();
    vl::CopyVideoFrameMP(&pipJob, threads, 0, 2);
    vl::CopyVideoFrameFinishMP();
    vl::CopyVideoFrameMP(&ovJob, threads, 0, 2);
    vl::CopyVideoFrameFinishMP();
    if (!WriteFrame(outFd, out)) return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  vl::EndCopyVideoThreads();
  std::printf("%.3f\n", seconds);
  return 0;
}
