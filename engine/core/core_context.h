// The core layer's slice of the engine context: the model, the run log and
// the process facts, with the hooks that upper layers install into core.
#pragma once

#include "engine/core/engine_info_state.h"
#include "engine/core/file_dialog_state.h"
#include "engine/core/media_hooks_state.h"
#include "engine/core/model_state.h"
#include "engine/core/runlog_state.h"
#include "engine/core/update_check_state.h"
#include "engine/platform/engine_context_base.h"

namespace vl {

struct CoreContext : PlatformContext {
  EngineInfoState engine;
  RunLogState runLog;
  ModelState model;
  MediaHooksState mediaHooks;
  FileDialogState fileDialog;
  UpdateCheckState updateCheck;
};

// The current context as the core layer sees it.
inline CoreContext& CoreCtx() { return static_cast<CoreContext&>(PlatformCtx()); }

}  // namespace vl
