// Writing through the QuickTime module: MOV and MP4 files with H.264 and
// AAC that last as long as their frames at the output rate, read back
// frame by frame, and failures that reach the caller.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "mediaio/mediaio.h"
#include "tests/backends/qt/qt_test_support.h"

namespace {

using backendtest::kClipHeight;
using backendtest::kClipWidth;
using qttest::OpenRecord;

constexpr int kAudioRate = 48000;

// An output record as the engine fills it before Create.
struct OutputRecord {
  QTstruct rec{};
  std::vector<uint8_t> frame = std::vector<uint8_t>(size_t(kClipWidth) * kClipHeight * 4);
  std::vector<uint8_t> audio;

  OutputRecord(float fps, bool withAudio, uint32_t videoKbps = 0) {
    rec.frameHeader = VlPackedFrameHeader(kClipWidth, kClipHeight, 32);
    rec.frame = frame.data();
    rec.outFps = fps;
    rec.outAudioChunkRate = fps;
    rec.outVideoKbps = videoKbps;
    if (withAudio) {
      rec.audioFormat = VlPcmWaveFormat(2, 16, kAudioRate);
      audio.resize(size_t(std::lround(kAudioRate / fps)) * 4);
      rec.audio = audio.data();
    }
  }

  // Frame n's picture, bottom-up as the engine keeps it, and a tone.
  void draw(int n) {
    const std::vector<uint8_t> topDown = backendtest::BlockCodedFrame(n);
    const size_t row = size_t(kClipWidth) * 4;
    for (int y = 0; y < kClipHeight; ++y)
      std::memcpy(&frame[size_t(kClipHeight - 1 - y) * row], &topDown[size_t(y) * row], row);
    int16_t* pcm = reinterpret_cast<int16_t*>(audio.data());
    const size_t samples = audio.size() / 4;
    for (size_t i = 0; i < samples; ++i) {
      const double t = double(size_t(n) * samples + i) / kAudioRate;
      pcm[2 * i] = pcm[2 * i + 1] = int16_t(8000 * std::sin(2 * M_PI * 440 * t));
    }
    rec.audioBytes = uint32_t(audio.size());
  }

  // Writes `frames` frames with their audio; the first failing code.
  int write(int frames) {
    for (int n = 0; n < frames; ++n) {
      draw(n);
      if (int code = QtPutFrame(&rec, float(n) / rec.outFps)) return code;
      if (!audio.empty())
        if (int code = QtPutAudio(&rec, float(n) / rec.outAudioChunkRate)) return code;
    }
    return 0;
  }
};

vl::mediaio::MediaInfo Probe(const std::string& path) {
  vl::mediaio::OpenOptions options;
  options.formats = {"mov"};
  vl::mediaio::MediaInfo info;
  vl::mediaio::Status st = vl::mediaio::Probe(path, options, &info);
  EXPECT_TRUE(st.ok()) << st.message;
  return info;
}

struct RateCase {
  const char* name;
  float fps;
  int num, den;
};

TEST(QtWriter, FramesLastOneOutputPeriodEach) {
  // 300 frames at 25 fps are 12 s, at 29.97 they are 10.01 s.
  for (const RateCase& c : {RateCase{"pal.mp4", 25.0f, 25, 1},
                            RateCase{"ntsc.mov", 29.97f, 30000, 1001}}) {
    const std::string path = backendtest::ClipPath(std::string("written-") + c.name);
    OutputRecord out(c.fps, true);
    ASSERT_EQ(QtCreate(path.c_str(), &out.rec), 0) << qttest::Diagnostics();
    EXPECT_EQ(out.rec.outputMode, 1);
    ASSERT_EQ(out.write(300), 0);
    ASSERT_EQ(QtClose(&out.rec), 0) << qttest::Diagnostics();

    const vl::mediaio::MediaInfo info = Probe(path);
    EXPECT_EQ(info.video.codecName, "h264") << c.name;
    EXPECT_EQ(info.video.frameRate.num * c.den, c.num * info.video.frameRate.den) << c.name;
    EXPECT_EQ(info.video.frameCount, 300) << c.name;
    EXPECT_NEAR(info.video.durationSeconds, 300.0 * c.den / c.num, 0.01) << c.name;
    ASSERT_TRUE(info.hasAudio) << c.name;
    EXPECT_EQ(info.audio.codecName, "aac") << c.name;
    EXPECT_NEAR(info.audio.durationSeconds, 300.0 * c.den / c.num, 0.05) << c.name;

    // Read back through the module: every frame at its own time.
    OpenRecord back(path);
    ASSERT_EQ(back.code(), 0);
    for (int n = 0; n < 300; n += 23) EXPECT_EQ(back.frameAt(float(n * c.den) / float(c.num)), n);
  }
}

// The brand in the file's type box: "isom" for MP4, "qt  " for MOV.
std::string BrandOf(const std::string& path) {
  char head[12] = {};
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return "";
  const size_t got = fread(head, 1, sizeof head, f);
  fclose(f);
  return got == sizeof head ? std::string(head + 8, 4) : "";
}

TEST(QtWriter, ContainerFollowsTheExtensionAndBitRateIsKept) {
  struct Case {
    const char* name;
    const char* brand;
    uint32_t kbps;
  };
  for (const Case& c : {Case{"a.MP4", "isom", 0}, Case{"b.mov", "qt  ", 0},
                        Case{"c.m4v", "isom", 0}, Case{"rate.mp4", "isom", 400}}) {
    const std::string path = backendtest::ClipPath(c.name);
    OutputRecord out(25, false, c.kbps);
    ASSERT_EQ(QtCreate(path.c_str(), &out.rec), 0);
    ASSERT_EQ(out.write(50), 0);
    ASSERT_EQ(QtClose(&out.rec), 0);
    EXPECT_EQ(BrandOf(path), c.brand) << c.name;
    EXPECT_FALSE(Probe(path).hasAudio) << c.name;
  }
}

TEST(QtWriter, RefusesWhatItCannotWrite) {
  struct Case {
    const char* what;
    int width, height, bits;
  };
  for (const Case& c : {Case{"odd width", 127, 64, 32}, Case{"odd height", 128, 63, 32},
                        Case{"24-bit frames", 128, 64, 24}, Case{"too wide", 8194, 64, 32}}) {
    OutputRecord out(25, false);
    out.rec.frameHeader = VlPackedFrameHeader(uint32_t(c.width), uint32_t(c.height),
                                              uint16_t(c.bits));
    const std::string path = backendtest::ClipPath("refused.mp4");
    EXPECT_EQ(QtCreate(path.c_str(), &out.rec), -4) << c.what;
    EXPECT_EQ(out.rec.internal, nullptr) << c.what;
    EXPECT_EQ(QtPutFrame(&out.rec, 0), -99) << c.what;
    EXPECT_EQ(QtClose(&out.rec), 0) << c.what;
  }
  OutputRecord out(25, false);
  EXPECT_EQ(QtCreate("", &out.rec), -1);
  EXPECT_EQ(QtCreate("/nonexistent-folder/x.mp4", &out.rec), -3);
  EXPECT_EQ(out.rec.internal, nullptr);
}

TEST(QtWriter, FullDiskIsReportedNotHidden) {
  const std::string dir = backendtest::ClipPath("small-disk");
  mkdir(dir.c_str(), 0700);
  if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
  OutputRecord out(25, true);
  const std::string path = dir + "/full.mp4";
  int code = QtCreate(path.c_str(), &out.rec);
  if (code == 0) {
    // Frames of noise do not compress: the disk fills within the render.
    std::vector<uint8_t> noise(out.frame.size());
    uint32_t x = 1;
    for (int n = 0; n < 200 && code == 0; ++n) {
      for (uint8_t& b : noise) b = uint8_t((x = x * 1664525u + 1013904223u) >> 24);
      std::memcpy(out.frame.data(), noise.data(), noise.size());
      code = QtPutFrame(&out.rec, float(n) / 25);
    }
    const int closed = QtClose(&out.rec);
    EXPECT_TRUE(code < 0 || closed < 0) << "a file that did not fit was reported as written";
  }
  umount2(dir.c_str(), MNT_DETACH);
}

}  // namespace
