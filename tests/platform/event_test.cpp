#include "engine/platform/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using vl::Event;

TEST(Event, BoundedWaitTimesOutWhenNotSet) {
  Event e(Event::Reset::Auto);
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(e.wait(30));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));
}

TEST(Event, AutoResetReleasesOneWaitAndClears) {
  Event e(Event::Reset::Auto, /*initiallySet=*/true);
  EXPECT_TRUE(e.wait(0));
  EXPECT_FALSE(e.wait(0));
  e.set();
  EXPECT_TRUE(e.isSet());
  EXPECT_TRUE(e.wait(0));
  EXPECT_FALSE(e.isSet());
}

TEST(Event, ManualResetStaysSetUntilReset) {
  Event e(Event::Reset::Manual);
  e.set();
  EXPECT_TRUE(e.wait(0));
  EXPECT_TRUE(e.wait(0));
  e.reset();
  EXPECT_FALSE(e.wait(0));
}

TEST(Event, ManualResetReleasesEveryWaiter) {
  Event e(Event::Reset::Manual);
  std::atomic<int> released{0};
  std::thread a([&] { released += e.wait(5000); });
  std::thread b([&] { released += e.wait(5000); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  e.set();
  a.join();
  b.join();
  EXPECT_EQ(released.load(), 2);
}

TEST(Event, AutoResetHandsEachSetToExactlyOneWaiter) {
  Event e(Event::Reset::Auto);
  std::atomic<int> released{0};
  std::thread a([&] { released += e.wait(300); });
  std::thread b([&] { released += e.wait(300); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  e.set();
  a.join();
  b.join();
  EXPECT_EQ(released.load(), 1);
}
