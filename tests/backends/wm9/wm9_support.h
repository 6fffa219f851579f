// What the module's tests share: the module started and ended around each
// test, its diagnostics as text, and ASF media made with the ffmpeg
// command line.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/contract/vl_backend.h"
#include "tests/backends/support/clips.h"

namespace wm9test {

inline std::string Diagnostics() {
  const int n = WM9GetDiagnostics(nullptr, 0);
  std::string text(size_t(n) + 1, '\0');
  WM9GetDiagnostics(text.data(), n + 1);
  text.resize(size_t(n));
  return text;
}

// The diagnostics noted since `before` was taken (the ring keeps 64).
inline std::string NotesSince(const std::string& before) {
  const std::string now = Diagnostics();
  // The ring may have dropped lines from the front: find the longest tail
  // of `before` that starts `now`.
  for (size_t cut = 0; cut <= before.size(); cut = before.find('\n', cut) + 1) {
    const std::string tail = before.substr(cut);
    if (now.compare(0, tail.size(), tail) == 0) return now.substr(tail.size());
    if (before.find('\n', cut) == std::string::npos) break;
  }
  return now;
}

class Module : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(WM9Init(), 0); }
  void TearDown() override { WM9End(); }
};

// Block-coded frames as wmv2 in ASF, optionally with a wmav2 sine.
inline std::string AsfClip(const std::string& name, int frames, const std::string& rate,
                           bool withAudio = false, const std::string& audioOffset = "") {
  backendtest::ClipRecipe recipe;
  recipe.frames = frames;
  recipe.rate = rate;
  recipe.videoArgs = {"-c:v", "wmv2", "-b:v", "2M"};
  if (withAudio) {
    if (!audioOffset.empty()) recipe.audioInputs = {"-itsoffset", audioOffset};
    const std::vector<std::string> sine = {"-f", "lavfi", "-i",
                                           "sine=frequency=440:sample_rate=44100:duration=30"};
    recipe.audioInputs.insert(recipe.audioInputs.end(), sine.begin(), sine.end());
    recipe.audioArgs = {"-c:a", "wmav2", "-b:a", "128k", "-ac", "2"};
    recipe.outputArgs = {"-shortest"};
  }
  recipe.outputArgs.insert(recipe.outputArgs.end(), {"-f", "asf"});
  return backendtest::MakeClip(name, recipe);
}

// Seconds of a 44.1 kHz stereo sine as an audio-only ASF file.
inline std::string WmaClip(const std::string& name, double seconds) {
  const std::string path = backendtest::ClipPath(name);
  EXPECT_TRUE(vltest::RunFfmpeg({"-f", "lavfi", "-i",
                                 "sine=frequency=440:sample_rate=44100:duration=" +
                                     std::to_string(seconds),
                                 "-ac", "2", "-c:a", "wmav2", "-b:a", "128k", "-f", "asf", path}));
  return path;
}

inline int FrameNumber(const WM9struct& rec) {
  return rec.frame ? backendtest::BlockCodedIndex(rec.frame, 4, false) : -2;
}

}  // namespace wm9test
