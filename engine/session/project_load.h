// Loading a project file into the model, whole or only its display
// positions. The file format lives in engine/core/project_reader.h; this
// is what reaches across layers: stopping a render, making media names
// absolute against the project's own folder, the new-project reset, the
// undo point and the check of every source's media.
#pragma once

namespace vl {

// Replaces the project (positionsOnly false) or only the display positions
// from the file at path. A whole load first stops a running render and
// refuses (kProjectRenderBusy, nothing changed) when it would not stop;
// after any other failure the model is a new project. An import takes an
// undo point first, and after a failure copies it back, so the positions
// are as before. Only regular files are read. 0 or a negative
// ProjectLoadCode; every failure is logged with its code.
int LoadProjectFile(const char* path, bool positionsOnly);

}  // namespace vl
