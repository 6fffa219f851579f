#include "engine/platform/net_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace vl {
namespace {

constexpr size_t kMaxLabelLength = 63;
// "ffff:ffff:ffff:ffff:ffff:ffff:255.255.255.255", the longest IPv6 text.
constexpr size_t kMaxIpv6TextLength = INET6_ADDRSTRLEN - 1;

bool IsLabelChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

bool IsDnsLabel(std::string_view label) {
  if (label.empty() || label.size() > kMaxLabelLength) return false;
  if (label.front() == '-' || label.back() == '-') return false;
  for (char c : label)
    if (!IsLabelChar(c)) return false;
  return true;
}

bool ParseIpv6(std::string_view host, in6_addr* out) {
  if (host.empty() || host.size() > kMaxIpv6TextLength) return false;
  char text[kMaxIpv6TextLength + 1];
  std::memcpy(text, host.data(), host.size());
  text[host.size()] = '\0';
  return inet_pton(AF_INET6, text, out) == 1;
}

}  // namespace

bool IsDnsName(std::string_view host) {
  if (host.empty() || host.size() > kMaxHostLength) return false;
  size_t start = 0;
  for (;;) {
    size_t dot = host.find('.', start);
    std::string_view label =
        host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (!IsDnsLabel(label)) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

bool ParseDottedQuad(std::string_view host, uint32_t* networkOrder) {
  uint8_t parts[4];
  size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      if (at >= host.size() || host[at] != '.') return false;
      ++at;
    }
    int value = 0;
    size_t digits = 0;
    while (at < host.size() && host[at] >= '0' && host[at] <= '9' && digits < 3) {
      value = value * 10 + (host[at] - '0');
      ++at;
      ++digits;
    }
    if (digits == 0 || value > 255) return false;
    parts[i] = uint8_t(value);
  }
  if (at != host.size()) return false;
  std::memcpy(networkOrder, parts, sizeof parts);
  return true;
}

bool IsIpv6Literal(std::string_view host) {
  in6_addr ignored;
  return ParseIpv6(host, &ignored);
}

bool IsHostNameOrAddress(std::string_view host) { return IsDnsName(host) || IsIpv6Literal(host); }

bool NumericAddress(std::string_view host, int port, NetAddress* out) {
  *out = NetAddress{};
  uint32_t ipv4 = 0;
  in6_addr ipv6{};
  if (ParseDottedQuad(host, &ipv4)) {
    auto* in = reinterpret_cast<sockaddr_in*>(&out->storage);
    in->sin_family = AF_INET;
    in->sin_port = htons(uint16_t(port));
    in->sin_addr.s_addr = ipv4;
    out->length = sizeof(sockaddr_in);
    return true;
  }
  if (ParseIpv6(host, &ipv6)) {
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&out->storage);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(uint16_t(port));
    in6->sin6_addr = ipv6;
    out->length = sizeof(sockaddr_in6);
    return true;
  }
  return false;
}

NetAddress LoopbackAddress(int port) {
  NetAddress address;
  NumericAddress("127.0.0.1", port, &address);
  return address;
}

}  // namespace vl
