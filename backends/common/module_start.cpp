#include "backends/common/module_start.h"

#include <string>
#include <vector>

#include "mediaio/mediaio.h"

namespace vl::backend {

bool FfmpegLibrariesMatch(Diagnostics& diagnostics) {
  const std::vector<std::string> mismatches = mediaio::RunningLibraryMismatches();
  for (const std::string& text : mismatches)
    diagnostics.note("FFmpeg library version mismatch: %s", text.c_str());
  return mismatches.empty();
}

}  // namespace vl::backend
