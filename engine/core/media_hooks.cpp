#include "engine/core/media_hooks.h"

#include <atomic>

#include "engine/api/velmora.h"

namespace vl {
namespace {

std::atomic<MediaKindProbe> g_probe{nullptr};
std::atomic<LeaderboardImporter> g_importer{nullptr};

}  // namespace

void SetMediaKindProbe(MediaKindProbe probe) { g_probe.store(probe); }
void SetLeaderboardImporter(LeaderboardImporter importer) { g_importer.store(importer); }

int MediaKindOfFile(const char* path) {
  MediaKindProbe probe = g_probe.load();
  // The media layer's own answer unless a test installed another; its
  // failures (negative codes) match no kind.
  return probe ? probe(path) : GetMediaFileType(path);
}

int ImportLeaderboardFile(LeaderOptions& options, const char* path) {
  LeaderboardImporter importer = g_importer.load();
  return importer ? importer(&options, path) : -100;
}

}  // namespace vl
