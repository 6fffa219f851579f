#include "engine/session/engine_context.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/engine_info.h"
#include "engine/session/lifecycle.h"

namespace vl {
namespace {

// The threads of a started engine read the current context: swapping it
// under them would hand them another engine's state half way.
void RequireNotStarted(const char* what) {
  if (CurrentContextBase() && EngineInitialised()) {
    std::fprintf(stderr, "velmora: %s while the engine is started\n", what);
    std::abort();
  }
}

}  // namespace

ScopedEngineContext::ScopedEngineContext(RunFiles files)
    : fresh_(std::make_unique<EngineContext>()), previous_(CurrentContextBase()) {
  RequireNotStarted("a fresh engine context was made current");
  SetCurrentContext(fresh_.get());
  PrepareLoadedContext();
  // Every context the session makes is an EngineContext.
  if (files == RunFiles::kShared && previous_)
    ShareRunFiles(static_cast<const EngineContext&>(*previous_));
}

ScopedEngineContext::~ScopedEngineContext() {
  RequireNotStarted("a scoped engine context ended");
  SetCurrentContext(previous_);
}

}  // namespace vl
