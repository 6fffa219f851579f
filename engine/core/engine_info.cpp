#include "engine/core/engine_info.h"

#include "engine/core/core_context.h"

namespace vl {

const EngineInfo& Engine() { return CoreCtx().engine.info; }
EngineInfo& MutableEngineInfo() { return CoreCtx().engine.info; }

uint32_t MakeInstanceId(pid_t pid, uint32_t randomBits) {
  constexpr uint32_t kPidBits = 22;  // the kernel's largest pid_max is 2^22
  constexpr uint32_t kPidMask = (uint32_t(1) << kPidBits) - 1;
  return (randomBits << kPidBits) | (uint32_t(pid) & kPidMask);
}

bool EngineInitialised() { return CoreCtx().engine.initialised.load(); }
void SetEngineInitialised(bool running) { CoreCtx().engine.initialised.store(running); }

}  // namespace vl
