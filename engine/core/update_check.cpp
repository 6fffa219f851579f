#include "engine/core/update_check.h"

#include <memory>
#include <mutex>
#include <utility>

#include "engine/core/core_context.h"
#include "engine/core/runlog.h"
#include "engine/platform/clock.h"
#include "engine/platform/log_module.h"
#include "engine/platform/scope_guard.h"

namespace vl {
namespace {

constexpr int kJoinMs = 1000;

UpdateCheckState& State() { return CoreCtx().updateCheck; }

std::shared_ptr<HttpExchange> TakeRequest(UpdateCheckState& st) {
  std::lock_guard lock(st.slotMutex);
  return std::move(st.slot);
}

// Waits for a request, runs it, reports it through the idle event, until
// NetEnd asks it to stop.
void HttpThreadBody(UpdateCheckState& st, StoppableThread::Context& thread) {
  SetLogModule("http");
  for (;;) {
    st.idle.set();
    thread.waitForWake(-1);
    if (thread.stopRequested()) break;
    std::shared_ptr<HttpExchange> exchange = TakeRequest(st);
    if (!exchange) continue;
    HttpFetchResult fetched = FetchOverHttp(exchange->server, exchange->path, exchange->timeouts,
                                            exchange->lookup, st.wake.fd());
    if (fetched.disablesNetwork) st.enabled = false;
    exchange->status = fetched.status;
    exchange->body = std::move(fetched.body);
    // A caller that gave up has dropped its share: the exchange goes here.
  }
}

// What is left of the caller's budget; 0 when it is used up.
int LeftMs(int64_t startMs) {
  const int64_t left = kGetHttpBudgetMs - (CurrentClock().nowMs() - startMs);
  return left > 0 ? int(left) : 0;
}

}  // namespace

int InitNet() {
  UpdateCheckState& st = State();
  if (st.threadStarted) return 0;
  ApplyStartupUpdateServer();
  if (!st.wake.open()) {
    LogMessage(VL_LOG_FILE, "Unable to create HTTP thread events!");
    return -1;
  }
  st.idle.reset();
  {
    std::lock_guard lock(st.slotMutex);
    st.slot.reset();
  }
  if (!st.thread.start([&st](StoppableThread::Context& thread) { HttpThreadBody(st, thread); })) {
    LogMessage(VL_LOG_FILE, "Unable to create HTTP thread!");
    st.wake.close();
    return -1;
  }
  st.threadStarted = true;
  st.enabled = true;
  return 0;
}

void NetEnd() {
  UpdateCheckState& st = State();
  st.enabled = false;
  if (!st.threadStarted) return;
  st.threadStarted = false;
  st.wake.raise();
  st.thread.stopAndJoin(kJoinMs, [] {
    LogMessage(VL_LOG_TRACE, "Timeout in NetEnd() - waiting for the HTTP thread");
  });
  st.wake.close();
  // A caller still waiting learns at once that no reply will come.
  st.idle.set();
}

HttpReply GetHTTP(std::string_view path) {
  UpdateCheckState& st = State();
  const int64_t startMs = CurrentClock().nowMs();
  UpdateServer server = CurrentUpdateServer();
  if (server.host.empty()) {
    LogMessage(VL_LOG_FILE, "No update server is set: no update check in GetHTTP()");
    return {kGetHttpNoServer, {}};
  }
  if (!st.threadStarted) return {kGetHttpNoThread, {}};
  if (!st.requestLock.wait(kGetHttpBudgetMs)) return {kGetHttpLockTimeout, {}};
  // Every way out gives the lock back, or later callers would wait for it.
  ScopeGuard releaseLock([&st] { st.requestLock.set(); });
  if (!st.enabled) return {kGetHttpNetworkDisabled, {}};

  // A late request from an earlier caller may still be running.
  int leftMs = LeftMs(startMs);
  if (leftMs <= 0) return {kGetHttpNoTimeLeft, {}};
  if (!st.idle.wait(leftMs)) return {kGetHttpThreadBusy, {}};
  leftMs = LeftMs(startMs);
  if (leftMs <= 0) return {kGetHttpBusyTooLong, {}};

  auto exchange = std::make_shared<HttpExchange>();
  exchange->server = std::move(server);
  exchange->path = std::string(path);
  exchange->timeouts = st.timeouts;
  exchange->lookup = st.lookup;
  st.idle.reset();
  {
    std::lock_guard lock(st.slotMutex);
    st.slot = exchange;
  }
  st.thread.wake();
  // On a time-out the thread finishes the request into its own share.
  if (!st.idle.wait(leftMs)) return {kGetHttpReplyLate, {}};
  return {exchange->status, std::move(exchange->body)};
}

bool HttpThreadWaitIdle(int timeoutMs) {
  UpdateCheckState& st = State();
  return !st.threadStarted || st.idle.wait(timeoutMs);
}

}  // namespace vl
