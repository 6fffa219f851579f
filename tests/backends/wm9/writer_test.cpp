// Writing ASF files: what was put is what is read back, key frames as far
// apart as the bit rate allows, failures of the disk reported, sizes the
// encoder cannot take refused at once.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "backends/wm9/wm9_state.h"
#include "mediaio/mediaio.h"
#include "tests/backends/wm9/wm9_support.h"

namespace {

using wm9test::Diagnostics;

constexpr int kW = backendtest::kClipWidth;
constexpr int kH = backendtest::kClipHeight;

// The engine's side of an output record: its frame and chunk buffers.
struct Output {
  WM9struct rec{};
  std::vector<uint8_t> frame;
  std::vector<uint8_t> audio;
  int channels, rate;

  explicit Output(float fps, int channels_ = 2, int rate_ = 44100, int bits = 16)
      : frame(size_t(kW) * kH * 4), channels(channels_), rate(rate_) {
    rec.frameHeader = VlPackedFrameHeader(kW, kH, 32);
    rec.frame = frame.data();
    rec.outFps = fps;
    rec.outAudioChunkRate = fps;
    rec.audioFormat = VlPcmWaveFormat(uint16_t(channels), uint16_t(bits), uint32_t(rate));
    audio.resize(size_t(std::lround(rate / fps)) * rec.audioFormat.blockAlign);
    rec.audio = audio.data();
    rec.audioBytes = uint32_t(audio.size());
  }

  // Frame n drawn bottom-up with its number, and a chunk of a tone.
  void draw(int n) {
    const std::vector<uint8_t> px = backendtest::BlockCodedFrame(n);
    const size_t row = size_t(kW) * 4;
    for (int y = 0; y < kH; ++y)
      std::copy_n(px.begin() + long(size_t(y) * row), row, frame.begin() + long(size_t(kH - 1 - y) * row));
    const int samples = int(audio.size()) / rec.audioFormat.blockAlign;
    for (int i = 0; i < samples * channels; ++i) {
      const double v = std::sin(double(n * samples + i / channels) * 0.05);
      if (rec.audioFormat.bitsPerSample == 8) {
        audio[size_t(i)] = uint8_t(128 + 60 * v);
      } else {
        reinterpret_cast<int16_t*>(audio.data())[i] = int16_t(8000 * v);
      }
    }
  }

  // The engine's frame loop: prepare, draw, put.
  int putFrames(int frames, int* firstFailure = nullptr) {
    for (int n = 0; n < frames; ++n) {
      EXPECT_EQ(WM9PutPrepare(&rec), 0);
      draw(n);
      const int v = WM9PutFrame(&rec, float(n) / rec.outFps);
      const int a = WM9PutAudio(&rec, float(n) / rec.outAudioChunkRate);
      for (int code : {v, a}) {
        if (code == 0) continue;
        if (firstFailure && *firstFailure == 0) *firstFailure = code;
        if (!firstFailure) ADD_FAILURE() << "frame " << n << ": " << code;
      }
    }
    return 0;
  }
};

// Key flags of the video packets, in order, through the ffmpeg command line.
std::vector<bool> VideoKeyFlags(const std::string& path) {
  const std::string listing = path + ".crc";
  EXPECT_TRUE(vltest::RunFfmpeg({"-i", path, "-map", "0:v", "-c", "copy", "-f", "framecrc", "-"},
                                listing));
  std::ifstream in(listing);
  std::vector<bool> keys;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    keys.push_back(line.find("F=0x0") == std::string::npos);
  }
  return keys;
}

class Wm9Writer : public wm9test::Module {};

// A prepare or a put that finds the writer threads still copying says so
// (-2, -999) rather than letting the engine draw over what they copy or
// taking a frame they cannot; nothing put is lost or written twice.
TEST_F(Wm9Writer, WaitsThatTimeOutSaySo) {
  const std::string path = backendtest::ClipPath("late-prepare.wmv");
  constexpr int kWide = 1920, kTall = 1080;
  std::vector<uint8_t> frame(size_t(kWide) * kTall * 4, 90);
  std::vector<uint8_t> audio(size_t(44100 / 25) * 4, 0);
  WM9struct rec{};
  rec.frameHeader = VlPackedFrameHeader(kWide, kTall, 32);
  rec.frame = frame.data();
  rec.outFps = 25;
  rec.outAudioChunkRate = 25;
  rec.audioFormat = VlPcmWaveFormat(2, 16, 44100);
  rec.audio = audio.data();
  rec.audioBytes = uint32_t(audio.size());
  ASSERT_EQ(WM9Create(path.c_str(), &rec), 0) << Diagnostics();
  int late = 0;
  for (int n = 0; n < 20; ++n) {
    ASSERT_EQ(WM9PutPrepare(&rec), 0);
    ASSERT_EQ(WM9PutFrame(&rec, float(n) / 25), 0);
    ASSERT_EQ(WM9PutAudio(&rec, float(n) / 25), 0);
    vl::wm9::gThreadWaitMs = 0;
    const int code = WM9PutPrepare(&rec);
    vl::wm9::gThreadWaitMs = 4000;
    EXPECT_TRUE(code == 0 || code == -2) << code;
    late += code == -2;
  }
  EXPECT_GT(late, 0) << "a 1080p frame was never still being copied";
  // A put that finds the thread still busy with the last frame takes
  // nothing (-999); one that finds it free (the copy can be that quick) is
  // written. Times only go forward, so every frame taken is written once.
  int refused = 0, written = 20;
  for (int n = 20; n < 100 && refused == 0; n += 2) {
    ASSERT_EQ(WM9PutFrame(&rec, float(n) / 25), 0);
    ++written;
    vl::wm9::gThreadWaitMs = 0;
    const int code = WM9PutFrame(&rec, float(n + 1) / 25);
    vl::wm9::gThreadWaitMs = 4000;
    ASSERT_TRUE(code == 0 || code == -999) << code;
    if (code == 0)
      ++written;
    else
      ++refused;
  }
  EXPECT_GT(refused, 0) << "the frame thread was never still busy";
  ASSERT_EQ(WM9Close(&rec), 0) << Diagnostics();
  EXPECT_EQ(VideoKeyFlags(path).size(), size_t(written));
}

TEST_F(Wm9Writer, WhatWasPutIsReadBack) {
  const std::string path = backendtest::ClipPath("written.wmv");
  Output out(25);
  out.rec.outVideoKbps = 2000;
  out.rec.outAudioKbps = 128;
  ASSERT_EQ(WM9Create(path.c_str(), &out.rec), 0) << Diagnostics();
  EXPECT_EQ(out.rec.outputMode, 1);
  out.putFrames(60);
  EXPECT_EQ(WM9Close(&out.rec), 0) << Diagnostics();
  EXPECT_EQ(out.rec.internal, nullptr);

  vl::mediaio::Status st;
  auto reader = vl::mediaio::Reader::Open(path, {.formats = {"asf"}}, &st);
  ASSERT_TRUE(reader) << st.message;
  const vl::mediaio::MediaInfo& info = reader->info();
  EXPECT_EQ(info.formatName, "asf");
  EXPECT_EQ(info.video.codecName, "wmv2");
  EXPECT_EQ(info.audio.codecName, "wmav2");
  EXPECT_EQ(info.audio.sampleRate, 44100);
  EXPECT_EQ(info.audio.channels, 2);
  // Every frame once, in order, and no copy of the last one at the close.
  EXPECT_EQ(VideoKeyFlags(path).size(), 60u);
  std::vector<uint8_t> px(size_t(kW) * kH * 4);
  for (int n = 0; n < 60; ++n) {
    ASSERT_TRUE(reader->frameInto(n / 25.0, vl::mediaio::PixelLayout::kBGRA,
                                  vl::mediaio::RowOrder::kBottomUp, px.data(), kW * 4, kW, kH)
                    .ok());
    EXPECT_EQ(backendtest::BlockCodedIndex(px.data(), 4, false), n);
  }
  // The sound lasts as long as the pictures.
  std::vector<uint8_t> pcm(size_t(3 * 44100) * 4);
  int64_t delivered = 0;
  ASSERT_TRUE(reader->readAudio(0, 3 * 44100, pcm.data(), &delivered).ok());
  EXPECT_NEAR(double(delivered) / 44100, 60 / 25.0, 0.1);
}

TEST_F(Wm9Writer, KeyFramesAsFarApartAsTheBitRateAllows) {
  const struct {
    uint32_t kbps;
    int seconds;
  } cases[] = {{250, 8}, {500, 6}, {1000, 4}, {2000, 3}};
  const int fps = 10, frames = 200;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kbps);
    const std::string path = backendtest::ClipPath("keys-" + std::to_string(c.kbps) + ".wmv");
    Output out{float(fps)};
    out.rec.outVideoKbps = c.kbps;
    ASSERT_EQ(WM9Create(path.c_str(), &out.rec), 0) << Diagnostics();
    out.putFrames(frames);
    ASSERT_EQ(WM9Close(&out.rec), 0) << Diagnostics();
    const std::vector<bool> keys = VideoKeyFlags(path);
    ASSERT_EQ(keys.size(), size_t(frames));
    int last = -1, widest = 0;
    for (int n = 0; n < frames; ++n) {
      if (!keys[size_t(n)]) continue;
      widest = std::max(widest, n - last);
      last = n;
    }
    widest = std::max(widest, frames - last);
    EXPECT_TRUE(keys[0]);
    EXPECT_LE(widest, c.seconds * fps);
    // Not merely more often: the spacing is used.
    EXPECT_GE(widest, c.seconds * fps - 1);
  }
}

TEST_F(Wm9Writer, AudioIsConvertedToTheChosenFormat) {
  const struct {
    int channels, rate, bits;
    uint32_t kbps;
    int encodedRate, encodedChannels;
  } cases[] = {{2, 96000, 16, 128, 48000, 2}, {1, 22050, 8, 32, 22050, 1}, {2, 44100, 16, 0, 44100, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    const std::string path = backendtest::ClipPath("convert-" + std::to_string(c.rate) + ".wmv");
    Output out(25, c.channels, c.rate, c.bits);
    out.rec.outAudioKbps = c.kbps;
    ASSERT_EQ(WM9Create(path.c_str(), &out.rec), 0) << Diagnostics();
    out.putFrames(50);
    ASSERT_EQ(WM9Close(&out.rec), 0) << Diagnostics();
    vl::mediaio::MediaInfo info;
    ASSERT_TRUE(vl::mediaio::Probe(path, {.formats = {"asf"}}, &info).ok());
    EXPECT_EQ(info.audio.sampleRate, c.encodedRate);
    EXPECT_EQ(info.audio.channels, c.encodedChannels);
    EXPECT_NEAR(info.audio.durationSeconds, 2.0, 0.15);
  }
}

TEST_F(Wm9Writer, SizesAndFormatsTheEncoderCannotTakeAreRefusedAtCreate) {
  const struct {
    const char* name;
    int width, height, bits;
    uint32_t compression;
    int channels;
    int code;
  } cases[] = {{"odd width", 129, 64, 32, 0, 2, -15},   {"odd height", 128, 63, 32, 0, 2, -15},
               {"huge", 9000, 64, 32, 0, 2, -15},       {"empty", 0, 64, 32, 0, 2, -15},
               {"top-down", 128, -64, 32, 0, 2, -15},   {"16 bits", 128, 64, 16, 0, 2, -13},
               {"compressed", 128, 64, 32, 1, 2, -14}, {"three channels", 128, 64, 32, 0, 3, -17}};
  for (const auto& c : cases) {
    const std::string path = backendtest::ClipPath(std::string("refused-") + c.name + ".wmv");
    Output out(25);
    out.rec.frameHeader = VlPackedFrameHeader(uint32_t(c.width), uint32_t(c.height), uint16_t(c.bits));
    out.rec.frameHeader.height = c.height;
    out.rec.frameHeader.compression = c.compression;
    out.rec.audioFormat.channels = uint16_t(c.channels);
    EXPECT_EQ(WM9Create(path.c_str(), &out.rec), c.code) << c.name;
    EXPECT_EQ(out.rec.internal, nullptr) << c.name;
    struct stat st {};
    EXPECT_NE(stat(path.c_str(), &st), 0) << c.name << ": no file is left";
    EXPECT_EQ(WM9PutFrame(&out.rec, 0), -1);
    EXPECT_EQ(WM9PutPrepare(&out.rec), -1);
    EXPECT_EQ(WM9Close(&out.rec), 0);
  }
}

TEST_F(Wm9Writer, PlacesThatCannotBeWrittenAreRefused) {
  for (const std::string& path : {std::string("/dev/full"), backendtest::ClipPath("no-dir/x.wmv")}) {
    Output out(25);
    EXPECT_EQ(WM9Create(path.c_str(), &out.rec), -4) << path;
    EXPECT_EQ(out.rec.internal, nullptr);
  }
}

TEST_F(Wm9Writer, AFullDiskIsReportedByTheWritesAndTheClose) {
  const std::string path = backendtest::ClipPath("full.wmv");
  Output out(25);
  out.rec.outVideoKbps = 8000;
  ASSERT_EQ(WM9Create(path.c_str(), &out.rec), 0) << Diagnostics();
  // The file may grow no further than 48 KiB: writes past it fail as on a
  // full disk.
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  const rlimit saved = limit;
  limit.rlim_cur = 48 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  int firstFailure = 0;
  out.putFrames(150, &firstFailure);
  const int closed = WM9Close(&out.rec);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_LT(closed, 0) << Diagnostics();
  if (firstFailure != 0) {
    EXPECT_GE(firstFailure, 2196) << Diagnostics();
    EXPECT_LE(firstFailure, 2199);
  }
}

TEST_F(Wm9Writer, EndWithRecordsOpenThenClose) {
  const std::string input = wm9test::AsfClip("end-input.wmv", 25, "25", true);
  WM9struct in{};
  ASSERT_EQ(WM9Open(input.c_str(), &in), 0) << Diagnostics();
  WM9SetPlaybackRate(&in, 25);
  ASSERT_EQ(WM9GetFrame(&in, 0.2f), 0);
  const std::string path = backendtest::ClipPath("end-output.wmv");
  Output out(25);
  ASSERT_EQ(WM9Create(path.c_str(), &out.rec), 0) << Diagnostics();
  out.putFrames(10);

  WM9End();
  EXPECT_EQ(WM9PutFrame(&out.rec, 0.4f), -999);
  EXPECT_EQ(WM9PutAudio(&out.rec, 0.4f), -999);
  EXPECT_EQ(WM9PutPrepare(&out.rec), 0);  // nothing left to wait for
  EXPECT_NE(WM9GetFrame(&in, 0.6f), 0);
  EXPECT_EQ(in.frame, nullptr);

  EXPECT_EQ(WM9Close(&in), 0);
  EXPECT_EQ(WM9Close(&out.rec), 0) << Diagnostics();  // what was put is a whole file
  EXPECT_EQ(VideoKeyFlags(path).size(), 10u);
}

}  // namespace
