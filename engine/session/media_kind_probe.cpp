#include "engine/session/media_kind_probe.h"

#include "engine/core/media_hooks.h"
#include "engine/script/media_info.h"

namespace vl {

void InstallMediaKindProbe() { SetDefaultMediaKindProbe(MediaFileKind); }

}  // namespace vl
