// Turning a host into addresses without waiting longer than the caller
// allows. The system resolver cannot be interrupted, so a name is looked up
// on a thread of its own, which the caller waits for until its deadline or
// its wake descriptor (net_wait.h). A lookup given up on finishes by itself
// with nobody waiting for it: it shares nothing with the caller but the job
// it owns a share of, and frees that when it ends. It never touches the
// engine's state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/net_address.h"

namespace vl {

// Looks host up for a TCP connection to port: 0 with the addresses in
// *found, or a getaddrinfo error code. Runs on the lookup's own thread.
using NameLookupFn = int (*)(const std::string& host, int port, std::vector<NetAddress>* found);

// getaddrinfo (IPv4 and IPv6, those the machine has addresses for).
int SystemNameLookup(const std::string& host, int port, std::vector<NetAddress>* found);

enum class LookupOutcome {
  kFound,
  kNotFound,  // the lookup failed; error is its code
  kTimedOut,
  kWoken,
  kFailed,    // no lookup thread or descriptor could be had; error is errno
};

struct ResolvedHost {
  LookupOutcome outcome = LookupOutcome::kNotFound;
  int error = 0;
  std::vector<NetAddress> addresses;  // at least one when kFound
};

// The addresses of host at port. A dotted quad or an IPv6 literal is used
// as it is, and "localhost" (any case) is 127.0.0.1, with no lookup; any
// other name goes to lookup, on a thread of its own, until deadlineNs
// (engine clock) or until wakeFd is raised.
ResolvedHost ResolveHost(const std::string& host, int port, int64_t deadlineNs, int wakeFd,
                         NameLookupFn lookup);

}  // namespace vl
