// The update check's exports: which server to ask, and the question.
#include "engine/api/velmora.h"
#include "engine/core/engine_info.h"
#include "engine/core/update_release.h"
#include "engine/core/update_server.h"

extern "C" VL_API int SetUpdateServer(const char* host, int port) {
  return vl::ChooseUpdateServer(host, port);
}

extern "C" VL_API int GetLatestRelease(int manual) {
  return vl::LatestRelease(manual != 0, vl::kAppRelease);
}
