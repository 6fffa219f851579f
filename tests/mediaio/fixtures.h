// Small media files made at test time, with what each frame and sample
// holds coded into it so that a test can tell which one it got.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "mediaio/mediaio.h"
#include "tests/support/ffmpeg_cli.h"
#include "tests/support/test_env.h"

namespace vltest::media {

using namespace vl::mediaio;
using vltest::RunFfmpeg;

inline constexpr int kWidth = 64;
inline constexpr int kHeight = 48;
inline constexpr int kFps = 25;
inline constexpr int kFrames = 50;          // 2 s
inline constexpr int kMarkRows = 8;         // black rows at the top of every picture
inline constexpr int kRate = 8000;          // audio samples per second
inline constexpr int kSamples = 2 * kRate;  // 2 s

// Frame i is grey level 10 + 4 i with black top rows.
inline uint8_t GreyOf(int frame) { return static_cast<uint8_t>(10 + 4 * frame); }

// A BGRA picture, rows bottom-up (as the engine keeps them).
inline std::vector<uint8_t> CodedPicture(int frame) {
  std::vector<uint8_t> px(static_cast<size_t>(kWidth) * kHeight * 4);
  for (int row = 0; row < kHeight; ++row) {  // row 0 is the bottom row
    const bool top = row >= kHeight - kMarkRows;
    const uint8_t g = top ? 0 : GreyOf(frame);
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(row) * kWidth + x) * 4];
      p[0] = p[1] = p[2] = g;
      p[3] = 255;
    }
  }
  return px;
}

// Which frame a decoded picture shows, read from a pixel of its grey area.
inline int FrameIndexOf(const VideoFrame& f, PixelLayout layout, RowOrder order) {
  const int bpp = layout == PixelLayout::kBGRA ? 4 : 3;
  // The middle of the grey area, away from the black band.
  const int topDownRow = kMarkRows + (kHeight - kMarkRows) / 2;
  const int row = order == RowOrder::kTopDown ? topDownRow : f.height - 1 - topDownRow;
  const uint8_t* p = f.pixels + static_cast<size_t>(row) * f.stride + (f.width / 2) * bpp;
  return static_cast<int>(std::lround((p[1] - 10) / 4.0));
}

// Stereo 16-bit sample k: left k mod 30000, right its negative.
inline int16_t LeftOf(int64_t k) { return static_cast<int16_t>(k % 30000); }

inline std::vector<int16_t> CountingPcm(int64_t first, int64_t count) {
  std::vector<int16_t> pcm(static_cast<size_t>(count) * 2);
  for (int64_t i = 0; i < count; ++i) {
    pcm[2 * i] = LeftOf(first + i);
    pcm[2 * i + 1] = static_cast<int16_t>(-LeftOf(first + i));
  }
  return pcm;
}

inline WriterSettings CodedAviSettings(bool withAudio) {
  WriterSettings s;
  s.format = "avi";
  s.video.codec = "mpeg4";
  s.video.codecTag = "XVID";
  s.video.width = kWidth;
  s.video.height = kHeight;
  s.video.frameRate = {kFps, 1};
  s.video.quantizer = 2;
  s.video.keyFrameInterval = 10;
  s.hasAudio = withAudio;
  s.audio.codec = "pcm_s16le";
  s.audio.channels = 2;
  s.audio.bits = 16;
  s.audio.sampleRate = kRate;
  return s;
}

// 2 s of coded frames (and counting stereo PCM) written with our writer.
inline std::string MakeCodedAvi(const std::string& name, bool withAudio = true) {
  const std::string path = TestDir() + "/" + name;
  Status st;
  auto writer = Writer::Create(path, CodedAviSettings(withAudio), &st);
  EXPECT_TRUE(writer) << st.message;
  if (!writer) return path;
  const int perFrame = kRate / kFps;
  for (int i = 0; i < kFrames; ++i) {
    std::vector<uint8_t> px = CodedPicture(i);
    EXPECT_TRUE(writer->writeVideo(px.data(), kWidth * 4).ok());
    if (withAudio) {
      std::vector<int16_t> pcm = CountingPcm(static_cast<int64_t>(i) * perFrame, perFrame);
      EXPECT_TRUE(
          writer->writeAudio(reinterpret_cast<const uint8_t*>(pcm.data()), pcm.size() * 2).ok());
    }
  }
  st = writer->finish();
  EXPECT_TRUE(st.ok()) << st.message;
  return path;
}

inline OpenOptions Formats(std::vector<std::string> formats) {
  OpenOptions o;
  o.formats = std::move(formats);
  return o;
}

// Reads `count` samples at `first` and returns the bytes delivered.
inline std::vector<uint8_t> ReadSamples(Reader& r, int64_t first, int64_t count,
                                        Status* st = nullptr) {
  const int ba = r.audioFormat().blockAlign();
  std::vector<uint8_t> out(static_cast<size_t>(count) * ba);
  int64_t got = 0;
  Status s = r.readAudio(first, count, out.data(), &got);
  EXPECT_TRUE(s.ok()) << s.message;
  if (st) *st = s;
  out.resize(static_cast<size_t>(got) * ba);
  return out;
}

}  // namespace vltest::media
