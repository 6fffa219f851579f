#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <cstdio>
#include <thread>
#include <string>
#include <vector>

#include "engine/platform/clock.h"
#include "engine/render/audio/audio_device.h"
#include "engine/render/audio/audio_output.h"
#include "engine/render/compose/copy_workers.h"
#include "tests/renderloop/render_fixture.h"

namespace {

using rendertest::RenderTest;

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kBlack = 0x000000;

std::string StillSource(const std::string& name, const std::string& file, const char* position,
                        int renderOrder) {
  return "Source[" + name + "].FileName = " + file + "\nSource[" + name +
         "].OutputPosition = " + position + "\nSource[" + name +
         "].RenderOrder = " + std::to_string(renderOrder) + "\n";
}

// Bytes of each audio chunk the stand-in writer was given.
std::vector<long> ChunkBytes(const std::vector<std::string>& lines) {
  std::vector<long> out;
  for (const std::string& line : lines) {
    size_t at = line.find("bytes ");
    out.push_back(at == std::string::npos ? -1 : std::stol(line.substr(at + 6)));
  }
  return out;
}

// Two overlapping stills on a 16x16 output: the higher render order is
// drawn later, so it covers the other where they overlap. The quadrant
// "0, 0, 50, 50" spans columns 0..8 and the top rows 8..15 (bottom-up).
TEST_F(RenderTest, RenderOrderDecidesWhatCoversWhat) {
  struct Case {
    int redOrder, blueOrder;
    bool blueOnTop;
  } cases[] = {{2, 1, false}, {1, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blueOnTop ? "blue on top" : "red on top");
    std::string red = rendertest::SolidBmp("red.bmp", 16, 16, kRed);
    std::string blue = rendertest::SolidBmp("blue.bmp", 16, 16, kBlue);
    Script(StillSource("Red", red, "0, 0, 100, 100", c.redOrder) +
           StillSource("Blue", blue, "0, 0, 50, 50", c.blueOrder) + "@00:00:00.00\n");
    rendertest::FrameCapture capture;
    VlFrameSink sink = capture.sink();
    ASSERT_EQ(vl::PreviewStart(&sink, 16, 16), 0);
    Settings(16, 16, 10);
    ASSERT_EQ(RenderToFile(), vl::kRenderOk);
    vl::PreviewEnd();
    auto frames = capture.frames();
    ASSERT_EQ(frames.size(), 11u);  // the black start picture, then 1 s of stills at 10 fps
    const std::vector<uint32_t>& last = frames.back();
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        bool inQuadrant = x <= 8 && y >= 8;
        uint32_t want = c.blueOnTop && inQuadrant ? kBlue : kRed;
        ASSERT_EQ(last[size_t(y * 16 + x)], want) << "x " << x << " y " << y;
      }
    EXPECT_EQ(Calls("QT PutFrame").size(), 10u);
    layer_.clearCalls();
  }
}

TEST_F(RenderTest, StillsAloneEndAfterOneSecond) {
  std::string red = rendertest::SolidBmp("red.bmp", 4, 4, kRed);
  Script(StillSource("Red", red, "0, 0, 100, 100", 1) + "@00:00:00.00\n");
  Settings(8, 8, 25);
  ASSERT_EQ(RenderToFile(), vl::kRenderOk);
  std::vector<double> times = Numbers("QT PutFrame ");
  ASSERT_EQ(times.size(), 25u);
  EXPECT_NEAR(times.back(), 24.0 / 25, 1e-3);
  EXPECT_FLOAT_EQ(vl::RenderPreviewTime(), 1.0f);
}

TEST_F(RenderTest, EndVideoInTheFirstSegmentRendersNoFrame) {
  std::string red = rendertest::SolidBmp("red.bmp", 4, 4, kRed);
  Script(StillSource("Red", red, "0, 0, 100, 100", 1) + "@00:00:00.00\nEndVideo\n");
  Settings(8, 8, 25);
  EXPECT_EQ(RenderToFile(), vl::kRenderOk);
  EXPECT_TRUE(Calls("QT PutFrame").empty());
  EXPECT_EQ(Calls("QT Close").size(), 1u);  // the output was still closed
}

TEST_F(RenderTest, EndVideoLaterEndsBeforeThatFrame) {
  Script("Source[M].FileName = " + mediatest::MovieFile() + "\n@00:00:00.00\n@00:00:00.50\nEndVideo\n");
  Settings(8, 8, 10);
  EXPECT_EQ(RenderToFile(), vl::kRenderOk);
  EXPECT_EQ(Calls("QT PutFrame").size(), 5u);  // 0.0 .. 0.4
}

// A whole-project render covers [0, end) like a range render: the frame at
// a clip's end or at an EndVideo is not rendered, and the sound stops where
// the pictures do, even inside an audio chunk.
TEST_F(RenderTest, AWholeProjectEndsAtItsEndFramesAndSoundAlike) {
  struct Case {
    const char* name;
    const char* duration;
    const char* events;
    float fps;
    size_t frames;
    long samples;  // at 48 kHz
  } cases[] = {
      {"10 s clip at 30 fps", "10", "", 30, 300, 480000},
      {"EndVideo at 2 s at 25 fps", "10", "@00:00:02.00\nEndVideo\n", 25, 50, 96000},
      {"3.1 s clip at 25 fps: ends inside a chunk", "3.1", "", 25, 78, 149760},
      {"EndVideo at 2.1 s at 25 fps", "10", "@00:00:02.10\nEndVideo\n", 25, 53, 101760},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mediatest::Control("QT", std::string("width=32 height=24 duration=") + c.duration);
    Script("Source[M].FileName = " + mediatest::MovieFile() + "\n@00:00:00.00\n" + c.events);
    Settings(8, 8, c.fps, 4, 48000);
    ASSERT_EQ(RenderToFile(), vl::kRenderOk);
    std::vector<double> written = Numbers("QT PutFrame ");
    ASSERT_EQ(written.size(), c.frames);
    long total = 0;
    for (long b : ChunkBytes(Calls("QT PutAudio"))) total += b;
    EXPECT_EQ(total, c.samples * 4);
    layer_.clearCalls();
  }
}

// The late source appears at its offset and is dropped for good once its
// range is used up; with nothing left to show, the render ends.
TEST_F(RenderTest, LateOffsetAndSourcePastItsEnd) {
  Script("Source[M].FileName = " + mediatest::MovieFile() +
         "\nSource[M].OffsetTime = 00:00:00.50\nSource[M].EndTime = 00:00:01.00\n@00:00:00.00\n");
  Settings(8, 8, 10);
  ASSERT_EQ(RenderToFile(), vl::kRenderOk);
  std::vector<double> asked = Numbers("QT GetFrame ");
  ASSERT_EQ(asked.size(), 10u);  // output 0.5 .. 1.4
  for (size_t i = 0; i < asked.size(); ++i) EXPECT_NEAR(asked[i], 0.1 * double(i), 0.006);
  EXPECT_EQ(Calls("QT PutFrame").size(), 15u);  // 0.0 .. 1.4; at 1.5 the source is at its end
}

TEST_F(RenderTest, JumpToNextEventSkipsOutputTime) {
  Script("Source[M].FileName = " + mediatest::MovieFile() +
         "\n@00:00:00.00\nJumpToNextEvent\n@00:00:05.00\n@00:00:05.30\nEndVideo\n");
  Settings(8, 8, 10);
  ASSERT_EQ(RenderToFile(), vl::kRenderOk);
  std::vector<double> asked = Numbers("QT GetFrame ");
  std::vector<double> want = {0.0, 5.1, 5.2};  // the EndVideo at 5.3 ends before its frame
  ASSERT_EQ(asked.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(asked[i], want[i], 0.006);
  EXPECT_EQ(Calls("QT PutFrame").size(), 3u);
}

// Part of a project to a file: the file starts at the range's start and
// ends before its end, video and audio alike.
TEST_F(RenderTest, FileRenderOfARange) {
  Script("Source[M].FileName = " + mediatest::MovieFile() + "\n@00:00:00.00\n");
  Settings(8, 8, 10, 4, 44100);
  ASSERT_EQ(vl::RenderLoop(OutPath().c_str(), vl::kOutputQuickTime, 1.0f, 2.0f, 1000, 128, false),
            vl::kRenderOk);
  std::vector<double> asked = Numbers("QT GetFrame ");
  ASSERT_EQ(asked.size(), 10u);  // source times 1.0 .. 1.9
  for (size_t i = 0; i < asked.size(); ++i) EXPECT_NEAR(asked[i], 1.0 + 0.1 * double(i), 0.006);
  std::vector<double> written = Numbers("QT PutFrame ");
  ASSERT_EQ(written.size(), 10u);
  EXPECT_NEAR(written.front(), 0.0, 1e-3);  // file time starts at zero
  long total = 0;
  for (long b : ChunkBytes(Calls("QT PutAudio"))) total += b;
  EXPECT_EQ(total, 176400);  // one second of 44.1 kHz 16-bit stereo
}

// File-render chunks: 5 a second (1 a second below 5 fps), each
// round(duration x rate) frames, and the audio adds up to the render's length.
TEST_F(RenderTest, FileRenderAudioChunks) {
  struct Case {
    float fps;
    long chunk;
    size_t count;
  } cases[] = {{10, 35280, 10}, {4, 176400, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fps);
    Script("Source[M].FileName = " + mediatest::MovieFile() + "\n@00:00:00.00\n");
    Settings(8, 8, c.fps, 4, 44100);
    ASSERT_EQ(RenderToFile(2.0f), vl::kRenderOk);
    std::vector<long> bytes = ChunkBytes(Calls("QT PutAudio"));
    ASSERT_EQ(bytes.size(), c.count);
    long total = 0;
    for (long b : bytes) {
      EXPECT_EQ(b, c.chunk);
      total += b;
    }
    EXPECT_EQ(total, 2 * 176400);
    layer_.clearCalls();
  }
}

// Every failure gives its own code and leaves nothing open (LeakSanitizer
// checks the buffers; the writer is closed whenever it was created).
TEST_F(RenderTest, ResultCodes) {
  const std::string movie = mediatest::MovieFile();
  const std::string good = "Source[M].FileName = " + movie + "\n@00:00:00.00\n";
  struct Case {
    const char* name;
    std::string script;
    const char* control;
    int width;
    int want;
    size_t closes;
  } cases[] = {
      {"bad settings", good, "", 0, vl::kRenderSetupFailed, 0},
      {"script cannot open", "Source[M].Volume = 1\n", "", 8, vl::kRenderScriptOpenFailed, 0},
      {"create fails", good, "create=-5", 8, vl::kRenderCreateFailed, 1},
      {"create cancelled", good, "create=-99", 8, vl::kRenderCancelled, 1},
      {"segment fails", good + "FadeIn\n", "", 8, vl::kRenderSegmentFailed, 1},
      {"frame write fails", good, "putframe=-3", 8, vl::kRenderFrameWriteFailed, 1},
      {"audio write fails", good, "putaudio=-3", 8, vl::kRenderAudioWriteFailed, 1},
      {"file cannot be finished", good, "close=-3", 8, vl::kRenderFrameWriteFailed, 1},
  };
  rendertest::FrameCapture capture;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mediatest::Control("QT", std::string("duration=10 width=32 height=24 ") + c.control);
    Script(c.script);
    Settings(c.width, 8, 10, 4, 44100);
    int result = -1, before = 0, after = 0;
    vl::LastRenderResult(nullptr, &before);
    EXPECT_EQ(RenderToFile(1.0f), c.want);
    vl::LastRenderResult(&result, &after);
    EXPECT_EQ(result, c.want);
    EXPECT_EQ(after, before + 1);
    // The source's own handle stays in the open-file table; only the
    // output is closed.
    EXPECT_EQ(Calls("QT Close").size(), c.closes);
    EXPECT_EQ(vl::ScriptSourceCount(), 0);  // the script was closed
    layer_.clearCalls();
  }
}

TEST_F(RenderTest, NoSourceShowsBlack) {
  Script("@00:00:00.00\n");
  rendertest::FrameCapture capture;
  VlFrameSink sink = capture.sink();
  ASSERT_EQ(vl::PreviewStart(&sink, 4, 4), 0);
  Settings(8, 8, 10);
  EXPECT_EQ(vl::RenderLoop(nullptr, 0, 0, 5, 0, 0, false), vl::kRenderOk);
  vl::PreviewEnd();
  auto frames = capture.frames();
  ASSERT_EQ(frames.size(), 2u);
  for (uint32_t p : frames.back()) EXPECT_EQ(p, kBlack);
}

// A preview area of another size gets the frame scaled, centred with its
// aspect ratio kept: a 16x8 red frame in an 8x8 area fills rows 2..5.
TEST_F(RenderTest, PreviewOfAnotherSizeIsScaledAndCentred) {
  std::string red = rendertest::SolidBmp("red.bmp", 4, 4, kRed);
  Script(StillSource("Red", red, "0, 0, 100, 100", 1) + "@00:00:00.00\n");
  rendertest::FrameCapture capture;
  VlFrameSink sink = capture.sink();
  ASSERT_EQ(vl::PreviewStart(&sink, 8, 8), 0);
  Settings(16, 8, 10);
  ASSERT_EQ(RenderToFile(0.0f), vl::kRenderOk);
  vl::PreviewEnd();
  auto frames = capture.frames();
  ASSERT_GE(frames.size(), 2u);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(frames.back()[size_t(y * 8 + x)], (y >= 2 && y <= 5) ? kRed : kBlack)
          << x << "," << y;
}

// With the worker pool, a frame split over the workers matches the same
// frame drawn on one thread.
TEST_F(RenderTest, WorkerPoolGivesTheSameFrame) {
  std::string red = rendertest::SolidBmp("red.bmp", 64, 300, kRed);
  std::string blue = rendertest::SolidBmp("blue.bmp", 64, 300, kBlue);
  Script(StillSource("Red", red, "0, 0, 100, 100", 1) +
         StillSource("Blue", blue, "10, 10, 60, 90", 2) + "@00:00:00.00\n");
  std::vector<std::vector<uint32_t>> results;
  for (int cpus : {1, 2}) {
    ASSERT_EQ(vl::StartCopyVideoPool(cpus), 0);
    vl::SetRenderProcessorCount(cpus);
    rendertest::FrameCapture capture;
    VlFrameSink sink = capture.sink();
    ASSERT_EQ(vl::PreviewStart(&sink, 64, 300), 0);
    Settings(64, 300, 10);
    ASSERT_EQ(RenderToFile(0.0f), vl::kRenderOk);
    vl::PreviewEnd();
    results.push_back(capture.frames().back());
  }
  vl::SetRenderProcessorCount(0);
  vl::StartCopyVideoPool(1);
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(results[1][size_t(150 * 64 + 20)], kBlue);
  EXPECT_EQ(results[1][size_t(150 * 64 + 2)], kRed);
}

}  // namespace

namespace {

// A bounded preview with sound: the last 0.3 s, for which no chunk is due
// any more, still shows new frames, and the preview ends at its end time.
TEST_F(RenderTest, BoundedPreviewShowsFramesToItsEnd) {
  // The sound device is a capture device that records every chunk played.
  setenv("VL_AUDIO", "alsa", 1);
  auto played = std::make_shared<vl::AudioCapture>();
  vl::SetSoundDeviceFactory([played] { return vl::MakeCaptureAudioDevice(played); });
  vl::ManualClock manual(5'000'000'000);
  vl::SetCurrentClock(&manual);
  std::string red = rendertest::SolidBmp("red.bmp", 4, 4, kRed);
  Script(StillSource("Red", red, "0, 0, 100, 100", 1) + "Source[M].FileName = " +
         mediatest::MovieFile() + "\nSource[M].RenderOrder = 0\n@00:00:00.00\n@00:00:05.00\n");
  rendertest::FrameCapture capture;
  VlFrameSink sink = capture.sink();
  ASSERT_EQ(vl::PreviewStart(&sink, 8, 8), 0);
  Settings(8, 8, 10, 4, 44100);
  int result = -1;
  std::atomic<bool> done{false};
  std::thread render([&] {
    result = vl::RenderLoop(nullptr, 0, 0, 1.0f, 0, 0, false);
    done = true;
  });
  size_t framesBeforeTail = 0;
  for (int ms = 0; ms <= 1500 && !done; ms += 50) {
    if (ms == 700) framesBeforeTail = capture.frames().size();
    // Let the loop catch up with each step of the clock.
    for (int i = 0; i < 100 && vl::RenderPreviewTime() + 0.001f < std::min(ms, 1000) * 0.001f; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    manual.advanceMs(50);
  }
  render.join();
  vl::SetCurrentClock(nullptr);
  vl::SetSoundDeviceFactory(nullptr);
  setenv("VL_AUDIO", "null", 1);
  {
    // Chunks of 0.4 s while their start is before the end; the last one is
    // cut at the end time, so the sound lasts exactly the preview's second.
    std::lock_guard lock(played->mutex);
    std::vector<size_t> sizes;
    for (const auto& chunk : played->chunks) sizes.push_back(chunk.size());
    EXPECT_EQ(sizes, std::vector<size_t>({70560, 70560, 35280}));
  }
  EXPECT_EQ(result, vl::kRenderOk);
  EXPECT_FLOAT_EQ(vl::RenderPreviewTime(), 1.0f);
  EXPECT_GE(capture.frames().size(), framesBeforeTail + 2);
  const vl::RenderFrameCounts counts = vl::LastRenderFrameCounts();
  EXPECT_GE(counts.shown, 5);
  EXPECT_EQ(size_t(counts.shown) + 1, capture.frames().size());
}

}  // namespace

namespace {

// A 2 s project rendered to AVI and read back with the engine's own reader:
// frame count, length, a pixel of the still and the audio.
TEST_F(RenderTest, TwoSecondsToAviAndBack) {
  std::string red = rendertest::SolidBmp("red.bmp", 16, 16, kRed);
  Script(StillSource("Red", red, "0, 0, 100, 100", 1) + "@00:00:00.00\n@00:00:02.00\nEndVideo\n");
  Settings(32, 16, 10, 4, 44100);
  const std::string out = vltest::TestDir() + "/two.avi";
  ASSERT_EQ(vl::RenderLoop(out.c_str(), vl::kOutputAvi, 0, 356400, 2000, 128, false), vl::kRenderOk);
  vl::VideoFile back{};
  ASSERT_EQ(vl::VideoFileOpen(&back, out.c_str(), true), 0);
  EXPECT_EQ(back.handler, vl::kHandlerAvi);
  EXPECT_EQ(back.width, 32u);
  EXPECT_EQ(back.height, 16u);
  EXPECT_NEAR(back.length, 2.0, 0.051);  // frames at 0.0 .. 1.9
  ASSERT_EQ(vl::VideoFileGetFrame(&back, 1.0f), 0);
  ASSERT_NE(back.frame, nullptr);
  const int bpp = back.frameFormat ? back.frameFormat->bitCount / 8 : 3;
  const uint8_t* p = back.frame + size_t(8 * 32 + 16) * size_t(bpp);
  EXPECT_LT(p[0], 40);   // blue
  EXPECT_LT(p[1], 40);   // green
  EXPECT_GT(p[2], 200);  // red, after lossy compression
  EXPECT_GT(vl::VideoFileGetAudio(&back, 0.5f, 0.2f), 0);
  vl::VideoFileClose(&back);
}

// Every frame written, but the index and trailer do not fit: the file is
// broken, and the render says so.
TEST_F(RenderTest, AnOutputThatCannotBeFinishedFailsTheRender) {
  std::string red = rendertest::SolidBmp("red.bmp", 16, 16, kRed);
  Script(StillSource("Red", red, "0, 0, 100, 100", 1) + "@00:00:00.00\n@00:00:01.00\nEndVideo\n");
  Settings(32, 16, 10);
  const std::string whole = vltest::TestDir() + "/whole.avi";
  ASSERT_EQ(vl::RenderLoop(whole.c_str(), vl::kOutputAvi, 0, 356400, 2000, 0, false),
            vl::kRenderOk);
  struct stat st {};
  ASSERT_EQ(stat(whole.c_str(), &st), 0);
  const std::string cut = vltest::TestDir() + "/cut.avi";
  int result = 0;
  {
    rendertest::FileSizeLimit limit(rlim_t(st.st_size) - 16);
    Script(StillSource("Red", red, "0, 0, 100, 100", 1) + "@00:00:00.00\n@00:00:01.00\nEndVideo\n");
    EXPECT_EQ(vl::RenderLoop(cut.c_str(), vl::kOutputAvi, 0, 356400, 2000, 0, false),
              vl::kRenderFrameWriteFailed);
    vl::LastRenderResult(&result, nullptr);
  }
  EXPECT_EQ(result, vl::kRenderFrameWriteFailed);
  EXPECT_EQ(vl::LastRenderFrameCounts().shown, 10);  // the frames went through; the finish did not
}

}  // namespace
