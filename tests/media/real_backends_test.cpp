// The engine with the backend modules it ships with: they load from the
// engine's own folder, and each kind of file reaches the module that reads
// it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <string>

#include "engine/api/velmora.h"
#include "engine/media/backend_loader.h"
#include "tests/backends/support/clips.h"
#include "mediaio/mediaio.h"
#include "tests/media/media_fixtures.h"
#include "tests/support/fresh_engine.h"

namespace {

using backendtest::ClipRecipe;
using backendtest::MakeClip;

// The media layer started on the modules beside the engine library.
class ShippedModules {
 public:
  ShippedModules() {
    unsetenv("VL_PLUGIN_DIR");
    vl::VideoFileInit();
  }
  ~ShippedModules() {
    while (vl::MediaInitCount() > 0) vl::VideoFileEnd();
  }
  ShippedModules(const ShippedModules&) = delete;
  ShippedModules& operator=(const ShippedModules&) = delete;
};

TEST(ShippedBackends, AllThreeLoadAndDirectShowServesOnlyAvi) {
  mediatest::MessageCapture messages;
  ShippedModules modules;
  EXPECT_EQ(vl::MediaLibraryStatusBits(), 7);
  EXPECT_NE(vl::WindowsMedia(), nullptr);
  EXPECT_NE(vl::QuickTime(), nullptr);
  ASSERT_NE(vl::DirectShow(), nullptr);
  EXPECT_EQ(vl::DirectShow()->version(), 20101029);
  EXPECT_FALSE(vl::DirectShowInGeneralUse());
  for (const std::string& text : messages.texts())
    EXPECT_EQ(text.find("Could not"), std::string::npos) << text;
}

TEST(ShippedBackends, EachKindOfFileReachesItsReader) {
  ShippedModules modules;
  ClipRecipe movie;
  movie.audioInputs = {"-f", "lavfi", "-i", "sine=sample_rate=48000:d=2"};
  movie.audioArgs = {"-c:a", "aac", "-shortest"};
  const std::string mp4 = MakeClip("camera.mp4", movie);

  ClipRecipe windowsMedia = movie;
  windowsMedia.videoArgs = {"-c:v", "wmv2", "-q:v", "3"};
  windowsMedia.audioArgs = {"-c:a", "wmav2", "-shortest"};
  const std::string wmv = MakeClip("camera.wmv", windowsMedia);

  const std::string png = backendtest::ClipPath("still.png");
  ASSERT_TRUE(vltest::RunFfmpeg({"-f", "lavfi", "-i", "testsrc=s=96x64", "-frames:v", "1", png}));
  const std::string wma = backendtest::ClipPath("sound.wma");
  ASSERT_TRUE(vltest::RunFfmpeg({"-f", "lavfi", "-i", "sine=d=1", "-c:a", "wmav2", wma}));
  const std::string mp3 = backendtest::ClipPath("sound.mp3");
  ASSERT_TRUE(vltest::RunFfmpeg({"-f", "lavfi", "-i", "sine=d=1", "-c:a", "libmp3lame", mp3}));

  struct Case {
    std::string path;
    int kind;
    int width;
  };
  for (const Case& c : {Case{mp4, 7, backendtest::kClipWidth}, Case{png, 9, 96},
                        Case{wmv, 4, backendtest::kClipWidth}, Case{wma, 5, 0},
                        Case{mp3, 8, 0}}) {
    EXPECT_EQ(GetMediaFileType(c.path.c_str()), c.kind) << c.path;
    int width = 0, height = 0;
    GetMediaFileXY(c.path.c_str(), &width, &height);
    if (c.width) {
      EXPECT_EQ(width, c.width) << c.path;
    }
  }
  EXPECT_NEAR(GetMediaFileLength(mp4.c_str()), 200, 5);
}

std::atomic<int> g_ffmpegLines{0};
void CountLine(int, const char*) { ++g_ffmpegLines; }

class ShippedBackendsEngine : public vltest::FreshEngineTest {};

// The modules link the one mediaio of the process: FFmpeg's log routing
// lives there, and still works after the engine has unloaded them.
TEST_F(ShippedBackendsEngine, FfmpegLogsAfterTheModulesWereUnloaded) {
  unsetenv("VL_PLUGIN_DIR");
  ClipRecipe movie;
  const std::string mp4 = MakeClip("before-reload.mp4", movie);
  ClipRecipe avi;
  avi.videoArgs = {"-c:v", "mpeg4", "-q:v", "2"};
  const std::string whole = MakeClip("whole.avi", avi);
  // A damaged copy: FFmpeg complains about it as it reads.
  std::string bytes = vltest::ReadFile(whole);
  for (size_t i = bytes.size() / 3; i < bytes.size() / 3 + 2000 && i < bytes.size(); ++i)
    bytes[i] = char(0xA5);
  const std::string damaged = mediatest::WriteTestFile("damaged.avi", bytes);

  vl::mediaio::SetLogSink(&CountLine, 48);  // everything down to debug lines
  ASSERT_EQ(InitVL(nullptr), 0);
  EXPECT_EQ(GetMediaFileType(mp4.c_str()), 7);
  EndVL();
  ASSERT_EQ(InitVL(nullptr), 0);
  g_ffmpegLines = 0;
  GetMediaFileType(damaged.c_str());
  EXPECT_GT(g_ffmpegLines.load(), 0);
  EndVL();
  vl::mediaio::SetLogSink(nullptr, 0);
}

}  // namespace
