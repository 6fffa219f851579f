// What lower layers are handed from above when the library loads: the
// model's "what kind of file is this" (answered by the script layer's
// open-file table), the media layer's rows for the datalogger and
// leaderboard sources, which the media layer does not build in, and the
// datalogger's overlay drawing, which lives above it.
#pragma once

namespace vl {

void InstallEngineHooks();

}  // namespace vl
