#include "engine/core/media_hooks.h"

#include "engine/core/core_context.h"

namespace vl {
namespace {

MediaHooksState& Hooks() { return CoreCtx().mediaHooks; }

}  // namespace

void SetDefaultMediaKindProbe(MediaKindProbe probe) { Hooks().defaultProbe.store(probe); }
void SetMediaKindProbe(MediaKindProbe probe) { Hooks().probe.store(probe); }
void SetLeaderboardImporter(LeaderboardImporter importer) { Hooks().importer.store(importer); }

int MediaKindOfFile(const char* path) {
  MediaKindProbe probe = Hooks().probe.load();
  if (!probe) probe = Hooks().defaultProbe.load();
  // Failures (negative codes) match no kind.
  return probe ? probe(path) : kMediaKindUnknown;
}

LeaderImport ImportLeaderboardFile(LeaderOptions& options, const char* path) {
  LeaderboardImporter importer = Hooks().importer.load();
  if (!importer) return LeaderImport::kNoImporter;
  switch (importer(&options, path)) {
    case 0: return LeaderImport::kImported;
    case -99: return LeaderImport::kImportedWithProblems;  // the importer's "read with problems"
    default: return LeaderImport::kFailed;
  }
}

}  // namespace vl
