// A new, empty project: the model reset to the built-in positions and
// default settings, and the script's open-file table emptied and enabled.
// It reaches across the model and the script layer, so it lives here.
#pragma once

namespace vl {

void NewProjectStage();

}  // namespace vl
