// The leaderboard file (first line "VLLB1", extension ".VLLB"): the
// standings of a leaderboard source as short "key = value" lines that a
// user can read, edit and share, and that a source can be made from.
//
// The reader never leaves a record half read: it fills a copy set to the
// defaults and hands it over only when the file was read (0 or -99), so a
// missing or foreign file leaves the caller's standings as they were. The
// writer never leaves a half-written file under the name: the text goes to
// a new file beside it, which replaces the old one only once complete.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/core/leader_options.h"
#include "engine/platform/text_sink.h"

namespace vl {

// Longest line the reader takes. What a longer line holds past it is
// dropped (a problem, unless it is only blanks) and never read as a line
// of its own.
inline constexpr size_t kLeaderFileLineLimit = 255;

// The whole text of a file: the mark, the nine header lines, then the
// lines of each position in use (at most 25, whatever Rows says). A car
// number or name that the reader would trim or unquote is written between
// double quotes, and control characters are written as blanks, so that
// every record written reads back as it was.
void LeaderWriteText(TextSink& sink, const LeaderOptions& record);

// Writes the file at path: 0; -1 no record or path (silently), or the
// file could not be created or completely written ("Unable to create
// leaderboard file: '%s'", run log only). An older file under the name is
// left intact on failure.
int LeaderWriteFile(const LeaderOptions* record, const char* path);

// Reads the text of a leaderboard file into record; name names the text in
// the run-log messages (the path). 0; -99 read, but with problems (each
// logged: a line without "=", an unknown key, a position out of range, a
// "Rows" above 25, a car number or name cut to its field or holding
// control characters, a line cut to 255 characters); -1 no record; -3 the
// first line does not begin with "VLLB"; -4 a version other than 1. On -1
// to -4 the record is left as it was; on 0 and -99 it holds the defaults
// with the text's values, and always 25 rows.
int LeaderReadText(LeaderOptions* record, std::string_view text, const char* name);

// The same from the file at path, and -1 also for no path, -2 when it
// cannot be opened (or is not a regular file). This is the model's
// leaderboard importer (media_hooks.h).
int LeaderReadFile(LeaderOptions* record, const char* path);

}  // namespace vl
