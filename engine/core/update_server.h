// Which server the update check asks. The build names a default (none
// unless configured), VL_UPDATE_SERVER replaces it when the networking
// starts, and SetUpdateServer replaces both from then on. Only a plain host
// name or IP address is ever kept, so that nothing else can reach the
// resolver or the request's Host line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vl {

inline constexpr int kHttpPort = 80;

struct UpdateServer {
  std::string host;  // empty: no server, the check is off
  int port = kHttpPort;

  bool operator==(const UpdateServer&) const = default;
};

// host is a DNS name, dotted quad or IPv6 literal of at most 253 bytes, and
// port is 1 to 65,535.
bool IsUsableUpdateServer(std::string_view host, int port);

// "host", "host:port", or an IPv6 literal alone or as "[literal]:port"; an
// empty text is no server. Nothing when the text is none of these or names
// an unusable server.
std::optional<UpdateServer> ParseUpdateServerText(std::string_view text);

// The Host header's value: the host, with ":port" when the port is not 80;
// an IPv6 literal goes in brackets.
std::string HostHeaderValue(const UpdateServer& server);

// SetUpdateServer: a NULL or empty host turns the check off (the port is
// then not looked at); otherwise the server must be usable. 0, or -1 with
// the setting in use kept.
int ChooseUpdateServer(const char* host, int port);

// The setting in use (any thread).
UpdateServer CurrentUpdateServer();

// At the networking's start: unless a caller has chosen a server, the
// setting becomes VL_UPDATE_SERVER when that is set (empty: no server; a
// text that names no usable server also leaves none, with a log line), or
// else the build's default.
void ApplyStartupUpdateServer();

}  // namespace vl
