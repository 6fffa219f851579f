// AVI files for the module's tests, made once per test process with the
// ffmpeg command line, and small helpers to read what the module answers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backends/contract/vl_backend.h"
#include "tests/backends/support/clips.h"

namespace dstest {

inline constexpr int kFrames = 50;  // at 25 a second: two seconds
inline constexpr double kFrameRate = 25;
inline constexpr int kRate = 48000;  // the stereo files' sample rate

// MPEG-4 video as camera AVIs carry it: key frames far apart, so that a
// far frame needs many decodes; quality high enough for the blocks.
inline std::vector<std::string> XvidVideo() {
  return {"-c:v", "mpeg4", "-vtag", "XVID", "-q:v", "2", "-g", "250"};
}

// Stereo 16-bit PCM, `seconds` long, from a source `expression` of t.
inline std::vector<std::string> StereoSource(double seconds, const std::string& expression) {
  return {"-f", "lavfi", "-i",
          "aevalsrc=" + expression + ":s=" + std::to_string(kRate) + ":c=stereo:d=" +
              std::to_string(seconds)};
}

// Two seconds of block-coded video with two seconds of a 440 Hz tone.
inline const std::string& VideoWithAudio() {
  static const std::string path = [] {
    backendtest::ClipRecipe recipe;
    recipe.frames = kFrames;
    recipe.videoArgs = XvidVideo();
    recipe.audioInputs = StereoSource(2.0, "0.4*sin(2*PI*440*t)");
    recipe.audioArgs = {"-c:a", "pcm_s16le"};
    return backendtest::MakeClip("av.avi", recipe);
  }();
  return path;
}

// The same picture with audio that ends at 1.5 s, half a second before it.
inline const std::string& AudioEndsEarly() {
  static const std::string path = [] {
    backendtest::ClipRecipe recipe;
    recipe.frames = kFrames;
    recipe.videoArgs = XvidVideo();
    recipe.audioInputs = StereoSource(1.5, "0.4*sin(2*PI*440*t)");
    recipe.audioArgs = {"-c:a", "pcm_s16le"};
    return backendtest::MakeClip("short-audio.avi", recipe);
  }();
  return path;
}

// Video only.
inline const std::string& VideoOnly() {
  static const std::string path = [] {
    backendtest::ClipRecipe recipe;
    recipe.frames = kFrames;
    recipe.videoArgs = XvidVideo();
    return backendtest::MakeClip("video-only.avi", recipe);
  }();
  return path;
}

// Audio that is silent for its first half second, then a steady level
// (`bits` 8 mono at 22050 Hz, or 16 stereo at kRate), so that the first
// sound is exactly one sample.
struct LateSound {
  std::string path;
  int bits;
  int channels;
  int rate;
  double silentSeconds;
};
inline LateSound LateSoundFile(int bits) {
  const int channels = bits == 8 ? 1 : 2;
  const int rate = bits == 8 ? 22050 : kRate;
  const std::string name = "late-sound-" + std::to_string(bits) + ".avi";
  backendtest::ClipRecipe recipe;
  recipe.frames = kFrames;
  recipe.videoArgs = XvidVideo();
  recipe.audioInputs = {"-f", "lavfi", "-i",
                      "aevalsrc=0.5:s=" + std::to_string(rate) + ":c=" +
                          (channels == 1 ? "mono" : "stereo") + ":d=2"};
  recipe.audioArgs = {"-af", "adelay=500:all=1", "-c:a", bits == 8 ? "pcm_u8" : "pcm_s16le",
                    "-t", "2"};
  return {backendtest::MakeClip(name, recipe), bits, channels, rate, 0.5};
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The audio of `path` as the ffmpeg command line decodes it: 16-bit stereo
// at kRate, from the file's start.
inline std::vector<uint8_t> ReferencePcm(const std::string& path) {
  const std::string out = path + ".s16";
  EXPECT_TRUE(vltest::RunFfmpeg({"-i", path, "-map", "0:a", "-f", "s16le", "-ac", "2", "-ar",
                                 std::to_string(kRate), out}));
  return ReadBytes(out);
}

// A copy of `path` whose video codec is one no decoder knows: the four
// characters in the video stream header and in its bitmap header become
// "ZZZZ".
inline std::string WithUnknownVideoCodec(const std::string& path, const std::string& name) {
  std::vector<uint8_t> avi = ReadBytes(path);
  const std::string text(avi.begin(), avi.end());
  // The video stream header: "strh", its size, then the type "vids".
  size_t strh = text.find("strh");
  while (strh != std::string::npos && text.compare(strh + 8, 4, "vids") != 0)
    strh = text.find("strh", strh + 1);
  EXPECT_NE(strh, std::string::npos);
  if (strh == std::string::npos) return path;
  // The stream header's handler follows its type; the bitmap header's
  // compression is 16 bytes into the format chunk's data.
  const size_t strf = text.find("strf", strh);
  EXPECT_NE(strf, std::string::npos);
  if (strf == std::string::npos) return path;
  for (size_t at : {strh + 12, strf + 8 + 16}) std::memcpy(&avi[at], "ZZZZ", 4);
  const std::string out = backendtest::ClipPath(name);
  WriteBytes(out, avi);
  return out;
}

inline std::string Diagnostics() {
  const int size = DsGetDiagnostics(nullptr, 0) + 1;
  std::string text(size_t(size), '\0');
  DsGetDiagnostics(text.data(), size);
  text.resize(text.find('\0'));
  return text;
}

// A record as the engine hands it over: zeroed, or carrying the
// audio-only request.
inline DSstruct FreshRecord(bool audioOnly = false) {
  DSstruct rec{};
  if (audioOnly) {
    rec.hasVideo = VL_DS_AUDIO_ONLY_VIDEO;
    rec.hasAudio = VL_DS_AUDIO_ONLY_AUDIO;
  }
  return rec;
}

// Every test starts and ends the module as the engine does.
class DsModuleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(DsInit(), 0); }
  void TearDown() override { DsEnd(); }
};

}  // namespace dstest
