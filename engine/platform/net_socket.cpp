#include "engine/platform/net_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "engine/platform/net_wait.h"

namespace vl {
namespace {

// A wait that did not end ready, as the socket call's result.
NetResult FromWait(WaitResult waited) {
  switch (waited) {
    case WaitResult::kTimedOut: return {NetStatus::kTimedOut, 0};
    case WaitResult::kWoken: return {NetStatus::kWoken, 0};
    default: return {NetStatus::kFailed, errno};
  }
}

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace

NetSocket& NetSocket::operator=(NetSocket&& other) noexcept {
  if (this != &other) {
    reset();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void NetSocket::reset() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

NetResult ConnectTcp(const NetAddress& address, int64_t deadlineNs, int wakeFd, NetSocket* out) {
  NetSocket socket(::socket(address.family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!socket.valid()) return {NetStatus::kFailed, errno};
  // An interrupted connect goes on by itself, as one in progress does.
  int started = connect(socket.fd(), address.get(), address.length);
  if (started < 0 && errno != EINPROGRESS && errno != EINTR) return {NetStatus::kFailed, errno};
  if (started < 0) {
    WaitResult waited = WaitForDescriptor(socket.fd(), POLLOUT, deadlineNs, wakeFd);
    if (waited != WaitResult::kReady) return FromWait(waited);
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &size) < 0)
      return {NetStatus::kFailed, errno};
    if (error != 0) return {NetStatus::kFailed, error};
  }
  *out = std::move(socket);
  return {};
}

NetResult SendAll(const NetSocket& socket, std::string_view data, int64_t deadlineNs,
                  int wakeFd) {
  while (!data.empty()) {
    WaitResult waited = WaitForDescriptor(socket.fd(), POLLOUT, deadlineNs, wakeFd);
    if (waited != WaitResult::kReady) return FromWait(waited);
    ssize_t sent = send(socket.fd(), data.data(), data.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR || WouldBlock(errno)) continue;
      return {NetStatus::kFailed, errno};
    }
    data.remove_prefix(size_t(sent));
  }
  return {};
}

NetResult ReceiveSome(const NetSocket& socket, char* buffer, size_t capacity, size_t* received,
                      int64_t deadlineNs, int wakeFd) {
  *received = 0;
  for (;;) {
    WaitResult waited = WaitForDescriptor(socket.fd(), POLLIN, deadlineNs, wakeFd);
    if (waited != WaitResult::kReady) return FromWait(waited);
    ssize_t n = recv(socket.fd(), buffer, capacity, 0);
    if (n < 0) {
      if (errno == EINTR || WouldBlock(errno)) continue;
      return {NetStatus::kFailed, errno};
    }
    if (n == 0) return {NetStatus::kClosed, 0};
    *received = size_t(n);
    return {};
  }
}

}  // namespace vl
