// Choosing the handlers for an AVI file: one handler that delivers both
// video and audio if there is one, else video and audio from different
// handlers ("mix & match").
#pragma once

#include <cstdint>

#include "engine/media/video_file.h"

namespace vl {

// Files at least this large are not left to the AVI reader in the first pass.
inline constexpr uint64_t kLargeAviBytes = 1000000000;

// 0 opened; kMediaNoHandler when no handler could open it.
int OpenAviFile(VideoFile* vf, const char* path, bool quiet);

}  // namespace vl
