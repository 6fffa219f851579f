#include "engine/core/media_hooks.h"

#include <atomic>

namespace vl {
namespace {

std::atomic<MediaKindProbe> g_defaultProbe{nullptr};
std::atomic<MediaKindProbe> g_probe{nullptr};
std::atomic<LeaderboardImporter> g_importer{nullptr};

}  // namespace

void SetDefaultMediaKindProbe(MediaKindProbe probe) { g_defaultProbe.store(probe); }
void SetMediaKindProbe(MediaKindProbe probe) { g_probe.store(probe); }
void SetLeaderboardImporter(LeaderboardImporter importer) { g_importer.store(importer); }

int MediaKindOfFile(const char* path) {
  MediaKindProbe probe = g_probe.load();
  if (!probe) probe = g_defaultProbe.load();
  // Failures (negative codes) match no kind.
  return probe ? probe(path) : kMediaKindUnknown;
}

int ImportLeaderboardFile(LeaderOptions& options, const char* path) {
  LeaderboardImporter importer = g_importer.load();
  return importer ? importer(&options, path) : -100;
}

}  // namespace vl
