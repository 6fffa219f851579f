#include "engine/session/engine_hooks.h"

#include "engine/core/media_hooks.h"
#include "engine/leaderboard/leader_files.h"
#include "engine/media/overlay_handlers.h"
#include "engine/media/overlay_sources.h"
#include "engine/render/overlay/leader_render.h"
#include "engine/render/overlay/logger_render.h"
#include "engine/script/media_info.h"

namespace vl {

void InstallEngineHooks() {
  SetDefaultMediaKindProbe(MediaFileKind);
  RegisterOverlayHandlers();
  SetLeaderboardImporter(LeaderReadFile);
  SetLoggerFrameDrawer(LoggerDrawFrame);
  SetLeaderFrameDrawer(LeaderDrawFrame);
}

}  // namespace vl
