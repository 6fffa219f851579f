// The update check's networking: the HTTP thread that InitVL starts and
// EndVL stops, and GetHTTP, which hands one request at a time to that
// thread and waits for it at most 2 seconds. The thread does the slow,
// bounded work (http_fetch.h); a request that outlasts its caller finishes
// on the thread into memory the two share, and the last of them frees it.
#pragma once

#include <string>
#include <string_view>

namespace vl {

// GetHTTP's refusals, besides the fetch's statuses (http_fetch.h).
enum GetHttpCode : int {
  kGetHttpNoServer = -101,        // no update server set: nothing was sent
  kGetHttpNoThread = -100,        // the networking is not started
  kGetHttpLockTimeout = -99,      // another caller held the request for 2 s
  kGetHttpNetworkDisabled = -98,  // a lookup or connection failed since the start
  kGetHttpNoTimeLeft = -97,       // the budget was gone before the thread was asked
  kGetHttpThreadBusy = -96,       // the thread was still busy with a late request
  kGetHttpBusyTooLong = -95,      // it came free, but with no time left
  kGetHttpReplyLate = -94,        // the reply did not come within the budget
};

// What a caller waits for one request, from its call.
inline constexpr int kGetHttpBudgetMs = 2000;

struct HttpReply {
  int status = 0;    // the body's length (> 0), or a negative code
  std::string body;  // status > 0 only
};

// Starts the HTTP thread and turns the network on: 0, or -1 (logged) when
// its wake descriptor or the thread cannot be made; the network then stays
// off and every request returns kGetHttpNoThread. Also settles the server
// (ApplyStartupUpdateServer).
int InitNet();
// Turns the network off, ends any request in flight at once and joins the
// thread; never waits for a name lookup. Does nothing when not started.
void NetEnd();

// Fetches path from the update server.
HttpReply GetHTTP(std::string_view path);

// Waits until the HTTP thread has no request (or is not running), at most
// timeoutMs; true when it has none.
bool HttpThreadWaitIdle(int timeoutMs);

}  // namespace vl
