// The project-file and undo exports. A new project reaches into the render
// thread (it must be idle before the open media files go), the model and
// the script's open-file table, so these live in the session layer.
#include "engine/api/velmora.h"
#include "engine/core/engine_info.h"
#include "engine/core/model_tables.h"
#include "engine/core/runlog.h"
#include "engine/playback/render_thread.h"
#include "engine/script/script_files.h"
#include "engine/session/new_project.h"
#include "engine/session/project_save.h"

extern "C" {

VL_API int NewProject(void) {
  // Before InitVL there is no render thread to stop (and StopPlayback would
  // wait its whole time-out for one).
  if (vl::EngineInitialised()) StopPlayback();
  if (vl::RenderThreadPlaying() || vl::RenderIsRunning()) {
    vl::LogMessage(VL_LOG_FILE,
                   "NewProject: a render is still running; the project was left as it was");
    return -1;
  }
  vl::NewProjectStage();
  return 0;
}

VL_API int SaveProject(const char* path) { return int(vl::SaveProjectFile(path)); }

VL_API int SetUndoPoint(void) {
  vl::TakeUndoPoint();
  return 0;
}

VL_API int Undo(void) {
  vl::SwapModelCopies();  // marks the model changed, so the script is stale
  return 0;
}

}  // extern "C"
