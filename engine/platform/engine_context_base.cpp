#include "engine/platform/engine_context_base.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace vl {
namespace {

// The address of the process's engine context (see the header); constant
// initialised, so it is valid while the library's load hook runs.
std::atomic<PlatformContext*> g_current{nullptr};

}  // namespace

PlatformContext::~PlatformContext() = default;

PlatformContext* CurrentContextBase() { return g_current.load(std::memory_order_acquire); }

void SetCurrentContext(PlatformContext* context) {
  g_current.store(context, std::memory_order_release);
}

PlatformContext& PlatformCtx() {
  PlatformContext* context = CurrentContextBase();
  if (!context) {
    std::fputs("velmora: the engine's state was used while the engine is not loaded\n", stderr);
    std::abort();
  }
  return *context;
}

}  // namespace vl
