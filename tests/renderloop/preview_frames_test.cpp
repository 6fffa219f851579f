// A preview runs on the clock: frames whose time has passed while the
// previous one was being made are dropped, counted and logged.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/platform/clock.h"
#include "tests/renderloop/render_fixture.h"

namespace {

using rendertest::RenderTest;

// Waits (in real time, at most 5 s) until the sink has been given `frames`.
bool WaitForFrames(rendertest::FrameCapture& capture, size_t frames) {
  for (int i = 0; i < 2500; ++i) {
    if (capture.frames().size() >= frames) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// A one-second preview at 10 fps whose clock moves by `stepMs` each time a
// frame is out: 11 frames (0.0 .. 1.0 s) are due, and a step longer than a
// frame leaves the frames in between undrawn.
TEST_F(RenderTest, DroppedFramesAreCountedAndLogged) {
  struct Case {
    int stepMs;
    int shown, dropped;
  } cases[] = {
      {100, 11, 0},  // every frame on time
      {200, 6, 5},   // frames 0, 2, 4, .., 10
      {250, 5, 6},   // 0, 2, 5, 8, 10 (2.5 and 7.5 round to even)
  };
  const std::string movie = mediatest::MovieFile();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stepMs);
    Script("Source[M].FileName = " + movie + "\nSource[M].RenderOrder = 1\n@00:00:00.00\n");
    Settings(8, 8, 10);
    rendertest::FrameCapture capture;
    VlFrameSink sink = capture.sink();
    ASSERT_EQ(vl::PreviewStart(&sink, 8, 8), 0);
    vl::ManualClock manual(1'000'000'000);
    vl::SetCurrentClock(&manual);
    mediatest::LogTail log;
    std::atomic<int> result{-1};
    std::thread render([&] { result = vl::RenderLoop(nullptr, 0, 0, 1.0f, 0, 0, false); });
    // Move the clock only once the frame of its current time is out, so
    // that what is dropped depends on the step alone.
    bool inStep = true;
    size_t out = 2;  // the black start picture, then the frame at 0.0 s
    for (int ms = 0; ms <= 1000 && inStep; ms += c.stepMs, ++out) {
      inStep = WaitForFrames(capture, out);
      manual.advanceMs(c.stepMs);
    }
    if (!inStep) vl::RequestRenderStop();
    manual.advanceMs(1000);  // past the end
    render.join();
    vl::SetCurrentClock(nullptr);
    vl::PreviewEnd();
    ASSERT_TRUE(inStep) << "a frame did not come out in time";
    EXPECT_EQ(result.load(), vl::kRenderOk);
    int shown = -1, dropped = -1;
    ASSERT_EQ(GetPreviewFrameCounts(&shown, &dropped), 0);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(dropped, c.dropped);
    EXPECT_EQ(shown + dropped, 11);                        // every frame due is one or the other
    EXPECT_EQ(capture.frames().size(), size_t(shown) + 1);  // after the black start picture
    EXPECT_TRUE(log.has("Preview ended: " + std::to_string(c.shown) + " frames shown, " +
                        std::to_string(c.dropped) + " dropped"))
        << log.text();
  }
}

}  // namespace
