#include "mediaio/serial_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace vltest::media {
namespace {

using vl::mediaio::SerialWorker;

// Every task runs, in order, on one thread that is not the caller's, and
// the ones still waiting run before the worker goes.
TEST(SerialWorkerTest, RunsEveryTaskInOrderOnItsOwnThread) {
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  {
    SerialWorker worker(2);
    for (int i = 0; i < 50; ++i) {
      worker.post([&, i] {
        order.push_back(i);
        threads.push_back(std::this_thread::get_id());
      });
    }
  }
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
  for (const std::thread::id& id : threads) {
    EXPECT_EQ(id, threads.front());
    EXPECT_NE(id, std::this_thread::get_id());
  }
}

// drain() returns only after the task being run has finished.
TEST(SerialWorkerTest, DrainWaitsForTheRunningTask) {
  SerialWorker worker(4);
  std::atomic<bool> done{false};
  worker.post([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    done = true;
  });
  worker.drain();
  EXPECT_TRUE(done.load());
}

// With `capacity` tasks waiting behind a busy one, the next hand-over waits
// for room: a producer cannot queue without bound.
TEST(SerialWorkerTest, HandingOverBeyondCapacityWaits) {
  SerialWorker worker(2);
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  // Once the worker has taken this one, it runs nothing else until released;
  // until then, the second post below waits for it to be taken.
  worker.post([gate] { gate.wait(); });
  worker.post([] {});
  worker.post([] {});
  std::atomic<bool> posted{false};
  std::thread producer([&] {
    worker.post([] {});
    posted = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(posted.load());
  release.set_value();
  producer.join();
  EXPECT_TRUE(posted.load());
  worker.drain();
}

}  // namespace
}  // namespace vltest::media
