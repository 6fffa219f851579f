#include "engine/core/update_server.h"

#include <charconv>
#include <cstdlib>
#include <mutex>

#include "engine/core/core_context.h"
#include "engine/core/runlog.h"
#include "engine/platform/net_address.h"

// The build's default server (CMake cache strings VL_UPDATE_HOST and
// VL_UPDATE_PORT); an empty host leaves the check off.
#ifndef VL_UPDATE_HOST
#error "VL_UPDATE_HOST is set by the build (engine/CMakeLists.txt)"
#endif
#ifndef VL_UPDATE_PORT
#error "VL_UPDATE_PORT is set by the build (engine/CMakeLists.txt)"
#endif

namespace vl {
namespace {

constexpr int kMaxPort = 65535;
constexpr const char* kServerVariable = "VL_UPDATE_SERVER";

UpdateCheckState& State() { return CoreCtx().updateCheck; }

// The whole text as a port: one to five digits, nothing else.
std::optional<int> ParsePort(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  int port = 0;
  std::from_chars(text.data(), text.data() + text.size(), port);
  return port;
}

std::optional<UpdateServer> Usable(std::string_view host, int port) {
  if (!IsUsableUpdateServer(host, port)) return std::nullopt;
  return UpdateServer{std::string(host), port};
}

// The server the build names, or none when its host is empty or unusable.
UpdateServer BuildDefaultServer() {
  constexpr std::string_view host = VL_UPDATE_HOST;
  constexpr int port = VL_UPDATE_PORT;
  if (host.empty()) return {};
  if (!IsUsableUpdateServer(host, port)) {
    LogMessage(VL_LOG_FILE,
               "The built-in update server '%.*s' port %d is unusable; no update check",
               int(host.size()), host.data(), port);
    return {};
  }
  return UpdateServer{std::string(host), port};
}

}  // namespace

bool IsUsableUpdateServer(std::string_view host, int port) {
  return port >= 1 && port <= kMaxPort && host.size() <= kMaxHostLength &&
         IsHostNameOrAddress(host);
}

std::optional<UpdateServer> ParseUpdateServerText(std::string_view text) {
  if (text.empty()) return UpdateServer{};
  if (text.front() == '[') {
    const size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view host = text.substr(1, close - 1);
    std::string_view rest = text.substr(close + 1);
    if (!IsIpv6Literal(host)) return std::nullopt;
    if (rest.empty()) return Usable(host, kHttpPort);
    if (rest.front() != ':') return std::nullopt;
    std::optional<int> port = ParsePort(rest.substr(1));
    return port ? Usable(host, *port) : std::nullopt;
  }
  const size_t colon = text.find(':');
  // More than one ':' can only be an IPv6 literal without a port.
  if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos)
    return Usable(text, kHttpPort);
  std::optional<int> port = ParsePort(text.substr(colon + 1));
  return port ? Usable(text.substr(0, colon), *port) : std::nullopt;
}

std::string HostHeaderValue(const UpdateServer& server) {
  std::string value = IsIpv6Literal(server.host) ? "[" + server.host + "]" : server.host;
  if (server.port != kHttpPort) value += ":" + std::to_string(server.port);
  return value;
}

int ChooseUpdateServer(const char* host, int port) {
  UpdateServer chosen;
  if (host && *host) {
    std::string_view name(host);
    if (!IsUsableUpdateServer(name, port)) return -1;
    chosen = UpdateServer{std::string(name), port};
  }
  UpdateCheckState& st = State();
  std::lock_guard lock(st.serverMutex);
  st.server = std::move(chosen);
  st.serverChosenByCaller = true;
  return 0;
}

UpdateServer CurrentUpdateServer() {
  UpdateCheckState& st = State();
  std::lock_guard lock(st.serverMutex);
  return st.server;
}

void ApplyStartupUpdateServer() {
  UpdateCheckState& st = State();
  {
    std::lock_guard lock(st.serverMutex);
    if (st.serverChosenByCaller) return;
  }
  UpdateServer server;
  if (const char* text = std::getenv(kServerVariable)) {
    if (std::optional<UpdateServer> parsed = ParseUpdateServerText(text)) {
      server = *parsed;
    } else {
      // Falling back to the built-in server would ask the very server the
      // variable was set to avoid.
      LogMessage(VL_LOG_FILE, "%s='%s' names no usable server; no update check", kServerVariable,
                 text);
    }
  } else {
    server = BuildDefaultServer();
  }
  std::lock_guard lock(st.serverMutex);
  if (!st.serverChosenByCaller) st.server = std::move(server);
}

}  // namespace vl
