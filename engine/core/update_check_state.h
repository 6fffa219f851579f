// The state behind the update check (update_check.h, update_server.h): the
// server to ask, the HTTP thread, and the hand-over of one request at a
// time between a caller and that thread.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/http_fetch.h"
#include "engine/core/update_server.h"
#include "engine/platform/event.h"
#include "engine/platform/name_lookup.h"
#include "engine/platform/net_wait.h"
#include "engine/platform/thread.h"

namespace vl {

// One request, owned jointly by the caller that made it and the HTTP
// thread. A caller that stops waiting drops its share and the thread still
// writes into memory it owns; the last owner frees the body.
struct HttpExchange {
  // Fixed by the caller before the thread sees the exchange.
  UpdateServer server;
  std::string path;
  HttpTimeouts timeouts;
  NameLookupFn lookup = SystemNameLookup;
  // Written by the thread before it sets the idle event; the caller reads
  // them only after seeing that event set.
  int status = kHttpFailed;  // a request the thread never ran fails
  std::string body;
};

struct UpdateCheckState {
  UpdateCheckState() = default;
  UpdateCheckState(const UpdateCheckState&) = delete;
  UpdateCheckState& operator=(const UpdateCheckState&) = delete;
  // A context that goes with its thread still running (NetEnd not called)
  // must not wait out a request's time limit.
  ~UpdateCheckState() { wake.raise(); }

  // Under serverMutex (any thread).
  std::mutex serverMutex;
  UpdateServer server;
  bool serverChosenByCaller = false;  // SetUpdateServer was called: keep it at start

  // How long a fetch may take and how names are looked up: read by GetHTTP
  // on the caller's thread, which gives each request a copy. Tests shorten
  // and replace them.
  HttpTimeouts timeouts;
  NameLookupFn lookup = SystemNameLookup;

  // Set by InitNet, cleared by NetEnd and by a failed lookup or connection.
  std::atomic<bool> enabled{false};
  // Whether the HTTP thread runs (InitNet to NetEnd).
  std::atomic<bool> threadStarted{false};
  // One caller at a time: taken by GetHTTP and given back on every path.
  Event requestLock{Event::Reset::Auto, /*initiallySet=*/true};
  // Set by the thread while it waits for work, and when it has finished a
  // request; reset by the caller that hands one over.
  Event idle{Event::Reset::Manual};
  // Under slotMutex: the request handed to the thread, until it takes it.
  std::mutex slotMutex;
  std::shared_ptr<HttpExchange> slot;
  // Raised by NetEnd: ends every network wait of the thread at once. Opened
  // by InitNet before the thread starts, closed by NetEnd after it ended.
  WakeSignal wake;
  // Its wake event is the request event. Last, so that it is stopped before
  // the members it uses go.
  StoppableThread thread;
};

}  // namespace vl
