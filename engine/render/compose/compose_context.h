// The compositor's slice of the engine context: the row kernels in use and
// the copy-video workers.
#pragma once

#include <atomic>

#include "engine/render/compose/copy_workers_state.h"
#include "engine/render/compose/simd_rows.h"
#include "engine/script/script_context.h"

namespace vl {

struct ComposeContext : ScriptContext {
  // Null until the engine starts or a test forces a level; the tables they
  // point to are constants.
  std::atomic<const RowKernels*> activeRowKernels{nullptr};
  Pool copyWorkers;
};

inline ComposeContext& ComposeCtx() { return static_cast<ComposeContext&>(PlatformCtx()); }

}  // namespace vl
