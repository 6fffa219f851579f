#include <cstring>
#include <memory>
#include <new>

#include "engine/core/media_hooks.h"
#include "engine/core/runlog.h"
#include "engine/core/source_records.h"
#include "engine/leaderboard/leader_source.h"
#include "engine/platform/ascii.h"

namespace vl {
namespace {

// Failures are errors the user sees, or run-log lines when the caller asked
// for quiet.
int ErrorLevel(bool quiet) { return quiet ? VL_LOG_FILE : VL_LOG_ERROR; }

bool IsDefaultsMarker(const char* path) { return AsciiEqualsNoCase(path, kLeaderboardFileMarker); }

}  // namespace

int LeaderOpen(const char* path, LeaderSlot* slot, bool quiet) {
  *slot = LeaderSlot{};
  if (!path) path = "";
  LogMessage(VL_LOG_TRACE, "LeaderOpen(%s)", path);
  std::vector<uint8_t> frame;
  try {
    frame.assign(kLeaderPictureBytes, 0);
  } catch (const std::bad_alloc&) {
    LogMessage(ErrorLevel(quiet), "Unable to allocate %d bytes of memory for leaderboard bitmap frame!",
               int(kLeaderPictureBytes));
    return -1;
  }
  // Both option records are part of the record: one allocation.
  std::unique_ptr<LeaderData> data(new (std::nothrow) LeaderData);
  if (!data) {
    LogMessage(ErrorLevel(quiet), "Unable to allocate %d bytes of memory for leaderboard option data!",
               int(sizeof(LeaderData)));
    return -2;
  }
  if (IsDefaultsMarker(path)) {
    LeaderResetOpts(&data->options);
  } else {
    const LeaderImport imported = ImportLeaderboardFile(data->options, path);
    if (imported != LeaderImport::kImported && imported != LeaderImport::kImportedWithProblems) {
      LogMessage(ErrorLevel(quiet), "Unable to import leaderboard data");
      return -3;
    }
  }
  data->header = VlPackedFrameHeader(kLeaderSide, kLeaderSide, 32);
  data->frame = std::move(frame);
  for (size_t i = 3; i < kLeaderPictureBytes; i += 4) data->frame[i] = 255;  // opaque black
  data->check = true;

  slot->frameFormat = &data->header;
  slot->frame = data->frame.data();
  slot->width = kLeaderSide;
  slot->height = kLeaderSide;
  slot->state = data.release();
  return 0;
}

void LeaderApplyOptions(LeaderSlot* slot, const LeaderOptions* options, uint8_t font,
                        uint8_t arrowTenths) {
  if (!slot || !slot->state) return;
  LeaderData& data = *slot->state;
  std::lock_guard hold(data.lock);
  LeaderResetOpts(&data.options, options, options ? sizeof *options : 0);
  data.font = font;
  data.arrowTenths = arrowTenths;
  data.check = true;
}

void LeaderClose(LeaderSlot* slot) {
  if (!slot) return;
  delete slot->state;
  *slot = LeaderSlot{};
}

}  // namespace vl
