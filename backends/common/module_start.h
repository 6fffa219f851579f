// What every backend module checks when it starts.
#pragma once

#include "backends/common/diagnostics.h"

namespace vl::backend {

// True when the FFmpeg libraries this process runs with have the major
// versions this module was built against; otherwise notes each mismatch and
// returns false, and the module must refuse to start: calls across major
// versions misread FFmpeg's structures.
bool FfmpegLibrariesMatch(Diagnostics& diagnostics);

}  // namespace vl::backend
