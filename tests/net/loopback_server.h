// A scripted HTTP server on 127.0.0.1 for the update check's tests. It
// serves connections one after another on a thread of its own, each as
// the next entry of its script says (the last entry serves any further
// ones), and records what it saw: the requests, and how many bytes it sent.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vltest {

struct ScriptedReply {
  ScriptedReply(std::string reply = "", int delay = 0) : bytes(std::move(reply)), delayMs(delay) {}

  std::string bytes;           // sent once the request has been read
  int delayMs = 0;             // wait before sending
  std::string repeatForever;   // then sent again and again until the peer goes
  bool closeBeforeReading = false;  // close the connection at once
  bool keepOpen = false;       // never close it (until the server stops)
};

// A port on 127.0.0.1 that nothing listens on (it was free a moment ago).
inline int UnusedLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

class LoopbackServer {
 public:
  explicit LoopbackServer(std::vector<ScriptedReply> script) : script_(std::move(script)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (pipe2(stopPipe_, O_CLOEXEC) != 0 ||
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
  }

  ~LoopbackServer() {
    if (thread_.joinable()) {
      char stop = 1;
      (void)!write(stopPipe_[1], &stop, 1);
      thread_.join();
    }
    for (int fd : keptOpen_) close(fd);
    if (listener_ >= 0) close(listener_);
    for (int fd : stopPipe_)
      if (fd >= 0) close(fd);
  }

  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // The listening port; -1 when the server could not start.
  int port() const { return port_; }

  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  size_t bytesSent() const {
    std::lock_guard lock(mutex_);
    return bytesSent_;
  }
  int connectionsAccepted() const {
    std::lock_guard lock(mutex_);
    return accepted_;
  }
  // Waits until count connections have been served to their end (closed,
  // or left open as scripted), at most timeoutMs.
  bool waitServed(int count, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return served_ >= count; });
  }
  // Waits until count requests have been read, at most timeoutMs.
  bool waitRequests(size_t count, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return requests_.size() >= count; });
  }

 private:
  static constexpr int kReadLimitMs = 5000;
  static constexpr int kSendLimitMs = 10000;

  // Waits for events on fd; false on a stop or a time-out.
  bool waitFor(int fd, short events, int timeoutMs) {
    pollfd fds[2] = {{fd, events, 0}, {stopPipe_[0], POLLIN, 0}};
    int n;
    do {
      n = poll(fds, 2, timeoutMs);
    } while (n < 0 && errno == EINTR);
    return n > 0 && fds[1].revents == 0 && fds[0].revents != 0;
  }
  bool stopped() {
    pollfd stop{stopPipe_[0], POLLIN, 0};
    return poll(&stop, 1, 0) > 0;
  }
  // A pause that the stop ends early; false when stopped.
  bool pause(int ms) {
    pollfd stop{stopPipe_[0], POLLIN, 0};
    return poll(&stop, 1, ms) == 0;
  }

  void run() {
    for (size_t index = 0;; ++index) {
      if (!waitFor(listener_, POLLIN, -1)) return;
      int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      {
        std::lock_guard lock(mutex_);
        ++accepted_;
      }
      const ScriptedReply& reply = script_[std::min(index, script_.size() - 1)];
      serve(fd, reply);
      if (reply.keepOpen)
        keptOpen_.push_back(fd);
      else
        close(fd);
      std::lock_guard lock(mutex_);
      ++served_;
      changed_.notify_all();
    }
  }

  void serve(int fd, const ScriptedReply& reply) {
    if (reply.closeBeforeReading) return;
    readRequest(fd);
    if (reply.delayMs > 0 && !pause(reply.delayMs)) return;
    if (!sendAll(fd, reply.bytes)) return;
    while (!reply.repeatForever.empty() && !stopped())
      if (!sendAll(fd, reply.repeatForever)) return;
  }

  void readRequest(int fd) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      if (!waitFor(fd, POLLIN, kReadLimitMs)) break;
      ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, size_t(n));
    }
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    changed_.notify_all();
  }

  bool sendAll(int fd, const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
      if (!waitFor(fd, POLLOUT, kSendLimitMs)) return false;
      ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return false;
      at += size_t(n);
      std::lock_guard lock(mutex_);
      bytesSent_ += size_t(n);
    }
    return true;
  }

  std::vector<ScriptedReply> script_;
  int listener_ = -1;
  int stopPipe_[2] = {-1, -1};
  int port_ = -1;
  std::vector<int> keptOpen_;  // the server thread's, then the destructor's
  std::thread thread_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<std::string> requests_;
  size_t bytesSent_ = 0;
  int accepted_ = 0;
  int served_ = 0;
};

}  // namespace vltest
