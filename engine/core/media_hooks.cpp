// Placeholders until the media and leaderboard layers answer these: the
// model must build and behave sensibly without them.
#include "engine/core/media_hooks.h"

namespace vl {

int MediaKindOfFile(const char*) { return kMediaKindUnknown; }

int ImportLeaderboardFile(LeaderOptions&, const char*) { return -100; }

}  // namespace vl
