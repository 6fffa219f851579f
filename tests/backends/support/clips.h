// Media for the backend modules' tests, made with the ffmpeg command line
// as cameras and other programs write it. Every picture carries its frame
// number in black and white blocks that survive lossy coding, so a test can
// tell exactly which frame a module delivered.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/ffmpeg_cli.h"

namespace backendtest {

inline constexpr int kClipWidth = 128;
inline constexpr int kClipHeight = 64;
// 16 blocks of 16 x 32 pixels: bit k of the frame number is block k (eight
// across the top half, then eight across the bottom half), white for 1.
inline constexpr int kBlockWidth = 16;
inline constexpr int kBlockHeight = 32;

// A folder of this test process's own, below TMPDIR (the build tree's).
inline const std::string& ClipDir() {
  static const std::string dir = [] {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/backend-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return dir;
}

inline std::string ClipPath(const std::string& name) { return ClipDir() + "/" + name; }

// Frame `index` as BGRA rows, top-down.
inline std::vector<uint8_t> BlockCodedFrame(int index) {
  std::vector<uint8_t> px(size_t(kClipWidth) * kClipHeight * 4);
  for (int y = 0; y < kClipHeight; ++y) {
    for (int x = 0; x < kClipWidth; ++x) {
      const int bit = (y / kBlockHeight) * 8 + x / kBlockWidth;
      const uint8_t v = (index >> bit) & 1 ? 255 : 0;
      uint8_t* p = &px[(size_t(y) * kClipWidth + x) * 4];
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  }
  return px;
}

// The frame number a picture of the clip's size carries; -1 when a block
// is neither clearly black nor clearly white. `bytesPerPixel` 3 or 4; rows
// `topDown` or bottom-up, packed unless `stride` says otherwise.
inline int BlockCodedIndex(const uint8_t* px, int bytesPerPixel, bool topDown, int stride = 0) {
  if (stride == 0) stride = kClipWidth * bytesPerPixel;
  int index = 0;
  for (int bit = 0; bit < 16; ++bit) {
    const int x = (bit % 8) * kBlockWidth + kBlockWidth / 2;
    const int yTop = (bit / 8) * kBlockHeight + kBlockHeight / 2;
    const int y = topDown ? yTop : kClipHeight - 1 - yTop;
    const uint8_t g = px[size_t(y) * size_t(stride) + size_t(x) * size_t(bytesPerPixel) + 1];
    if (g > 160) {
      index |= 1 << bit;
    } else if (g > 95) {
      return -1;
    }
  }
  return index;
}

// `frames` block-coded frames as a raw BGRA file, for ffmpeg to read.
inline std::string RawFrames(int frames) {
  const std::string path = ClipPath("frames-" + std::to_string(frames) + ".bgra");
  if (FILE* f = fopen(path.c_str(), "rb")) {
    fclose(f);
    return path;
  }
  const std::string part = path + ".part";
  FILE* f = fopen(part.c_str(), "wb");
  if (!f) return path;
  for (int i = 0; i < frames; ++i) {
    const std::vector<uint8_t> px = BlockCodedFrame(i);
    fwrite(px.data(), 1, px.size(), f);
  }
  fclose(f);
  rename(part.c_str(), path.c_str());
  return path;
}

struct ClipRecipe {
  int frames = 50;
  std::string rate = "25";  // as ffmpeg takes it: "25", "30000/1001"
  std::vector<std::string> videoArgs = {"-c:v", "libx264", "-preset", "ultrafast", "-qp", "10",
                                        "-pix_fmt", "yuv420p"};
  // Extra inputs and their codec settings, placed after the video input
  // (for example a lavfi sine for sound); empty for no audio.
  std::vector<std::string> audioInputs;
  std::vector<std::string> audioArgs;
  std::vector<std::string> outputArgs;  // container options, "-shortest", ...
};

// Makes `name` from a recipe; fails the test when ffmpeg does.
inline std::string MakeClip(const std::string& name, const ClipRecipe& recipe) {
  const std::string path = ClipPath(name);
  std::vector<std::string> args = {"-f", "rawvideo", "-pix_fmt", "bgra", "-s",
                                   std::to_string(kClipWidth) + "x" + std::to_string(kClipHeight),
                                   "-r", recipe.rate, "-i", RawFrames(recipe.frames)};
  args.insert(args.end(), recipe.audioInputs.begin(), recipe.audioInputs.end());
  args.insert(args.end(), recipe.videoArgs.begin(), recipe.videoArgs.end());
  args.insert(args.end(), recipe.audioArgs.begin(), recipe.audioArgs.end());
  args.insert(args.end(), recipe.outputArgs.begin(), recipe.outputArgs.end());
  args.push_back(path);
  EXPECT_TRUE(vltest::RunFfmpeg(args)) << "ffmpeg could not make " << name;
  return path;
}

}  // namespace backendtest
