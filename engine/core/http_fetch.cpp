#include "engine/core/http_fetch.h"

#include <algorithm>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/engine_info.h"
#include "engine/core/http_reply.h"
#include "engine/core/runlog.h"
#include "engine/platform/net_socket.h"
#include "engine/platform/net_wait.h"
#include "engine/platform/numbers.h"

namespace vl {
namespace {

// The receive buffer starts at one step and grows by one whenever less
// than kMinRoom is left, up to the reply cap (and one byte to see it
// passed).
constexpr size_t kBufferStep = 65536;
constexpr size_t kMinRoom = 2048;
// The fixed last field of the User-Agent line the update server expects.
constexpr int kUserAgentTag = 1;

// A step's failure to report; nothing when the step succeeded.
using StepFailure = std::optional<HttpFetchResult>;

HttpFetchResult Failed(int status, bool disablesNetwork = false) {
  HttpFetchResult result;
  result.status = status;
  result.disablesNetwork = disablesNetwork;
  return result;
}

HttpFetchResult Stopped() {
  LogMessage(VL_LOG_FILE, "Request stopped in GetHTTP()");
  return Failed(kHttpFailed);
}

// The server's addresses into *resolved.
StepFailure Resolve(const UpdateServer& server, const HttpTimeouts& timeouts, NameLookupFn lookup,
                    int wakeFd, int64_t requestDeadline, ResolvedHost* resolved) {
  const int64_t deadline = std::min(DeadlineAfterMs(timeouts.lookupMs), requestDeadline);
  *resolved = ResolveHost(server.host, server.port, deadline, wakeFd, lookup);
  switch (resolved->outcome) {
    case LookupOutcome::kFound: return std::nullopt;
    case LookupOutcome::kWoken: return Stopped();
    case LookupOutcome::kTimedOut:
      LogMessage(VL_LOG_FILE, "Name lookup of '%s' took too long", server.host.c_str());
      break;
    default:
      LogMessage(VL_LOG_FILE, "Can't resolve hostname (code %d): '%s'", resolved->error,
                 server.host.c_str());
      break;
  }
  LogMessage(VL_LOG_FILE, "Can't resolve hostname in GetHTTP()");
  return Failed(kHttpNoAddress, /*disablesNetwork=*/true);
}

// A connection to the first address that takes one, all tried within the
// connect time limit.
StepFailure Connect(const UpdateServer& server, const std::vector<NetAddress>& addresses,
                    const HttpTimeouts& timeouts, int wakeFd, int64_t requestDeadline,
                    NetSocket* socket) {
  const int64_t deadline = std::min(DeadlineAfterMs(timeouts.connectMs), requestDeadline);
  NetResult last{NetStatus::kFailed, 0};
  for (const NetAddress& address : addresses) {
    last = ConnectTcp(address, deadline, wakeFd, socket);
    if (last.status == NetStatus::kOk) return std::nullopt;
    if (last.status == NetStatus::kWoken) return Stopped();
    if (last.status == NetStatus::kTimedOut) break;
  }
  if (last.status == NetStatus::kTimedOut)
    LogMessage(VL_LOG_FILE, "Connecting to '%s' port %d took too long", server.host.c_str(),
               server.port);
  else
    LogMessage(VL_LOG_FILE, "Can't connect to '%s' port %d (error %d)", server.host.c_str(),
               server.port, last.error);
  LogMessage(VL_LOG_FILE, "Connection failed in GetHTTP()");
  return Failed(kHttpNoConnection, /*disablesNetwork=*/true);
}

StepFailure Send(const NetSocket& socket, std::string_view request, int wakeFd,
                 int64_t requestDeadline) {
  NetResult sent = SendAll(socket, request, requestDeadline, wakeFd);
  if (sent.status == NetStatus::kOk) return std::nullopt;
  if (sent.status == NetStatus::kWoken) return Stopped();
  LogMessage(VL_LOG_FILE, "Error sending GET in GetHTTP()");
  return Failed(kHttpSendFailed);
}

// Reads until the server closes the connection; *reply holds what came.
StepFailure Receive(const NetSocket& socket, int wakeFd, int64_t requestDeadline,
                    std::string* reply) {
  size_t used = 0;
  for (;;) {
    if (reply->size() - used < kMinRoom && reply->size() <= kMaxReplyBytes) {
      try {
        reply->resize(std::min(reply->size() + kBufferStep, kMaxReplyBytes + 1));
      } catch (const std::bad_alloc&) {
        LogMessage(VL_LOG_FILE, "Out of memory in GetHTTP()");
        return Failed(kHttpReplyTooLarge);
      }
    }
    size_t received = 0;
    NetResult got = ReceiveSome(socket, reply->data() + used, reply->size() - used, &received,
                                requestDeadline, wakeFd);
    switch (got.status) {
      case NetStatus::kOk: break;
      case NetStatus::kClosed: reply->resize(used); return std::nullopt;
      case NetStatus::kWoken: return Stopped();
      case NetStatus::kTimedOut:
        LogMessage(VL_LOG_FILE, "Timeout receiving the reply in GetHTTP()");
        return Failed(kHttpNoValidReply);
      case NetStatus::kFailed:
        LogMessage(VL_LOG_FILE, "Error receiving the reply in GetHTTP() (error %d)", got.error);
        return Failed(kHttpNoValidReply);
    }
    used += received;
    if (used > kMaxReplyBytes) {
      LogMessage(VL_LOG_FILE, "Reply too large in GetHTTP()");
      return Failed(kHttpReplyTooLarge);
    }
  }
}

}  // namespace

std::string HttpRequestText(std::string_view path, const UpdateServer& server) {
  const std::string host = HostHeaderValue(server);
  std::string text = "GET /";
  text.append(path).append(" HTTP/1.0\r\nHost: ").append(host);
  char agent[96];
  FormatC(agent, sizeof agent, "\r\nUser-Agent: Velmora %d [%s] (%d)\r\n\r\n", kAppRelease,
          kAppVersion, kUserAgentTag);
  return text.append(agent);
}

HttpFetchResult FetchOverHttp(const UpdateServer& server, std::string_view path,
                              const HttpTimeouts& timeouts, NameLookupFn lookup, int wakeFd) {
  const int64_t requestDeadline = DeadlineAfterMs(timeouts.requestMs);
  std::string reply;
  std::string request;
  try {
    reply.resize(kBufferStep);
    request = HttpRequestText(path, server);
  } catch (const std::bad_alloc&) {
    LogMessage(VL_LOG_FILE, "Out of memory in GetHTTP()");
    return Failed(kHttpFailed);
  }

  ResolvedHost resolved;
  NetSocket socket;
  StepFailure failure = Resolve(server, timeouts, lookup, wakeFd, requestDeadline, &resolved);
  if (!failure)
    failure = Connect(server, resolved.addresses, timeouts, wakeFd, requestDeadline, &socket);
  if (!failure) failure = Send(socket, request, wakeFd, requestDeadline);
  if (!failure) failure = Receive(socket, wakeFd, requestDeadline, &reply);
  socket.reset();
  if (failure) return *failure;

  const int length = RemoveHTTPReplyHeader(reply);
  if (length <= 0) return Failed(kHttpNoValidReply);
  HttpFetchResult result;
  result.status = length;
  result.body = std::move(reply);
  return result;
}

}  // namespace vl
