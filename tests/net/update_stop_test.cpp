// Starting and stopping the update check's networking: a stop never waits
// for the network, and a start that cannot make its thread says so.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/api/velmora.h"
#include "engine/core/engine_info.h"
#include "engine/core/update_check.h"
#include "engine/core/update_release.h"
#include "tests/net/loopback_server.h"
#include "tests/net/stalled_lookup.h"
#include "tests/net/update_fixture.h"
#include "tests/support/engine_messages.h"
#include "tests/support/fresh_engine.h"

using vltest::LoopbackServer;
using vltest::OkReply;
using vltest::ScriptedReply;
using vltest::Stopwatch;
using vltest::UpdateCheckTest;

namespace {

// Well under the second the stop may take before it says it is late.
constexpr int kPromptStopMs = 300;

// A call of GetLatestRelease on a thread of its own.
class BackgroundCheck {
 public:
  BackgroundCheck() : thread_([this] { result_ = GetLatestRelease(1); }) {}
  ~BackgroundCheck() {
    if (thread_.joinable()) thread_.join();
  }
  int result() {
    thread_.join();
    return result_;
  }

 private:
  std::atomic<int> result_{0};
  std::thread thread_;
};

ScriptedReply Silent() {
  ScriptedReply silent;
  silent.keepOpen = true;
  return silent;
}

}  // namespace

TEST_F(UpdateCheckTest, NetEndDuringARequestEndsItAtOnceAndCanStartAgain) {
  LoopbackServer server({Silent(), {OkReply("20110301")}});
  UseServer(server);
  vltest::LogTail log;
  BackgroundCheck check;
  ASSERT_TRUE(server.waitRequests(1, 2000));
  Stopwatch watch;
  vl::NetEnd();
  EXPECT_LT(watch.ms(), kPromptStopMs);
  EXPECT_EQ(check.result(), -1);
  EXPECT_EQ(log.count("Request stopped in GetHTTP()"), 1u) << log.text();
  EXPECT_EQ(vl::GetHTTP("Release.txt").status, vl::kGetHttpNoThread);

  ASSERT_EQ(vl::InitNet(), 0);
  EXPECT_EQ(GetLatestRelease(1), 20110301);
}

TEST_F(UpdateCheckTest, NetEndDoesNotWaitForANameLookup) {
  vltest::StalledLookup stalled;
  State().lookup = vltest::StalledLookup::Lookup;
  ASSERT_EQ(SetUpdateServer("stalled.example", 80), 0);
  BackgroundCheck check;
  ASSERT_TRUE(stalled.waitStarted(1, 2000));
  Stopwatch watch;
  vl::NetEnd();
  EXPECT_LT(watch.ms(), kPromptStopMs);
  EXPECT_EQ(check.result(), -1);
  // The lookup is still stalled, and ends by itself once let go.
  EXPECT_EQ(stalled.started(), 1);
  stalled.release();
  EXPECT_TRUE(stalled.waitFinished(1, 5000));
}

class UpdateCheckEngine : public vltest::FreshEngineTest {
 protected:
  void TearDown() override { EndVL(); }
};

TEST_F(UpdateCheckEngine, EndVLDuringALookupOrAReplyReturnsPromptly) {
  for (bool inLookup : {true, false}) {
    vltest::StalledLookup stalled;
    LoopbackServer server({Silent()});
    if (inLookup) {
      vl::CoreCtx().updateCheck.lookup = vltest::StalledLookup::Lookup;
      ASSERT_EQ(SetUpdateServer("stalled.example", 80), 0);
    } else {
      ASSERT_EQ(SetUpdateServer("127.0.0.1", server.port()), 0);
    }
    ASSERT_EQ(InitVL(nullptr), 0);
    BackgroundCheck check;
    if (inLookup)
      ASSERT_TRUE(stalled.waitStarted(1, 2000));
    else
      ASSERT_TRUE(server.waitRequests(1, 2000));
    Stopwatch watch;
    EndVL();
    EXPECT_LT(watch.ms(), 1000) << (inLookup ? "lookup" : "reply");
    EXPECT_EQ(check.result(), -1);
  }
}

// Every descriptor below the limit is in use, so the start cannot make
// its wake descriptor.
TEST_F(UpdateCheckEngine, AStartThatCannotMakeItsThreadsDescriptorSaysSoAndAsksNothing) {
  LoopbackServer server({ScriptedReply(OkReply("20110301"))});
  ASSERT_EQ(SetUpdateServer("127.0.0.1", server.port()), 0);
  vltest::LogTail log;
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
  int lowestFree = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(lowestFree, 0);
  close(lowestFree);
  rlimit tight = old;
  tight.rlim_cur = rlim_t(lowestFree);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  const int started = vl::InitNet();
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &old), 0);

  EXPECT_EQ(started, -1);
  EXPECT_EQ(log.count("Unable to create HTTP thread events!"), 1u) << log.text();
  EXPECT_FALSE(vl::CoreCtx().updateCheck.enabled.load());
  EXPECT_EQ(vl::GetHTTP("Release.txt").status, vl::kGetHttpNoThread);
  EXPECT_EQ(GetLatestRelease(1), -1);
  vl::NetEnd();  // nothing to stop
  EXPECT_EQ(server.connectionsAccepted(), 0);

  ASSERT_EQ(vl::InitNet(), 0);
  EXPECT_EQ(GetLatestRelease(1), 20110301);
  vl::NetEnd();
}
