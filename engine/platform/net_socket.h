// TCP connections whose every step is bounded: a non-blocking connect, and
// sends and receives that wait with poll, each until a deadline on the
// engine clock or until the caller's wake descriptor is raised
// (net_wait.h). Sockets are close-on-exec, and a send to a peer that has
// gone fails with an error instead of raising SIGPIPE: the engine never
// touches the process's signal dispositions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/platform/net_address.h"

namespace vl {

// Owns a socket descriptor; closes it when it goes.
class NetSocket {
 public:
  NetSocket() = default;
  explicit NetSocket(int fd) : fd_(fd) {}
  ~NetSocket() { reset(); }
  NetSocket(NetSocket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  NetSocket& operator=(NetSocket&& other) noexcept;
  NetSocket(const NetSocket&) = delete;
  NetSocket& operator=(const NetSocket&) = delete;

  int fd() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void reset();

 private:
  int fd_ = -1;
};

enum class NetStatus {
  kOk,
  kClosed,    // the peer ended the connection (a receive only)
  kTimedOut,  // the deadline passed
  kWoken,     // the wake descriptor was raised
  kFailed,    // the system refused (error holds errno)
};

struct NetResult {
  NetStatus status = NetStatus::kOk;
  int error = 0;
};

// Connects a new socket to address and hands it to *out (kOk only).
NetResult ConnectTcp(const NetAddress& address, int64_t deadlineNs, int wakeFd, NetSocket* out);

// Sends all of data.
NetResult SendAll(const NetSocket& socket, std::string_view data, int64_t deadlineNs, int wakeFd);

// Waits for data and receives what has arrived, at most capacity bytes
// (capacity > 0), into buffer; *received is the count. kClosed with
// *received 0 when the peer has ended the connection.
NetResult ReceiveSome(const NetSocket& socket, char* buffer, size_t capacity, size_t* received,
                      int64_t deadlineNs, int wakeFd);

}  // namespace vl
