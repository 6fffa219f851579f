// The LoadProject export: the flag as the front end passes it, the codes
// as engine/core/project_reader.h names them.
#include "engine/api/velmora.h"
#include "engine/session/project_load.h"

extern "C" VL_API int LoadProject(const char* path, int import) {
  return vl::LoadProjectFile(path, import != 0);
}
