// Datalogger and leaderboard sources are not part of the build yet: opening
// one is refused with a run-log line that says so, and the other routines
// have nothing to act on.
#include "engine/core/runlog.h"
#include "engine/media/overlay_sources.h"

namespace vl {

int LoggerOpen(const char* path, LoggerSlot* slot, bool) {
  *slot = LoggerSlot{};
  LogMessage(VL_LOG_FILE, "Datalogger files are not yet available in this build: '%s'",
             path ? path : "");
  return kSourceKindNotYetAvailable;
}
int LoggerDrawFrame(LoggerSlot*, float) { return -99; }
void LoggerSetRange(LoggerSlot*, float, float) {}
void LoggerClose(LoggerSlot* slot) { *slot = LoggerSlot{}; }

int LeaderOpen(LeaderSlot* slot, bool) {
  *slot = LeaderSlot{};
  LogMessage(VL_LOG_FILE, "Leaderboards are not yet available in this build");
  return kSourceKindNotYetAvailable;
}
int LeaderDraw(LeaderSlot*) { return -99; }
void LeaderClose(LeaderSlot* slot) { *slot = LeaderSlot{}; }

}  // namespace vl
