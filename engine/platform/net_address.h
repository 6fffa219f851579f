// Host names and socket addresses for the engine's outgoing connections.
// A host is checked before anything stores it, so that only a plain name
// or a numeric address ever reaches the resolver or a request line: never a
// blank, a line break, a '/' or a '%'.
#pragma once

#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vl {

// The longest name DNS can carry.
inline constexpr size_t kMaxHostLength = 253;

// Dot-separated labels of 1 to 63 letters, digits and '-', none starting or
// ending with '-', at most kMaxHostLength bytes in all.
bool IsDnsName(std::string_view host);

// Exactly four dot-separated decimal numbers of 1 to 3 digits, each 0 to
// 255 ("192.168.0.1"); *address gets them in network order.
bool ParseDottedQuad(std::string_view host, uint32_t* networkOrder);

// An IPv6 address as text ("::1", "2001:db8::5"), without brackets or zone.
bool IsIpv6Literal(std::string_view host);

// A DNS name, a dotted quad or an IPv6 literal.
bool IsHostNameOrAddress(std::string_view host);

// One address to connect to, with its port.
struct NetAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;

  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&storage); }
  int family() const { return storage.ss_family; }
};

// The address of a dotted quad or an IPv6 literal at port; false for a name.
bool NumericAddress(std::string_view host, int port, NetAddress* out);

// 127.0.0.1 at port.
NetAddress LoopbackAddress(int port);

}  // namespace vl
