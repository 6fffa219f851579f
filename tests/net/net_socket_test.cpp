#include "engine/platform/net_socket.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <thread>
#include <vector>

#include "engine/platform/net_wait.h"
#include "tests/net/delayed_wake.h"
#include "tests/net/loopback_server.h"

namespace {

using Clock = std::chrono::steady_clock;

int64_t MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A listening socket on 127.0.0.1 that never accepts.
struct Listener {
  explicit Listener(int backlog) {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        listen(fd, backlog) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
      port = ntohs(address.sin_port);
  }
  ~Listener() { close(fd); }
  int fd = -1;
  int port = -1;
};

// Two connected stream sockets, each end owned by a NetSocket.
struct SocketPair {
  SocketPair() {
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0) {
      ours = vl::NetSocket(fds[0]);
      peer = vl::NetSocket(fds[1]);
    }
  }
  vl::NetSocket ours;
  vl::NetSocket peer;
};

}  // namespace

// The default disposition of SIGPIPE ends the process: a send without
// MSG_NOSIGNAL to a peer that has gone would end this test program.
TEST(NetSocket, SendingToAPeerThatHasGoneFailsWithoutSignalOrChangedDisposition) {
  struct sigaction before{};
  ASSERT_EQ(sigaction(SIGPIPE, nullptr, &before), 0);
  ASSERT_EQ(before.sa_handler, SIG_DFL) << "the test needs SIGPIPE at its default";
  SocketPair pair;
  ASSERT_TRUE(pair.ours.valid());
  pair.peer.reset();

  const std::string request(100000, 'x');  // more than one send's worth
  for (int attempt = 0; attempt < 3; ++attempt) {
    vl::NetResult sent = vl::SendAll(pair.ours, request, vl::DeadlineAfterMs(2000), -1);
    EXPECT_EQ(sent.status, vl::NetStatus::kFailed);
    EXPECT_EQ(sent.error, EPIPE);
  }
  struct sigaction after{};
  ASSERT_EQ(sigaction(SIGPIPE, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, SIG_DFL);
}

TEST(NetSocket, ConnectedSocketsAreCloseOnExecAndDoNotBlock) {
  Listener listener(4);
  ASSERT_GT(listener.port, 0);
  vl::NetSocket socket;
  vl::NetResult connected = vl::ConnectTcp(vl::LoopbackAddress(listener.port),
                                           vl::DeadlineAfterMs(2000), -1, &socket);
  ASSERT_EQ(connected.status, vl::NetStatus::kOk);
  ASSERT_TRUE(socket.valid());
  EXPECT_TRUE(fcntl(socket.fd(), F_GETFD) & FD_CLOEXEC);
  EXPECT_TRUE(fcntl(socket.fd(), F_GETFL) & O_NONBLOCK);
}

TEST(NetSocket, ARefusedConnectionFailsWithTheSystemsReason) {
  const int port = vltest::UnusedLoopbackPort();
  ASSERT_GT(port, 0);
  vl::NetSocket socket;
  vl::NetResult connected =
      vl::ConnectTcp(vl::LoopbackAddress(port), vl::DeadlineAfterMs(2000), -1, &socket);
  EXPECT_EQ(connected.status, vl::NetStatus::kFailed);
  EXPECT_EQ(connected.error, ECONNREFUSED);
  EXPECT_FALSE(socket.valid());
}

// A listener whose queue is full drops further connection requests, so a
// connect to it hangs until its deadline or the wake.
TEST(NetSocket, AConnectThatHangsEndsAtItsDeadlineOrAtTheWake) {
  Listener listener(0);
  ASSERT_GT(listener.port, 0);
  // Fill the queue: connections complete until it is full.
  std::vector<vl::NetSocket> queued;
  vl::NetResult last;
  for (int i = 0; i < 8; ++i) {
    vl::NetSocket socket;
    last = vl::ConnectTcp(vl::LoopbackAddress(listener.port), vl::DeadlineAfterMs(200), -1,
                          &socket);
    if (last.status != vl::NetStatus::kOk) break;
    queued.push_back(std::move(socket));
  }
  if (last.status != vl::NetStatus::kTimedOut)
    GTEST_SKIP() << "this system does not leave connects to a full queue hanging";

  auto start = Clock::now();
  vl::NetSocket socket;
  EXPECT_EQ(vl::ConnectTcp(vl::LoopbackAddress(listener.port), vl::DeadlineAfterMs(300), -1,
                           &socket)
                .status,
            vl::NetStatus::kTimedOut);
  EXPECT_GE(MsSince(start), 290);
  EXPECT_LT(MsSince(start), 1500);

  vltest::DelayedWake wake(100);
  ASSERT_TRUE(wake.opened());
  start = Clock::now();
  EXPECT_EQ(vl::ConnectTcp(vl::LoopbackAddress(listener.port), vl::DeadlineAfterMs(10000),
                           wake.fd(), &socket)
                .status,
            vl::NetStatus::kWoken);
  EXPECT_LT(MsSince(start), 1000);
  wake.join();
  EXPECT_FALSE(socket.valid());
}

TEST(NetSocket, AReceiveWithNothingToReadEndsAtItsDeadlineOrAtTheWake) {
  SocketPair pair;
  ASSERT_TRUE(pair.ours.valid());
  char buffer[16];
  size_t received = 99;

  auto start = Clock::now();
  EXPECT_EQ(vl::ReceiveSome(pair.ours, buffer, sizeof buffer, &received,
                            vl::DeadlineAfterMs(200), -1)
                .status,
            vl::NetStatus::kTimedOut);
  EXPECT_GE(MsSince(start), 190);
  EXPECT_EQ(received, 0u);

  vltest::DelayedWake wake(100);
  ASSERT_TRUE(wake.opened());
  EXPECT_TRUE(fcntl(wake.fd(), F_GETFD) & FD_CLOEXEC);
  start = Clock::now();
  EXPECT_EQ(vl::ReceiveSome(pair.ours, buffer, sizeof buffer, &received,
                            vl::DeadlineAfterMs(10000), wake.fd())
                .status,
            vl::NetStatus::kWoken);
  EXPECT_LT(MsSince(start), 1000);
  wake.join();

  // Raised stays raised: a wait begun afterwards ends at once, even with
  // data there to read.
  ASSERT_EQ(write(pair.peer.fd(), "ab", 2), 2);
  EXPECT_EQ(vl::ReceiveSome(pair.ours, buffer, sizeof buffer, &received,
                            vl::DeadlineAfterMs(10000), wake.fd())
                .status,
            vl::NetStatus::kWoken);
}

TEST(NetSocket, AReceiveGivesWhatArrivedAndThenThePeersEnd) {
  SocketPair pair;
  ASSERT_TRUE(pair.ours.valid());
  ASSERT_EQ(write(pair.peer.fd(), "hello", 5), 5);
  pair.peer.reset();
  char buffer[16];
  size_t received = 0;
  vl::NetResult got =
      vl::ReceiveSome(pair.ours, buffer, sizeof buffer, &received, vl::DeadlineAfterMs(1000), -1);
  ASSERT_EQ(got.status, vl::NetStatus::kOk);
  EXPECT_EQ(std::string(buffer, received), "hello");
  got = vl::ReceiveSome(pair.ours, buffer, sizeof buffer, &received, vl::DeadlineAfterMs(1000),
                        -1);
  EXPECT_EQ(got.status, vl::NetStatus::kClosed);
  EXPECT_EQ(received, 0u);
}
