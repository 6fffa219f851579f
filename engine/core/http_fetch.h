// One HTTP/1.0 GET from the update server, from the name lookup to the
// checked reply, as the HTTP thread runs it. Every step is bounded (the
// lookup, the connect, and the whole request each have a time limit, and
// the reply a size limit), and the caller's wake descriptor ends it at once.
// Its failures are logged at level 0 here and come back as a status.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/update_server.h"
#include "engine/platform/name_lookup.h"

namespace vl {

// Statuses of a fetch; a positive status is the body's length.
enum HttpStatus : int {
  kHttpFailed = -1,         // out of memory, or stopped by the wake descriptor
  kHttpNoAddress = -2,      // the name lookup failed or took too long
  kHttpNoConnection = -3,
  kHttpSendFailed = -4,
  kHttpReplyTooLarge = -5,  // or out of memory while it grew
  kHttpNoValidReply = -6,   // the reply was refused, or did not arrive in time
};

// The largest reply read: a release file is a few bytes, so more is a
// server gone wrong, and its memory stays bounded.
inline constexpr size_t kMaxReplyBytes = size_t(1) << 20;

struct HttpTimeouts {
  int lookupMs = 5000;
  int connectMs = 5000;
  int requestMs = 10000;  // the whole fetch, lookup and connect included
};

struct HttpFetchResult {
  int status = kHttpFailed;
  std::string body;  // status > 0: the body, status bytes
  // A lookup or connection failure: later requests are refused until the
  // networking starts again.
  bool disablesNetwork = false;
};

// The request's text for path on server, as our release and version send it.
std::string HttpRequestText(std::string_view path, const UpdateServer& server);

HttpFetchResult FetchOverHttp(const UpdateServer& server, std::string_view path,
                              const HttpTimeouts& timeouts, NameLookupFn lookup, int wakeFd);

}  // namespace vl
