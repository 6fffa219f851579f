// Reading from open handles: frame and audio routing with their codes and
// log lines, positioning, resizing, reuse and closing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/video_file.h"
#include "tests/media/media_fixtures.h"

namespace {

using namespace mediatest;
using testing::ElementsAre;

const std::string kDsGeneral = "version=200000000";

// Opens `path` with the backends answering as told; the handle must open.
struct OpenHandle {
  OpenHandle(const std::string& path, const std::string& wm, const std::string& qt,
             const std::string& ds) {
    Control("WM9", wm);
    Control("QT", qt);
    Control("DS", ds);
    layer = std::make_unique<MediaLayer>();
    result = vl::VideoFileOpen(&vf, path.c_str(), true);
  }
  ~OpenHandle() { vl::VideoFileClose(&vf); }
  std::unique_ptr<MediaLayer> layer;
  vl::VideoFile vf{};
  int result = 0;
};

struct BackendVideo {
  const char* name;  // as the log names its frame call
  const char* tag;   // control variable
  std::string path;
  std::string wm, qt, ds;
  int handler;
};

std::vector<BackendVideo> VideoBackends() {
  return {
      {"WM9GetFrame", "WM9", UnknownFile(), "", "", "", vl::kHandlerWmVideo},
      {"QtGetFrame", "QT", MovieFile(), "", "", "", vl::kHandlerQtVideo},
      {"DsGetFrame", "DS", MovieFile(), "", "open=-3", kDsGeneral, vl::kHandlerDsVideo},
  };
}

TEST(FrameRouting, BackendFramesAndTheirFailures) {
  for (const BackendVideo& b : VideoBackends()) {
    OpenHandle h(b.path, b.wm, b.qt, b.ds);
    ASSERT_EQ(h.result, 0) << b.name;
    ASSERT_EQ(h.vf.handler, b.handler) << b.name;
    std::string base = b.tag == std::string("DS") ? kDsGeneral + " " : "";

    EXPECT_EQ(vl::VideoFileGetFrame(&h.vf, 1.5f), 0) << b.name;
    EXPECT_NE(h.vf.frame, nullptr);

    LogTail log;
    EXPECT_EQ(vl::VideoFileGetFrame(&h.vf, 11.0f), -99) << b.name;  // past the end
    EXPECT_EQ(h.vf.frame, nullptr);
    EXPECT_EQ(log.text(), "");  // nothing to deliver is not an error

    Control(b.tag, base + "getframe=-8");
    EXPECT_EQ(vl::VideoFileGetFrame(&h.vf, 1.5f), -1) << b.name;
    EXPECT_EQ(h.vf.frame, nullptr);
    EXPECT_TRUE(log.has(std::string(b.name) + "() returned error code -8 on frame at 1.50"))
        << log.text();

    Control(b.tag, base + "nopixels=1");
    EXPECT_EQ(vl::VideoFileGetFrame(&h.vf, 2.25f), -2) << b.name;
    EXPECT_TRUE(log.has(std::string(b.name) + "() could not read frame at 2.25")) << log.text();
  }
}

TEST(FrameRouting, AviReaderFramesAndTheirFailures) {
  MediaLayer layer;
  ScriptedAviScope scripted;
  vl::VideoFile vf{};
  ASSERT_EQ(vl::VideoFileOpen(&vf, AviFile().c_str(), true), 0);
  ASSERT_EQ(vf.handler, vl::kHandlerAvi);
  LogTail log;
  EXPECT_EQ(vl::VideoFileGetFrame(&vf, 1.0f), 0);
  EXPECT_EQ(vf.frame, vf.avi.frame);
  g_avi.getFrame = -99;
  EXPECT_EQ(vl::VideoFileGetFrame(&vf, 1.0f), -99);
  g_avi.getFrame = -1;
  EXPECT_EQ(vl::VideoFileGetFrame(&vf, 1.0f), -3);
  EXPECT_TRUE(log.has("AviGetFrame() returned error code -1 on frame at 1.00"));
  g_avi.getFrame = 0;
  g_avi.noPixels = true;
  EXPECT_EQ(vl::VideoFileGetFrame(&vf, 3.0f), -4);
  EXPECT_TRUE(log.has("AviGetFrame() could not read frame at 3.00"));
  EXPECT_EQ(vf.frame, nullptr);
  vl::VideoFileClose(&vf);
}

TEST(FrameRouting, StillsAudioOnlyAndClosedHandles) {
  struct Case {
    const char* what;
    std::string path;
    std::string wm, qt, ds;
    int handler;
    int result;
  } cases[] = {
      {"bitmap", WriteTestFile("still.bmp", MakeBmp({})), "", "", "", vl::kHandlerBitmap, 0},
      {"QuickTime still", MovieFile(), "", "duration=0", "", vl::kHandlerQtStill, 0},
      {"DirectShow still is drawn like the others", MovieFile(), "", "open=-3",
       kDsGeneral + " duration=0", vl::kHandlerDsStill, 0},
      {"Windows Media audio", UnknownFile(), "video=0", "", "", vl::kHandlerWmAudio, -99},
      {"QuickTime audio", MovieFile(), "", "video=0", "", vl::kHandlerQtAudio, -99},
      {"DirectShow audio", MovieFile(), "", "open=-3", kDsGeneral + " video=0",
       vl::kHandlerDsAudio, -99},
  };
  for (const Case& c : cases) {
    OpenHandle h(c.path, c.wm, c.qt, c.ds);
    ASSERT_EQ(h.result, 0) << c.what;
    ASSERT_EQ(h.vf.handler, c.handler) << c.what;
    uint8_t* still = h.vf.frame;
    h.layer->clearCalls();
    for (float t : {0.0f, 7.0f, 1000.0f}) {
      EXPECT_EQ(vl::VideoFileGetFrame(&h.vf, t), c.result) << c.what << " at " << t;
      EXPECT_EQ(h.vf.frame, c.result == 0 ? still : nullptr) << c.what;
    }
    if (c.result == 0) {
      EXPECT_NE(still, nullptr);
      EXPECT_TRUE(Matching(h.layer->calls(), c.qt.empty() ? "QT GetFrame" : "DS GetFrame").empty())
          << c.what << ": a still is served without work";
    }
    vl::VideoFileClose(&h.vf);
    EXPECT_EQ(vl::VideoFileGetFrame(&h.vf, 0.0f), -99) << c.what;
    EXPECT_EQ(h.vf.frame, nullptr);
  }
  EXPECT_EQ(vl::VideoFileGetFrame(nullptr, 0), -99);
}

TEST(AudioRouting, EveryHandlerDeliversOrLogsAndReturnsNothing) {
  struct Case {
    const char* reader;
    const char* tag;
    std::string path;
    std::string wm, qt, ds;
  } cases[] = {
      {"WM9GetAudio", "WM9", UnknownFile(), "video=0", "", ""},
      {"QtGetAudio", "QT", MovieFile(), "", "", ""},
      {"DsGetAudio", "DS", MovieFile(), "", "open=-3", kDsGeneral},
  };
  for (const Case& c : cases) {
    OpenHandle h(c.path, c.wm, c.qt, c.ds);
    ASSERT_EQ(h.result, 0) << c.reader;
    std::string base = c.tag == std::string("DS") ? kDsGeneral + " " : "";
    if (c.tag == std::string("WM9")) base = "video=0 ";
    Control(c.tag, base + "audiobytes=1234");
    EXPECT_EQ(vl::VideoFileGetAudio(&h.vf, 1.0f, 0.5f), 1234) << c.reader;
    EXPECT_NE(h.vf.audio, nullptr);

    LogTail log;
    EXPECT_EQ(vl::VideoFileGetAudio(&h.vf, 10.0f, 0.5f), 0) << c.reader;  // at the end: -99
    EXPECT_EQ(h.vf.audio, nullptr);
    EXPECT_EQ(log.text(), "");
    Control(c.tag, base + "getaudio=-6");
    EXPECT_EQ(vl::VideoFileGetAudio(&h.vf, 2.0f, 0.5f), 0) << c.reader;
    EXPECT_TRUE(log.has(std::string(c.reader) +
                        "() failed with code -6 in VideoFileGetAudio() at Pos: 2.00"))
        << log.text();
    vl::VideoFileClose(&h.vf);
    EXPECT_EQ(vl::VideoFileGetAudio(&h.vf, 1.0f, 0.5f), 0);
  }
}

TEST(AudioRouting, AviReaderAudioAndStillsWithout) {
  MediaLayer layer;
  ScriptedAviScope scripted;
  vl::VideoFile vf{};
  ASSERT_EQ(vl::VideoFileOpen(&vf, AviFile().c_str(), true), 0);
  EXPECT_EQ(vl::VideoFileGetAudio(&vf, 0, 0.1f), 400);
  EXPECT_EQ(vf.audio, vf.avi.audio);
  LogTail log;
  g_avi.getAudio = -4;
  EXPECT_EQ(vl::VideoFileGetAudio(&vf, 0.5f, 0.1f), 0);
  EXPECT_TRUE(log.has("VideoFileGetAudioAvi() failed with code -4 in VideoFileGetAudio() at Pos: 0.50"));
  vl::VideoFileClose(&vf);

  ASSERT_EQ(vl::VideoFileOpen(&vf, WriteTestFile("a.bmp", MakeBmp({})).c_str(), true), 0);
  EXPECT_EQ(vl::VideoFileGetAudio(&vf, 0, 1.0f), 0);
  vl::VideoFileClose(&vf);
}

TEST(Positioning, CallsReachTheBackendsThatTakeThem) {
  struct Case {
    const char* what;
    std::string path;
    std::string wm, qt, ds;
    std::vector<std::string> calls;
  } cases[] = {
      {"Windows Media video", UnknownFile(), "", "", "",
       {"WM9 Seek 3.00", "WM9 SetPlaybackRate 25.00", "WM9 PrepareFrame 3.50",
        "WM9 SetOutputSize 320x240 mode 1"}},
      {"Windows Media audio", UnknownFile(), "video=0", "", "", {"WM9 Seek 3.00"}},
      {"QuickTime video", MovieFile(), "", "", "",
       {"QT Seek 3.00", "QT SetPlaybackRate 25.00", "QT PrepareFrame 3.50",
        "QT SetOutputSize 320x240 mode 1"}},
      {"QuickTime audio", MovieFile(), "", "video=0", "", {"QT Seek 3.00"}},
      {"QuickTime still", MovieFile(), "", "duration=0", "",
       {"QT SetOutputSize 320x240 mode 1", "QT GetFrame 0.00"}},
      {"DirectShow video", MovieFile(), "", "open=-3", kDsGeneral,
       {"DS Seek 3.00", "DS SetPlaybackRate 25.00", "DS PrepareFrame 3.50",
        "DS SetOutputSize 320x240 mode 1"}},
      {"DirectShow still", MovieFile(), "", "open=-3", kDsGeneral + " duration=0",
       {"DS SetOutputSize 320x240 mode 1", "DS GetFrame 0.00"}},
      {"bitmap", WriteTestFile("pos.bmp", MakeBmp({})), "", "", "", {}},
  };
  vl::SetMediaPlaybackRate(25.0f);
  for (const Case& c : cases) {
    OpenHandle h(c.path, c.wm, c.qt, c.ds);
    ASSERT_EQ(h.result, 0) << c.what;
    h.layer->clearCalls();
    vl::VideoFilePrepareRange(&h.vf, 1.0f, 2.0f);
    vl::VideoFileSeek(&h.vf, 3.0f);
    vl::VideoFileSetPlaybackRate(&h.vf);
    vl::VideoFilePrepareFrame(&h.vf, 3.5f);
    vl::VideoFileSetOutputSize(&h.vf, 320, 240, 1);
    EXPECT_EQ(h.layer->calls(), c.calls) << c.what;

    // A closed handle passes nothing on.
    vl::VideoFileClose(&h.vf);
    h.layer->clearCalls();
    vl::VideoFileSeek(&h.vf, 3.0f);
    vl::VideoFileSetPlaybackRate(&h.vf);
    vl::VideoFilePrepareFrame(&h.vf, 3.5f);
    vl::VideoFileSetOutputSize(&h.vf, 320, 240, 1);
    EXPECT_TRUE(h.layer->calls().empty()) << c.what;
  }
  vl::SetMediaPlaybackRate(0);
}

TEST(Positioning, OutputSizeIsTakenFromTheRecordAfterwards) {
  {
    OpenHandle h(MovieFile(), "", "scale=0", "");
    ASSERT_EQ(h.result, 0);
    vl::VideoFileSetOutputSize(&h.vf, 32, 16, 0);
    EXPECT_EQ(h.vf.width, 32u);
    EXPECT_EQ(h.vf.height, 16u);
    EXPECT_EQ(h.vf.frameFormat->width, 32);
    EXPECT_EQ(vl::VideoFileGetFrame(&h.vf, 1.0f), 0);
  }
  {
    // Windows Media cannot scale: the size stays.
    OpenHandle h(UnknownFile(), "", "", "");
    vl::VideoFileSetOutputSize(&h.vf, 32, 16, 0);
    EXPECT_EQ(h.vf.width, 8u);
    EXPECT_EQ(h.vf.height, 4u);
  }
  {
    // A still refreshed at its new size carries the new picture.
    OpenHandle h(MovieFile(), "", "duration=0 scale=0", "");
    ASSERT_EQ(h.vf.handler, vl::kHandlerQtStill);
    vl::VideoFileSetOutputSize(&h.vf, 16, 8, 0);
    EXPECT_EQ(h.vf.frame, h.vf.qt.frame);
    EXPECT_EQ(vl::VideoFileGetFrame(&h.vf, 0), 0);
    EXPECT_EQ(h.vf.width, 16u);
  }
  {
    // One whose refresh fails has no picture to show, and says so.
    OpenHandle h(MovieFile(), "", "open=-3", kDsGeneral + " duration=0 scale=0");
    ASSERT_EQ(h.vf.handler, vl::kHandlerDsStill);
    LogTail log;
    Control("DS", kDsGeneral + " duration=0 scale=0 getframe=-4");
    vl::VideoFileSetOutputSize(&h.vf, 16, 8, 0);
    EXPECT_TRUE(log.has("Unable to update image data!\nDS error code: -4")) << log.text();
    EXPECT_EQ(h.vf.frame, nullptr);
    EXPECT_EQ(vl::VideoFileGetFrame(&h.vf, 0), -99);
  }
}

TEST(Positioning, AviRangeStartsStreaming) {
  MediaLayer layer;
  ScriptedAviScope scripted;
  vl::VideoFile vf{};
  ASSERT_EQ(vl::VideoFileOpen(&vf, AviFile().c_str(), true), 0);
  vl::VideoFilePrepareRange(&vf, 0, 5);
  EXPECT_EQ(g_avi.streams, 1);
  vl::VideoFileClose(&vf);
  vl::VideoFilePrepareRange(&vf, 0, 5);
  EXPECT_EQ(g_avi.streams, 1);
}

TEST(HandleLifetime, CloseTwiceReleasesOnce) {
  OpenHandle h(MovieFile(), "", "", "");
  ASSERT_EQ(h.result, 0);
  vl::VideoFile copy = h.vf;  // owners copy handles by value
  vl::VideoFileClose(&h.vf);
  vl::VideoFileClose(&h.vf);
  EXPECT_THAT(Matching(h.layer->calls(), "QT Close"), ElementsAre("QT Close"));
  EXPECT_EQ(copy.open, 1);

  std::string bmp = WriteTestFile("twice.bmp", MakeBmp({}));
  vl::VideoFile still{};
  ASSERT_EQ(vl::VideoFileOpen(&still, bmp.c_str(), true), 0);
  vl::VideoFileClose(&still);
  vl::VideoFileClose(&still);  // the pixels are freed once (AddressSanitizer checks)
  EXPECT_EQ(still.frame, nullptr);
}

TEST(HandleLifetime, OpeningAHandleInUseClosesItFirst) {
  OpenHandle h(MovieFile(), "", "", "");
  ASSERT_EQ(h.result, 0);
  ASSERT_EQ(vl::VideoFileOpen(&h.vf, WriteTestFile("next.bmp", MakeBmp({})).c_str(), true), 0);
  EXPECT_EQ(h.vf.handler, vl::kHandlerBitmap);
  EXPECT_THAT(Matching(h.layer->calls(), "QT Close"), ElementsAre("QT Close"));
  // And a bitmap handle reopened on a movie frees its pixels first.
  ASSERT_EQ(vl::VideoFileOpen(&h.vf, MovieFile().c_str(), true), 0);
  EXPECT_EQ(h.vf.handler, vl::kHandlerQtVideo);
}

TEST(HandleLifetime, ReuseTakesUpOnlyAHandleThatStillHoldsItsFile) {
  OpenHandle h(MovieFile(), "", "", "");
  ASSERT_EQ(h.result, 0);
  h.vf.open = 0;  // between renders
  vl::VideoFileReuse(&h.vf);
  EXPECT_EQ(h.vf.open, 1);
  EXPECT_EQ(vl::VideoFileGetFrame(&h.vf, 1.0f), 0);
  vl::VideoFileClose(&h.vf);
  vl::VideoFileReuse(&h.vf);  // its resources are gone: it stays closed
  EXPECT_EQ(h.vf.open, 0);
  EXPECT_EQ(vl::VideoFileGetFrame(&h.vf, 1.0f), -99);
  EXPECT_TRUE(Matching(h.layer->calls(), "QT GetFrame 1.00").size() == 1);
}

}  // namespace
