// The leaderboard options as "Leader." lines of a render script, written
// after "Source[name]." and read back key by key.
#pragma once

#include <string_view>

#include "engine/core/leader_options.h"
#include "engine/platform/text_sink.h"

namespace vl {

// The nine header lines, then five lines for each row in use.
void LeaderWriteLines(const char* escapedName, TextSink& sink, const LeaderOptions& options);

// Stores the value of key (the text after "Leader.", case ignored). Rows
// above 25 store 25; "Pos[n]." needs n below Rows (and at most 24); row
// texts are cut to their fields (3 and 20 bytes, at a character boundary);
// an unknown row key is ignored. 0, or -3 for an unknown key or a bad row.
int LeaderSetOption(LeaderOptions& options, std::string_view key, std::string_view value);

}  // namespace vl
