#include "engine/platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using vl::StoppableThread;

TEST(StoppableThread, StopsCooperativelyWithinTimeout) {
  StoppableThread t;
  std::atomic<int> loops{0};
  ASSERT_TRUE(t.start([&](StoppableThread::Context& self) {
    while (!self.stopRequested()) {
      ++loops;
      self.waitForWake(1000);  // a stop request wakes it at once
    }
  }));
  EXPECT_TRUE(t.running());
  for (int i = 0; i < 400 && loops.load() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_GE(loops.load(), 1);
  bool late = false;
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(t.stopAndJoin(1000, [&] { late = true; }));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  EXPECT_FALSE(late);
  EXPECT_FALSE(t.running());
}

TEST(StoppableThread, LateThreadIsReportedThenAwaitedNeverAbandoned) {
  StoppableThread t;
  std::atomic<bool> finished{false};
  ASSERT_TRUE(t.start([&](StoppableThread::Context&) {
    // Ignores the stop request for a while, like a busy encoder flush.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    finished = true;
  }));
  int lateReports = 0;
  EXPECT_FALSE(t.stopAndJoin(20, [&] { ++lateReports; }));
  EXPECT_EQ(lateReports, 1);
  // stopAndJoin returned only after the body had ended.
  EXPECT_TRUE(finished.load());
  EXPECT_FALSE(t.running());
}

TEST(StoppableThread, WakeDeliversWorkAndThreadCanBeRestarted) {
  StoppableThread t;
  std::atomic<int> wakes{0};
  auto body = [&](StoppableThread::Context& self) {
    while (!self.stopRequested())
      if (self.waitForWake(5000) && !self.stopRequested()) ++wakes;
  };
  ASSERT_TRUE(t.start(body));
  EXPECT_FALSE(t.start(body));  // already running
  t.wake();
  for (int i = 0; i < 200 && wakes.load() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(wakes.load(), 1);
  EXPECT_TRUE(t.stopAndJoin(1000));
  ASSERT_TRUE(t.start(body));  // a stopped thread starts again with a clear stop flag
  EXPECT_TRUE(t.running());
  EXPECT_TRUE(t.stopAndJoin(1000));
}

TEST(StoppableThread, DestructorJoinsARunningThread) {
  std::atomic<bool> finished{false};
  {
    StoppableThread t;
    t.start([&](StoppableThread::Context& self) {
      while (!self.stopRequested()) self.waitForWake(1000);
      finished = true;
    });
  }
  EXPECT_TRUE(finished.load());
}
