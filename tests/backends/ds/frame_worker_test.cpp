// The frame worker every media module decodes through: whatever the order
// and timing of requests, a collect hands over the picture of the last
// request, never one decoded for an earlier time.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <thread>

#include "backends/common/frame_worker.h"
#include "mediaio/mediaio.h"
#include "tests/backends/support/clips.h"

namespace {

namespace mediaio = vl::mediaio;
using vl::backend::FrameWorker;

mediaio::OpenOptions Mp4Only() {
  mediaio::OpenOptions options;
  options.formats = {"mov"};
  return options;
}

TEST(FrameWorker, ACollectShowsTheLastRequestMadeWhileTheThreadWasWaking) {
  backendtest::ClipRecipe recipe;
  recipe.frames = 25;
  const std::string path = backendtest::MakeClip("worker.mp4", recipe);
  mediaio::Status status;
  std::unique_ptr<mediaio::Reader> reader = mediaio::Reader::Open(path, Mp4Only(), &status);
  ASSERT_TRUE(reader) << status.message;
  FrameWorker::Shape shape;
  shape.width = backendtest::kClipWidth;
  shape.height = backendtest::kClipHeight;
  FrameWorker worker(*reader, shape, true);

  std::mt19937 random(11);
  for (int i = 0; i < 400; ++i) {
    const int first = int(random() % 25), second = int(random() % 25);
    worker.request(first / 25.0);
    // The second request lands at any point of the thread's start on the
    // first: before it wakes, while it takes the request, while it decodes.
    const auto pause = std::chrono::microseconds(random() % 200);
    const auto until = std::chrono::steady_clock::now() + pause;
    while (std::chrono::steady_clock::now() < until) std::this_thread::yield();
    worker.request(second / 25.0);
    ASSERT_EQ(worker.collect(5000), FrameWorker::Outcome::kReady);
    ASSERT_EQ(backendtest::BlockCodedIndex(worker.front(), 4, true), second)
        << "asked for " << first << " then " << second;
  }
}

}  // namespace
