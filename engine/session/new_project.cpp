#include "engine/session/new_project.h"

#include "engine/core/model_tables.h"
#include "engine/script/script_files.h"

namespace vl {

void NewProjectStage() {
  NewModel();
  ScriptFilesReset();
}

}  // namespace vl
