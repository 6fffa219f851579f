// Engine stages whose modules are not built yet. Each does nothing and
// succeeds; the issue that builds a module moves its stages into it.
#include "engine/core/engine_stages.h"

namespace vl {

void InitNet() {}
void NetEnd() {}

void ResetSourceTables() {}
int SetupBuiltinPositions() { return 0; }
int SetupEventList() { return 0; }
void EmptyModel() {}

int VideoFileInit() { return 0; }
void VideoFileEnd() {}

int StartRenderThread() { return 0; }
void EndRenderThread() {}
void PreviewEnd() {}

void NewProjectStage() {}

}  // namespace vl
