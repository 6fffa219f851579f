#include "engine/core/http_reply.h"

#include <array>
#include <string_view>

#include "engine/core/runlog.h"
#include "engine/platform/ascii.h"

namespace vl {
namespace {

// "HTTP/1.0 200" is 12 bytes; a reply of no more than 14 cannot hold a
// status line and a body.
constexpr size_t kShortestReply = 15;
constexpr std::string_view kProtocol = "HTTP/";
// The status code's three digits follow "HTTP/x.y ".
constexpr size_t kStatusAt = 9;
constexpr int kStatusOk = 200;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The three-digit status code, or -1 when the reply has none there.
int StatusCode(std::string_view reply) {
  const std::string_view digits = reply.substr(kStatusAt, 3);
  if (digits.size() != 3) return -1;
  for (char c : digits)
    if (!IsDigit(c)) return -1;
  // A fourth digit would make it another number.
  if (reply.size() > kStatusAt + 3 && IsDigit(reply[kStatusAt + 3])) return -1;
  return (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
}

// Where the body starts: after the first header end found scanning from the
// start; npos when there is none.
size_t BodyStart(std::string_view reply) {
  constexpr std::array<std::string_view, 4> kHeaderEnds = {"\r\n\r\n", "\n\r\n\r", "\n\n",
                                                           "\r\r"};
  for (size_t at = 0; at < reply.size(); ++at) {
    for (std::string_view end : kHeaderEnds)
      if (reply.substr(at, end.size()) == end) return at + end.size();
  }
  return std::string_view::npos;
}

}  // namespace

int RemoveHTTPReplyHeader(std::string& reply) {
  const std::string_view text = reply;
  if (text.size() < kShortestReply) {
    LogMessage(VL_LOG_FILE, "Empty response in RemoveHTTPReplyHeader()");
    return 0;
  }
  if (!AsciiEqualsNoCase(text.substr(0, kProtocol.size()), kProtocol)) {
    LogMessage(VL_LOG_FILE, "Invalid response in RemoveHTTPReplyHeader()");
    return 0;
  }
  const int status = StatusCode(text);
  if (status < 0) {
    LogMessage(VL_LOG_FILE, "Invalid response in RemoveHTTPReplyHeader()");
    return 0;
  }
  if (status != kStatusOk) {
    LogMessage(VL_LOG_TRACE, "HTTP reply code %d in RemoveHTTPReplyHeader()", status);
    return 0;
  }
  const size_t bodyStart = BodyStart(text);
  if (bodyStart == std::string_view::npos || bodyStart >= text.size()) {
    LogMessage(VL_LOG_FILE, "Invalid response or no data in RemoveHTTPReplyHeader()");
    return 0;
  }
  reply.erase(0, bodyStart);
  return int(reply.size());
}

}  // namespace vl
