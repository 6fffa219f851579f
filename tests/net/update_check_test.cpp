#include "engine/core/update_check.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/api/velmora.h"
#include "engine/core/engine_info.h"
#include "engine/core/http_fetch.h"
#include "engine/core/update_release.h"
#include "tests/net/loopback_server.h"
#include "tests/net/stalled_lookup.h"
#include "tests/net/update_fixture.h"
#include "tests/support/engine_messages.h"

using vltest::LoopbackServer;
using vltest::OkReply;
using vltest::ScriptedReply;
using vltest::Stopwatch;
using vltest::UpdateCheckTest;

// A late reply written into the stack of a caller that has returned is
// found only when AddressSanitizer keeps returned frames aside (a no-op in
// other builds).
extern "C" const char* __asan_default_options() { return "detect_stack_use_after_return=1"; }

namespace {

constexpr int kOurRelease = 20110215;
constexpr const char* kNoData = "Invalid response or no data in RemoveHTTPReplyHeader()";
constexpr const char* kInvalid = "Invalid response in RemoveHTTPReplyHeader()";
constexpr const char* kEmpty = "Empty response in RemoveHTTPReplyHeader()";

// Long enough for any failure of a request to be settled on the thread.
constexpr int kSettleMs = 15000;

}  // namespace

TEST_F(UpdateCheckTest, EachReplyGivesItsAnswer) {
  struct Case {
    const char* what;
    std::string reply;
    int ours;
    bool manual;
    int answer;
    const char* logged;  // the reply check's line, if any
  } cases[] = {
      {"newer release", OkReply("20110301"), kOurRelease, false, 20110301, nullptr},
      {"the same release", OkReply("20110301"), 20110301, false, 0, nullptr},
      {"second line, manual", OkReply("20110101\n20120101"), kOurRelease, true, 20120101, nullptr},
      {"second line, automatic", OkReply("20110101\n20120101"), kOurRelease, false, 0, nullptr},
      {"header ends CR LF CR LF", "HTTP/1.0 200 OK\r\n\r\n20110301", kOurRelease, false, 20110301,
       nullptr},
      {"header ends LF CR LF CR", "HTTP/1.0 200 OK\n\r\n\r20110301", kOurRelease, false, 20110301,
       nullptr},
      {"header ends LF LF", "HTTP/1.0 200 OK\nServer: x\n\n20110301", kOurRelease, false,
       20110301, nullptr},
      {"header ends CR CR", "HTTP/1.0 200 OK\rServer: x\r\r20110301", kOurRelease, false,
       20110301, nullptr},
      {"protocol in lower case", "http/1.1 200 OK\r\n\r\n20110301", kOurRelease, false, 20110301,
       nullptr},
      {"empty body", "HTTP/1.0 200 OK\r\n\r\n", kOurRelease, false, -1, kNoData},
      {"no header end", "HTTP/1.0 200 OK\r\n20110301", kOurRelease, false, -1, kNoData},
      {"header end cut short", "HTTP/1.0 200 OK\r\n\r", kOurRelease, false, -1, kNoData},
      {"14 bytes", "HTTP/1.0 200 O", kOurRelease, false, -1, kEmpty},
      {"nothing at all", "", kOurRelease, false, -1, kEmpty},
      {"status 2x0", "HTTP/1.0 2x0 OK\r\n\r\n20110301", kOurRelease, false, -1, kInvalid},
      {"status of four digits", "HTTP/1.0 2000 OK\r\n\r\n20110301", kOurRelease, false, -1,
       kInvalid},
      {"not HTTP", "HTTX/1.0 200 OK\r\n\r\n20110301", kOurRelease, false, -1, kInvalid},
      {"a 20-digit number", OkReply("12345678901234567890"), kOurRelease, true, -1, nullptr},
      {"a format for a body", OkReply("%s%s%s%n%n\n%s"), kOurRelease, true, -1, nullptr},
  };
  for (const Case& c : cases) {
    LoopbackServer server({ScriptedReply(c.reply)});
    UseServer(server);
    vltest::LogTail log;
    EXPECT_EQ(vl::LatestRelease(c.manual, c.ours), c.answer) << c.what;
    if (c.logged) {
      EXPECT_EQ(log.count(c.logged), 1u) << c.what << "\n" << log.text();
    }
    EXPECT_EQ(server.requests().size(), 1u) << c.what;
  }
}

TEST_F(UpdateCheckTest, TheExportComparesWithThisProgramsRelease) {
  LoopbackServer server({{OkReply(std::to_string(vl::kAppRelease + 1))},
                         {OkReply(std::to_string(vl::kAppRelease))}});
  UseServer(server);
  EXPECT_EQ(GetLatestRelease(0), vl::kAppRelease + 1);
  EXPECT_EQ(GetLatestRelease(0), 0);
}

TEST_F(UpdateCheckTest, ANotFoundReplyIsATraceOnly) {
  LoopbackServer server({ScriptedReply("HTTP/1.0 404 Not Found\r\n\r\nNo such file")});
  UseServer(server);
  vltest::LogTail log;
  vltest::MessageCapture boxes;
  EXPECT_EQ(GetLatestRelease(1), -1);
  EXPECT_EQ(vl::GetHTTP("Release.txt").status, vl::kHttpNoValidReply);
  EXPECT_EQ(log.text(), "");  // traces are not written to the run log
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(UpdateCheckTest, TheServerReceivesTheRequestLine) {
  LoopbackServer server({ScriptedReply(OkReply("20110301"))});
  UseServer(server);
  ASSERT_EQ(GetLatestRelease(0), 20110301);
  ASSERT_EQ(server.requests().size(), 1u);
  const std::string expected = "GET /Release.txt HTTP/1.0\r\nHost: 127.0.0.1:" +
                               std::to_string(server.port()) + "\r\nUser-Agent: Velmora " +
                               std::to_string(vl::kAppRelease) + " [" + vl::kAppVersion +
                               "] (1)\r\n\r\n";
  EXPECT_EQ(server.requests()[0], expected);
}

TEST_F(UpdateCheckTest, WithNoServerNothingIsSentAndTheAnswerComesAtOnce) {
  LoopbackServer server({ScriptedReply(OkReply("20110301"))});
  UseServer(server);
  ASSERT_EQ(SetUpdateServer(nullptr, 0), 0);
  vltest::LogTail log;
  Stopwatch watch;
  EXPECT_EQ(GetLatestRelease(1), -1);
  EXPECT_EQ(vl::GetHTTP("Release.txt").status, vl::kGetHttpNoServer);
  EXPECT_LT(watch.ms(), 100);
  EXPECT_EQ(log.count("No update server is set"), 2u) << log.text();
  ASSERT_EQ(SetUpdateServer("", 80), 0);
  EXPECT_EQ(GetLatestRelease(1), -1);
  EXPECT_EQ(server.connectionsAccepted(), 0);

  // Having no server is no failure of the network: naming one works at once.
  UseServer(server);
  EXPECT_EQ(GetLatestRelease(1), 20110301);
}

// The late reply goes into memory the thread shares with the caller that
// gave up, never into that caller's stack (AddressSanitizer watches), and
// is never handed to the next caller.
TEST_F(UpdateCheckTest, ASlowServerCostsTwoSecondsAndTheNextRequestGetsItsOwnReply) {
  LoopbackServer server({{OkReply("20110301"), /*delay=*/3000}, {OkReply("20120101")}});
  UseServer(server);
  Stopwatch watch;
  EXPECT_EQ(GetLatestRelease(0), -1);
  EXPECT_GE(watch.ms(), vl::kGetHttpBudgetMs - 50);
  EXPECT_LE(watch.ms(), 2100);

  ASSERT_TRUE(server.waitServed(1, kSettleMs));
  EXPECT_EQ(GetLatestRelease(0), 20120101);
  EXPECT_EQ(server.requests().size(), 2u);
}

// The next caller waits, within its own budget, for the thread to finish
// the late request: it then gets its own reply, or -96 if the thread stays
// busy too long.
TEST_F(UpdateCheckTest, ACallerAfterALateRequestWaitsForTheThreadWithinItsBudget) {
  struct Case {
    int lateReplyMs;
    bool getsItsReply;  // else the thread is still busy when its budget ends
  } cases[] = {{3000, true}, {4500, false}};
  for (const Case& c : cases) {
    RestartNet();
    LoopbackServer server({{OkReply("20110301"), c.lateReplyMs}, {OkReply("20120101")}});
    UseServer(server);
    EXPECT_EQ(vl::GetHTTP("Release.txt").status, vl::kGetHttpReplyLate);
    Stopwatch watch;
    vl::HttpReply second = vl::GetHTTP("Release.txt");
    if (c.getsItsReply) {
      EXPECT_EQ(second.body, "20120101");
      EXPECT_EQ(second.status, int(second.body.size()));
    } else {
      EXPECT_EQ(second.status, vl::kGetHttpThreadBusy);
    }
    EXPECT_LE(watch.ms(), 2100) << c.lateReplyMs;
  }
}

TEST_F(UpdateCheckTest, AnEndlessReplyIsCutAtTheCap) {
  ScriptedReply endless("HTTP/1.0 200 OK\r\n\r\n");
  endless.repeatForever = std::string(65536, '7');
  LoopbackServer server({endless});
  UseServer(server);
  vltest::LogTail log;
  Stopwatch watch;
  EXPECT_EQ(GetLatestRelease(0), -1);
  // The cap ends the request, not the caller's budget.
  EXPECT_LT(watch.ms(), 1500);
  EXPECT_EQ(log.count("Reply too large in GetHTTP()"), 1u) << log.text();
  // We closed the connection: the server's sending failed.
  ASSERT_TRUE(server.waitServed(1, kSettleMs));
  // What we read is at most the cap; the rest sat in the sockets' buffers.
  constexpr size_t kSocketBuffers = size_t(16) << 20;
  EXPECT_LT(server.bytesSent(), vl::kMaxReplyBytes + kSocketBuffers);
  EXPECT_GT(server.bytesSent(), vl::kMaxReplyBytes);
}

TEST_F(UpdateCheckTest, AFailedLookupOrConnectionTurnsTheNetworkOffAtOnce) {
  struct Case {
    const char* what;
    std::string host;
    int port;
    const char* logged;
  } cases[] = {
      {"connection refused", "127.0.0.1", vltest::UnusedLoopbackPort(),
       "Connection failed in GetHTTP()"},
      {"unknown name", "update.invalid", 80, "Can't resolve hostname in GetHTTP()"},
  };
  for (const Case& c : cases) {
    RestartNet();
    ASSERT_GT(c.port, 0);
    ASSERT_EQ(SetUpdateServer(c.host.c_str(), c.port), 0);
    vltest::LogTail log;
    EXPECT_EQ(GetLatestRelease(1), -1) << c.what;
    // A resolver without an answer can take its full time limit.
    ASSERT_TRUE(vl::HttpThreadWaitIdle(kSettleMs)) << c.what;
    EXPECT_EQ(log.count(c.logged), 1u) << c.what << "\n" << log.text();
    for (int i = 0; i < 2; ++i) {
      Stopwatch watch;
      EXPECT_EQ(vl::GetHTTP("Release.txt").status, vl::kGetHttpNetworkDisabled) << c.what;
      EXPECT_EQ(GetLatestRelease(1), -1) << c.what;
      EXPECT_LT(watch.ms(), 100) << c.what;
    }
  }
  // Until the networking starts again.
  RestartNet();
  LoopbackServer server({ScriptedReply(OkReply("20110301"))});
  UseServer(server);
  EXPECT_EQ(GetLatestRelease(0), 20110301);
}

TEST_F(UpdateCheckTest, TheRequestLockComesBeforeTheNetworkState) {
  ASSERT_EQ(SetUpdateServer("127.0.0.1", vltest::UnusedLoopbackPort()), 0);
  ASSERT_EQ(vl::GetHTTP("Release.txt").status, vl::kHttpNoConnection);

  // Another caller holds the request: a wait for it, then -99, though the
  // network is off.
  ASSERT_TRUE(State().requestLock.wait(0));
  Stopwatch watch;
  EXPECT_EQ(vl::GetHTTP("Release.txt").status, vl::kGetHttpLockTimeout);
  EXPECT_GE(watch.ms(), vl::kGetHttpBudgetMs - 50);
  State().requestLock.set();

  // Free again: -98 at once, every time, since -98 gives the lock back.
  for (int i = 0; i < 3; ++i) {
    watch.restart();
    EXPECT_EQ(vl::GetHTTP("Release.txt").status, vl::kGetHttpNetworkDisabled);
    EXPECT_LT(watch.ms(), 100);
  }
}

TEST_F(UpdateCheckTest, AServerThatClosesBeforeReadingCostsNoSignal) {
  ScriptedReply closes;
  closes.closeBeforeReading = true;
  LoopbackServer server({closes, closes, closes, {OkReply("20110301")}});
  UseServer(server);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(GetLatestRelease(0), -1);
  // Still here, and the network still on.
  EXPECT_EQ(GetLatestRelease(0), 20110301);
}

TEST_F(UpdateCheckTest, ARequestEndsAtItsTimeLimitWithoutTurningTheNetworkOff) {
  ScriptedReply silent;
  silent.keepOpen = true;
  LoopbackServer server({silent, {OkReply("20110301")}});
  UseServer(server);
  State().timeouts.requestMs = 300;
  vltest::LogTail log;
  Stopwatch watch;
  EXPECT_EQ(vl::GetHTTP("Release.txt").status, vl::kHttpNoValidReply);
  EXPECT_GE(watch.ms(), 290);
  EXPECT_LT(watch.ms(), 1500);
  EXPECT_EQ(log.count("Timeout receiving the reply in GetHTTP()"), 1u) << log.text();
  EXPECT_EQ(GetLatestRelease(0), 20110301);
}

TEST_F(UpdateCheckTest, ALookupEndsAtItsTimeLimitAndTurnsTheNetworkOff) {
  vltest::StalledLookup stalled;
  State().lookup = vltest::StalledLookup::Lookup;
  State().timeouts.lookupMs = 300;
  ASSERT_EQ(SetUpdateServer("stalled.example", 80), 0);
  vltest::LogTail log;
  Stopwatch watch;
  EXPECT_EQ(vl::GetHTTP("Release.txt").status, vl::kHttpNoAddress);
  EXPECT_GE(watch.ms(), 290);
  EXPECT_LT(watch.ms(), 1500);
  EXPECT_EQ(log.count("Name lookup of 'stalled.example' took too long"), 1u) << log.text();
  EXPECT_EQ(log.count("Can't resolve hostname in GetHTTP()"), 1u);
  EXPECT_EQ(vl::GetHTTP("Release.txt").status, vl::kGetHttpNetworkDisabled);
}

TEST_F(UpdateCheckTest, TheServerVariableNamesTheServerAtTheStart) {
  LoopbackServer server({ScriptedReply(OkReply("20110301"))});
  ASSERT_GT(server.port(), 0);
  vl::NetEnd();
  vltest::ServerVariable variable("127.0.0.1:" + std::to_string(server.port()));
  ASSERT_EQ(vl::InitNet(), 0);
  EXPECT_EQ(GetLatestRelease(0), 20110301);
  EXPECT_EQ(server.requests().size(), 1u);
}
