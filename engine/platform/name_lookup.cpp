#include "engine/platform/name_lookup.h"

#include <netdb.h>
#include <poll.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/platform/ascii.h"
#include "engine/platform/net_wait.h"

namespace vl {
namespace {

// One lookup, owned jointly by the caller that waits for it and the thread
// that runs it; the last of the two to let go frees it.
struct LookupJob {
  // Fixed before the thread starts.
  std::string host;
  int port = 0;
  NameLookupFn lookup = nullptr;
  // Raised by the thread when the answer is in.
  WakeSignal done;
  // Under mutex: the answer.
  std::mutex mutex;
  int error = 0;
  std::vector<NetAddress> found;
};

void RunLookup(const std::shared_ptr<LookupJob>& job) {
  std::vector<NetAddress> found;
  int error = job->lookup(job->host, job->port, &found);
  if (error == 0 && found.empty()) error = EAI_NONAME;
  {
    std::lock_guard lock(job->mutex);
    job->error = error;
    job->found = std::move(found);
  }
  job->done.raise();
}

ResolvedHost Found(std::vector<NetAddress> addresses) {
  ResolvedHost result;
  result.outcome = LookupOutcome::kFound;
  result.addresses = std::move(addresses);
  return result;
}

ResolvedHost Outcome(LookupOutcome outcome, int error = 0) {
  ResolvedHost result;
  result.outcome = outcome;
  result.error = error;
  return result;
}

}  // namespace

int SystemNameLookup(const std::string& host, int port, std::vector<NetAddress>* found) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | AI_ADDRCONFIG;
  char service[8] = {};
  std::to_chars(service, service + sizeof service - 1, port);
  addrinfo* list = nullptr;
  int error = getaddrinfo(host.c_str(), service, &hints, &list);
  if (error != 0) return error;
  for (const addrinfo* entry = list; entry; entry = entry->ai_next) {
    if (entry->ai_addrlen > sizeof(sockaddr_storage)) continue;
    if (entry->ai_family != AF_INET && entry->ai_family != AF_INET6) continue;
    NetAddress address;
    std::memcpy(&address.storage, entry->ai_addr, entry->ai_addrlen);
    address.length = entry->ai_addrlen;
    found->push_back(address);
  }
  freeaddrinfo(list);
  return 0;
}

ResolvedHost ResolveHost(const std::string& host, int port, int64_t deadlineNs, int wakeFd,
                         NameLookupFn lookup) {
  NetAddress numeric;
  if (NumericAddress(host, port, &numeric)) return Found({numeric});
  if (AsciiEqualsNoCase(host, "localhost")) return Found({LoopbackAddress(port)});

  auto job = std::make_shared<LookupJob>();
  job->host = host;
  job->port = port;
  job->lookup = lookup;
  if (!job->done.open()) return Outcome(LookupOutcome::kFailed, errno);
  try {
    std::thread([job] { RunLookup(job); }).detach();
  } catch (const std::system_error& e) {
    return Outcome(LookupOutcome::kFailed, e.code().value());
  }

  switch (WaitForDescriptor(job->done.fd(), POLLIN, deadlineNs, wakeFd)) {
    case WaitResult::kReady: break;
    case WaitResult::kTimedOut: return Outcome(LookupOutcome::kTimedOut);
    case WaitResult::kWoken: return Outcome(LookupOutcome::kWoken);
    case WaitResult::kFailed: return Outcome(LookupOutcome::kFailed, errno);
  }
  std::lock_guard lock(job->mutex);
  if (job->error != 0) return Outcome(LookupOutcome::kNotFound, job->error);
  return Found(std::move(job->found));
}

}  // namespace vl
