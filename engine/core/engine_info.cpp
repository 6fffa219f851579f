#include "engine/core/engine_info.h"

#include <atomic>

namespace vl {
namespace {

// Written by the engine's load and its first start (under the lifecycle
// lock), read by every thread after. Made on first use: the library's load
// hook runs before the other objects of the library are constructed.
EngineInfo& Info() {
  static EngineInfo info;
  return info;
}
std::atomic<bool> g_initialised{false};

}  // namespace

const EngineInfo& Engine() { return Info(); }
EngineInfo& MutableEngineInfo() { return Info(); }

uint32_t MakeInstanceId(pid_t pid, uint32_t randomBits) {
  constexpr uint32_t kPidBits = 22;  // the kernel's largest pid_max is 2^22
  constexpr uint32_t kPidMask = (uint32_t(1) << kPidBits) - 1;
  return (randomBits << kPidBits) | (uint32_t(pid) & kPidMask);
}

bool EngineInitialised() { return g_initialised.load(); }
void SetEngineInitialised(bool running) { g_initialised.store(running); }

}  // namespace vl
