// Output handles: creating a writer, and frames and audio chunks reaching it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/video_file.h"
#include "tests/media/media_fixtures.h"

namespace {

using namespace mediatest;
using testing::ElementsAre;

// An output handle filled in as the render loop fills it.
struct OutputFrame {
  OutputFrame() {
    pixels.assign(4 * 2 * 4, 7);
    audio.assign(960, 1);
    vf.width = 4;
    vf.height = 2;
    vf.outFps = 25.0f;
    vf.outAudioChunkRate = 10.0f;
    vf.outVideoKbps = 800;
    vf.outAudioKbps = 128;
    vf.frame = pixels.data();
    vf.audio = audio.data();
    vf.audioBytes = 960;
    vf.audioFormat.formatTag = VL_PCM_FORMAT_TAG;
    vf.audioFormat.channels = 2;
    vf.audioFormat.samplesPerSec = 48000;
  }
  std::vector<uint8_t> pixels, audio;
  vl::VideoFile vf{};
};

TEST(Output, BackendWritersGetTheirRecordFilledAndEachWrite) {
  struct Case {
    int kind;
    const char* tag;
    int handler;
  } cases[] = {{vl::kOutputWindowsMedia, "WM9", vl::kHandlerWmVideo},
               {vl::kOutputQuickTime, "QT", vl::kHandlerQtVideo}};
  for (const Case& c : cases) {
    MediaLayer layer;
    layer.clearCalls();
    OutputFrame out;
    const std::string path = vltest::TestDir() + "/out.media";
    ASSERT_EQ(vl::VideoFileCreate(c.kind, path.c_str(), &out.vf), 0) << c.tag;
    EXPECT_EQ(out.vf.open, 1);
    EXPECT_EQ(out.vf.output, 1);
    EXPECT_EQ(out.vf.handler, c.handler);
    ASSERT_NE(out.vf.frameFormat, nullptr);
    EXPECT_EQ(out.vf.frameFormat->bitCount, 32);
    EXPECT_EQ(out.vf.frameFormat->sizeImage, 32u);
    const std::string tag = c.tag;
    EXPECT_EQ(vl::VideoFilePutPrepare(&out.vf), 0);
    EXPECT_EQ(vl::VideoFilePutFrame(&out.vf, 50), 0);
    EXPECT_EQ(vl::VideoFilePutAudioChunk(&out.vf, 5), 0);
    out.vf.audioBytes = 0;
    EXPECT_EQ(vl::VideoFilePutAudioChunk(&out.vf, 6), 0);  // nothing to write
    vl::VideoFileClose(&out.vf);
    std::vector<std::string> expected = {
        tag + " Create " + path + " 4x2 32 bits size 32 fps 25.00 chunks 10.00 kbps 800/128"};
    if (tag == "WM9") expected.push_back("WM9 PutPrepare");
    expected.push_back(tag + " PutFrame 2.000 first byte 7");
    expected.push_back(tag + " PutAudio 0.500 bytes 960");
    expected.push_back(tag + " Close");
    EXPECT_EQ(layer.calls(), expected);
  }
}

TEST(Output, WriteFailuresAreShownAndReturned) {
  struct Case {
    int kind;
    const char* tag;
    const char* frameBox;
    const char* audioBox;
  } cases[] = {
      {vl::kOutputWindowsMedia, "WM9",
       "Failed to write video frame # 3 to output Windows Media file.\nError code -9",
       "Failed to write audio chunk # 4 to output Windows Media file.\nError code -10"},
      {vl::kOutputQuickTime, "QT",
       "Failed to write video frame # 3 to output QuickTime file.\nError code -9",
       "Failed to write audio chunk # 4 to output QuickTime file.\nError code -10"},
  };
  for (const Case& c : cases) {
    Control(c.tag, "putframe=-9 putaudio=-10 putprepare=-11");
    MediaLayer layer;
    MessageCapture messages;
    OutputFrame out;
    ASSERT_EQ(vl::VideoFileCreate(c.kind, (vltest::TestDir() + "/f.out").c_str(), &out.vf), 0);
    LogTail log;
    if (c.kind == vl::kOutputWindowsMedia) {
      EXPECT_EQ(vl::VideoFilePutPrepare(&out.vf), -11);
      EXPECT_TRUE(log.has("Failed to prepare for writing in output Windows Media file.\nError code -11"));
    } else {
      EXPECT_EQ(vl::VideoFilePutPrepare(&out.vf), 0);  // the QuickTime writer has no prepare
    }
    EXPECT_EQ(vl::VideoFilePutFrame(&out.vf, 3), -9);
    EXPECT_EQ(vl::VideoFilePutAudioChunk(&out.vf, 4), -10);
    EXPECT_THAT(messages.texts(), ElementsAre(c.frameBox, c.audioBox));
    vl::VideoFileClose(&out.vf);
  }
}

TEST(Output, UnavailableWritersLeaveTheHandleClosed) {
  MediaLayer layer(Modules{nullptr, nullptr, "complete"});
  OutputFrame out;
  const std::string path = vltest::TestDir() + "/none.out";
  EXPECT_EQ(vl::VideoFileCreate(vl::kOutputWindowsMedia, path.c_str(), &out.vf), -100);
  EXPECT_EQ(out.vf.open, 0);
  EXPECT_EQ(vl::VideoFileCreate(vl::kOutputQuickTime, path.c_str(), &out.vf), -100);
  EXPECT_EQ(vl::VideoFileCreate(7, path.c_str(), &out.vf), -100);
  EXPECT_EQ(out.vf.open, 0);
  EXPECT_EQ(vl::VideoFilePutFrame(&out.vf, 0), 0);  // not open: nothing written
  EXPECT_EQ(vl::VideoFilePutAudioChunk(&out.vf, 0), 0);
}

TEST(Output, AFailedCreateIsReturnedAndItsRecordReleased) {
  Control("WM9", "create=-12");
  MediaLayer layer;
  layer.clearCalls();
  OutputFrame out;
  EXPECT_EQ(vl::VideoFileCreate(vl::kOutputWindowsMedia, (vltest::TestDir() + "/x.wmv").c_str(),
                                &out.vf),
            -12);
  EXPECT_EQ(out.vf.open, 0);
  EXPECT_EQ(Matching(layer.calls(), "WM9 Close").size(), 1u);
  vl::VideoFileClose(&out.vf);
  EXPECT_EQ(Matching(layer.calls(), "WM9 Close").size(), 1u);
}

TEST(Output, AviWriterTakesFramesOfTheHeadersSizeAndChunks) {
  MediaLayer layer;
  ScriptedAviScope scripted;
  MessageCapture messages;
  OutputFrame out;
  const std::string path = vltest::TestDir() + "/out.avi";
  ASSERT_EQ(vl::VideoFileCreate(vl::kOutputAvi, path.c_str(), &out.vf), 0);
  EXPECT_EQ(out.vf.handler, vl::kHandlerAvi);
  EXPECT_EQ(out.vf.avi.frame, out.pixels.data());
  EXPECT_EQ(out.vf.avi.fps, 25.0f);
  EXPECT_EQ(vl::VideoFilePutPrepare(&out.vf), 0);
  EXPECT_EQ(vl::VideoFilePutFrame(&out.vf, 3), 0);
  EXPECT_EQ(vl::VideoFilePutAudioChunk(&out.vf, 2), 0);
  g_avi.putFrame = -5;
  EXPECT_EQ(vl::VideoFilePutFrame(&out.vf, 4), -1);
  g_avi.putAudio = -2;
  EXPECT_EQ(vl::VideoFilePutAudioChunk(&out.vf, 3), -2);
  EXPECT_THAT(g_avi.writes, ElementsAre("create " + path, "frame 3 32", "audio 2 960",
                                        "frame 4 32", "audio 3 960"));
  g_avi.failureReason = "No space left on device";
  EXPECT_EQ(vl::VideoFilePutFrame(&out.vf, 5), -1);
  EXPECT_THAT(messages.texts(),
              ElementsAre("Failed to write video frame # 4 to output AVI file.\nError code -5  "
                          "(scripted failure)",
                          "Failed to write video frame # 5 to output AVI file.\nError code -5  "
                          "(scripted failure)\n\nNo space left on device"));
  vl::VideoFileClose(&out.vf);
  EXPECT_EQ(g_avi.closes, 1);
}

}  // namespace
