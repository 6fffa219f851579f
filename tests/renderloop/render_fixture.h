// What the render-loop tests share: solid-colour BMP stills, a render
// script written straight to the engine's script path, the stand-in media
// backends (the QuickTime one also writes "files", logging each frame and
// audio chunk) and a frame sink that keeps every frame shown.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "engine/api/velmora.h"
#include "engine/core/engine_info.h"
#include "engine/playback/preview_area.h"
#include "engine/playback/render_loop.h"
#include "engine/render/text/fonts.h"
#include "engine/script/script_files.h"
#include "engine/script/script_parser.h"
#include "tests/media/media_fixtures.h"
#include "tests/support/bmp_bytes.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/fresh_engine.h"
#include "tests/support/test_env.h"

namespace rendertest {

// Waits (in real time, at most a minute) for the render thread's render to
// end; its result.
inline int WaitForRender() {
  for (int i = 0; i < 6000 && IsPreviewPlaying(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(IsPreviewPlaying(), 0) << "the render did not end";
  int result = -1;
  GetLastRenderResult(&result, nullptr);
  return result;
}

// An engine started through its exports, without sound, whose sources
// are files placed on named positions.
class StartedEngineTest : public vltest::FreshEngineTest {
 protected:
  void SetUp() override {
    setenv("VL_AUDIO", "null", 1);
    ASSERT_EQ(InitVL(nullptr), 0);
  }
  void TearDown() override {
    StopPlayback();
    EndVL();
  }
  static int AddFileSource(const char* name, const std::string& file, const char* position) {
    EXPECT_EQ(AddSource(name), 0);
    const int index = GetSourceIndex(name);
    EXPECT_EQ(SetSourceFileName(index, file.c_str()), 0);
    EXPECT_EQ(SetSourceParam(index, VL_PARAM_OUTPUT_POSITION, GetPositionIndex(position)), 0);
    return index;
  }
};

// The widest gap, in any channel, between two 0xRRGGBB colours: a decoded
// file moves flat areas by a few levels (4:2:0 chroma, quantisation); a
// wrong colour is off by a hundred or more.
inline int ChannelGap(uint32_t a, uint32_t b) {
  int gap = 0;
  for (int shift : {0, 8, 16})
    gap = std::max(gap, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
  return gap;
}

using vltest::FileSizeLimit;

// A solid 24-bit BMP of size w x h in colour 0xRRGGBB.
inline std::string SolidBmp(const std::string& name, int w, int h, uint32_t rgb) {
  return mediatest::WriteTestFile(name, vltest::SolidBmpBytes(w, h, rgb));
}

// Every frame the sink was given, as 0xRRGGBB per pixel (rows bottom-up).
class FrameCapture {
 public:
  VlFrameSink sink() { return VlFrameSink{this, &FrameCapture::Present}; }
  std::vector<std::vector<uint32_t>> frames() {
    std::lock_guard lock(mutex_);
    return frames_;
  }
  int width = 0, height = 0;

 private:
  static int Present(void* user, const uint8_t* bgra, int w, int h, int stride) {
    auto* self = static_cast<FrameCapture*>(user);
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = bgra + size_t(y) * size_t(stride) + size_t(x) * 4;
        pixels[size_t(y) * size_t(w) + size_t(x)] = uint32_t(p[0]) | uint32_t(p[1]) << 8 |
                                                     uint32_t(p[2]) << 16;
      }
    std::lock_guard lock(self->mutex_);
    self->width = w;
    self->height = h;
    self->frames_.push_back(std::move(pixels));
    return 0;
  }
  std::mutex mutex_;
  std::vector<std::vector<uint32_t>> frames_;
};

// A new project in a fresh engine, on the stand-in backends (layer_ is made
// after the context and ended before it).
class RenderTest : public vltest::NewProjectTest {
 protected:
  void SetUp() override {
    NewProjectTest::SetUp();
    mediatest::Control("QT", "duration=10 width=32 height=24");
    layer_.clearCalls();
  }
  void TearDown() override {
    vl::PreviewEnd();
    vl::CloseScript();
    NewProjectTest::TearDown();  // closes the slots while the modules are loaded
  }

  static void Settings(int w, int h, float fps, int audioFormat = 0, uint32_t rate = 44100) {
    vl::RenderSettings s;
    s.width = w;
    s.height = h;
    s.fps = fps;
    s.audioFormat = audioFormat;
    s.sampleRate = rate;
    vl::SetRenderSettings(s);
  }
  static void Script(const std::string& text) { vltest::WriteFile(vl::Engine().scriptPath, text); }
  std::string OutPath() const { return vltest::TestDir() + "/out.mov"; }
  // A file render through the stand-in QuickTime writer.
  int RenderToFile(float end = 356400) {
    return vl::RenderLoop(OutPath().c_str(), vl::kOutputQuickTime, 0, end, 1000, 128, false);
  }
  std::vector<std::string> Calls(const std::string& prefix) const {
    return mediatest::Matching(layer_.calls(), prefix);
  }
  // The seconds or bytes after the call name: "QT PutFrame 0.100 ..." -> 0.1.
  std::vector<double> Numbers(const std::string& prefix) const {
    std::vector<double> out;
    for (const std::string& line : Calls(prefix)) out.push_back(std::stod(line.substr(prefix.size())));
    return out;
  }

  mediatest::MediaLayer layer_;
};

}  // namespace rendertest
