// The leaderboard file as the front end reaches it. Records are copied in
// and out whole, so that a failed call leaves the caller's record as it
// was. Neither needs a started engine.
#include <cstring>

#include "engine/api/velmora.h"
#include "engine/leaderboard/leader_files.h"

extern "C" VL_API int LeaderExportOpts(const VlLeaderOptions* record, const char* path) {
  if (!record || !path) return -1;
  vl::LeaderOptions copy;
  std::memcpy(&copy, record, sizeof copy);
  return vl::LeaderWriteFile(&copy, path);
}

extern "C" VL_API int LeaderImportOpts(VlLeaderOptions* record, const char* path) {
  if (!record || !path) return -1;
  vl::LeaderOptions read;
  std::memcpy(&read, record, sizeof read);
  const int result = vl::LeaderReadFile(&read, path);
  if (result == 0 || result == -99) std::memcpy(record, &read, sizeof read);
  return result;
}
