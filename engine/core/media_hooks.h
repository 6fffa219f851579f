// What the source model needs from the media and leaderboard layers when a
// file is chosen for a source. The media layer answers these; until it is
// wired in, no kind is known and choosing a file adjusts nothing.
#pragma once

#include "engine/leaderboard/leader_options.h"

namespace vl {

// Media handler kinds that change a source's defaults when its file is
// chosen.
enum MediaKind : int {
  kMediaKindUnknown = 0,  // also: the file cannot be opened
  kMediaKindBitmap = 1,
  kMediaKindAudioOnlyAvi = 5,
  kMediaKindDatalogger = 6,
  kMediaKindQtAudio = 8,
  kMediaKindQtStill = 9,
  kMediaKindLeaderboard = 10,
  kMediaKindDsAudio = 12,
  kMediaKindDsStill = 13,
};

// The media kind of the file at path (the media layer's GetMediaFileType).
int MediaKindOfFile(const char* path);

// Reads a leaderboard file into options (the leaderboard layer's
// LeaderImportOpts): 0, -99 read with problems, other negatives failed.
int ImportLeaderboardFile(LeaderOptions& options, const char* path);

}  // namespace vl
