// What the source model needs from the media and leaderboard layers when a
// file is chosen for a source. Those layers sit above the model, so the
// engine installs their routines here when it loads: the media kind comes
// from the engine's own probe unless a test installs another, and the
// leaderboard layer installs its importer when it exists.
#pragma once

#include "engine/core/leader_options.h"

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

// The media layer's answer to "what kind of file is this" (its
// GetMediaFileType), and the leaderboard layer's file import (its
// LeaderImportOpts: 0, -99 read with problems, other negatives failed).
using MediaKindProbe = int (*)(const char* path);
using LeaderboardImporter = int (*)(LeaderOptions* options, const char* path);

// The engine's own probe, installed when the library loads.
void SetDefaultMediaKindProbe(MediaKindProbe probe);
// Installs another probe or (with null) goes back to the engine's; and
// installs or removes the importer. Called on the front end's thread before
// the model is edited, or by tests.
void SetMediaKindProbe(MediaKindProbe probe);
void SetLeaderboardImporter(LeaderboardImporter importer);

// The media kind of the file at path (the installed probe's answer, else
// the engine's; 0 when neither is installed).
int MediaKindOfFile(const char* path);

// What importing a leaderboard file into a source's options gave.
enum class LeaderImport {
  kImported,
  kImportedWithProblems,  // read, with lines it could not use (the importer showed which)
  kFailed,
  kNoImporter,
};
LeaderImport ImportLeaderboardFile(LeaderOptions& options, const char* path);

}  // namespace vl
