// The hand-over of preview pictures between the engine's threads and the
// painter, without Qt, so that it also runs under ThreadSanitizer.
#include "frontend/frame_triple_buffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <thread>
#include <vector>

namespace vlgui {
namespace {

struct Bgr {
  uint8_t b, g, r;
};

// A picture as the engine hands it over: rows bottom-up, stride bytes
// apart, alpha 0 and padding bytes of 0xEE, so that a copy that keeps
// either shows. pixel(x, y) gives the colour of the upright picture.
template <typename PixelOf>
std::vector<uint8_t> BottomUp(int width, int height, int stride, PixelOf pixel) {
  std::vector<uint8_t> bytes(static_cast<size_t>(stride) * height, 0xEE);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bytes.data() + static_cast<size_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      const Bgr c = pixel(x, y);
      row[x * 4 + 0] = c.b;
      row[x * 4 + 1] = c.g;
      row[x * 4 + 2] = c.r;
      row[x * 4 + 3] = 0;
    }
  }
  return bytes;
}

// A picture whose every pixel tells which picture it is (blue, green: the
// number) and where it stands (red: the upright row).
std::vector<uint8_t> Numbered(uint32_t number, int width, int height) {
  return BottomUp(width, height, width * 4, [number](int, int y) {
    return Bgr{static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8),
               static_cast<uint8_t>(y)};
  });
}

// The number a Numbered picture carries, or -1 when its pixels disagree
// (a torn picture) or a row is out of place or not opaque.
long NumberOf(const Frame& frame) {
  if (frame.pixels.size() != static_cast<size_t>(frame.width) * frame.height * 4) return -1;
  const long number = frame.pixels[0] | (frame.pixels[1] << 8);
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x) {
      const uint8_t* p = frame.pixels.data() + static_cast<size_t>(y) * frame.stride() + x * 4;
      if ((p[0] | (p[1] << 8)) != number || p[2] != static_cast<uint8_t>(y) || p[3] != 255)
        return -1;
    }
  return number;
}

TEST(FrameTripleBuffer, BottomUpRowsArriveUprightPackedAndOpaque) {
  const Bgr colours[2][2] = {{{1, 2, 3}, {4, 5, 6}}, {{7, 8, 9}, {10, 11, 12}}};  // [y][x]
  for (int stride : {8, 12}) {
    SCOPED_TRACE(stride);
    FrameTripleBuffer buffer;
    const auto bytes = BottomUp(2, 2, stride, [&](int x, int y) { return colours[y][x]; });
    ASSERT_EQ(buffer.write(bytes.data(), 2, 2, stride), 0);
    const Frame* frame = buffer.acquireLatest();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width, 2);
    EXPECT_EQ(frame->height, 2);
    ASSERT_EQ(frame->pixels.size(), 16u);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) {
        const uint8_t* p = frame->pixels.data() + y * 8 + x * 4;
        EXPECT_EQ(p[0], colours[y][x].b) << x << "," << y;
        EXPECT_EQ(p[1], colours[y][x].g) << x << "," << y;
        EXPECT_EQ(p[2], colours[y][x].r) << x << "," << y;
        EXPECT_EQ(p[3], 255) << x << "," << y;
      }
  }
}

TEST(FrameTripleBuffer, RefusesPicturesItCannotTakeAndKeepsTheLastOne) {
  const std::vector<uint8_t> pixels(64 * 4, 0);
  struct Case {
    const char* what;
    const uint8_t* bgra;
    int width, height, stride;
  } cases[] = {
      {"no pixels", nullptr, 2, 2, 8},
      {"width 0", pixels.data(), 0, 2, 8},
      {"height 0", pixels.data(), 2, 0, 8},
      {"negative width", pixels.data(), -2, 2, 8},
      {"negative height", pixels.data(), 2, -1, 8},
      {"stride below a row", pixels.data(), 2, 2, 7},
      {"negative stride", pixels.data(), 2, 2, -8},
      {"wider than any preview", pixels.data(), FrameTripleBuffer::kMaxSide + 1, 1, 1 << 20},
  };
  FrameTripleBuffer buffer;
  const auto first = Numbered(7, 3, 2);
  ASSERT_EQ(buffer.write(first.data(), 3, 2, 12), 0);
  for (const Case& c : cases) {
    EXPECT_EQ(buffer.write(c.bgra, c.width, c.height, c.stride), -1) << c.what;
    const Frame* frame = buffer.acquireLatest();
    ASSERT_NE(frame, nullptr) << c.what;
    EXPECT_EQ(NumberOf(*frame), 7) << c.what;
  }
}

TEST(FrameTripleBuffer, NothingToShowBeforeTheFirstPicture) {
  FrameTripleBuffer buffer;
  EXPECT_EQ(buffer.acquireLatest(), nullptr);
  EXPECT_EQ(buffer.write(nullptr, 1, 1, 4), -1);
  EXPECT_EQ(buffer.acquireLatest(), nullptr);
}

TEST(FrameTripleBuffer, TheReaderGetsTheNewestAndKeepsItUntilItAsksAgain) {
  FrameTripleBuffer buffer;
  for (uint32_t number : {1u, 2u, 3u}) {
    const auto bytes = Numbered(number, 4, 3);
    ASSERT_EQ(buffer.write(bytes.data(), 4, 3, 16), 0);
  }
  const Frame* newest = buffer.acquireLatest();
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(NumberOf(*newest), 3);
  // No picture since: the reader keeps what it has.
  const Frame* again = buffer.acquireLatest();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(NumberOf(*again), 3);
  EXPECT_EQ(again->serial, newest->serial);
}

TEST(FrameTripleBuffer, WritersNeverWaitForNorTouchThePictureBeingPainted) {
  FrameTripleBuffer buffer;
  const auto first = Numbered(1, 8, 4);
  ASSERT_EQ(buffer.write(first.data(), 8, 4, 32), 0);
  const Frame* painting = buffer.acquireLatest();
  ASSERT_NE(painting, nullptr);
  const std::vector<uint8_t> painted = painting->pixels;

  // The reader holds its slot for as long as the writer runs.
  constexpr uint32_t kPictures = 200;
  auto writer = std::async(std::launch::async, [&buffer] {
    for (uint32_t number = 2; number <= kPictures; ++number) {
      const auto bytes = Numbered(number, 8 + number % 3, 4);
      if (buffer.write(bytes.data(), 8 + number % 3, 4, (8 + number % 3) * 4) != 0) return false;
    }
    return true;
  });
  ASSERT_EQ(writer.wait_for(std::chrono::seconds(30)), std::future_status::ready)
      << "a writer waited for the reader";
  EXPECT_TRUE(writer.get());
  EXPECT_EQ(painting->pixels, painted) << "a writer wrote into the slot being painted";

  const Frame* newest = buffer.acquireLatest();
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(NumberOf(*newest), static_cast<long>(kPictures));
}

// Writers present pictures of changing sizes as fast as they can while the
// reader takes them: each picture the reader sees is whole (not torn, not
// mixed with another) and none is older than one it saw before.
TEST(FrameTripleBuffer, ConcurrentWritersAndReaderSeeOnlyWholePictures) {
  for (int writers : {1, 2}) {
    SCOPED_TRACE(writers);
    FrameTripleBuffer buffer;
    constexpr uint32_t kPerWriter = 4000;
    std::atomic<int> running{writers};
    std::atomic<bool> refused{false};
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
      threads.emplace_back([&, w] {
        for (uint32_t i = 0; i < kPerWriter; ++i) {
          const uint32_t number = i * 2 + static_cast<uint32_t>(w);  // apart per writer
          const int width = 1 + static_cast<int>(number % 7);
          const int height = 1 + static_cast<int>(number % 5);
          const auto bytes = Numbered(number, width, height);
          if (buffer.write(bytes.data(), width, height, width * 4) != 0) refused = true;
        }
        --running;
      });

    uint64_t lastSerial = 0;
    int seen = 0;
    bool finished = false;
    while (!finished) {
      finished = running.load() == 0;  // one more look after the writers end
      const Frame* frame = buffer.acquireLatest();
      if (!frame) continue;
      const long number = NumberOf(*frame);
      // No ASSERT here: the writers must be joined before the test ends.
      if (number < 0 || frame->serial < lastSerial) {
        ADD_FAILURE() << "torn or older picture, serial " << frame->serial << " after "
                      << lastSerial;
        break;
      }
      EXPECT_EQ(frame->width, 1 + number % 7);
      EXPECT_EQ(frame->height, 1 + number % 5);
      if (frame->serial != lastSerial) ++seen;
      lastSerial = frame->serial;
    }
    for (std::thread& t : threads) t.join();
    EXPECT_FALSE(refused.load());
    EXPECT_EQ(lastSerial, uint64_t{kPerWriter} * writers) << "the last picture was not the newest";
    EXPECT_GE(seen, 1);
  }
}

}  // namespace
}  // namespace vlgui
