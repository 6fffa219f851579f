// The stages InitVL runs and EndVL undoes. Each belongs to the module that
// owns the resource; modules that have not been built yet keep an empty
// stage in pending_stages.cpp, which their own work replaces.
#pragma once

namespace vl {

// Operating-system check: logs what the system is; false only if the system
// cannot run the engine.
bool CheckOperatingSystem();

// Update-check networking.
void InitNet();
void NetEnd();

// The model tables: emptied (counts 0, undo copy current), and filled with the
// built-in display positions and the empty event list. Each returns 0 or a
// negative code.
void ResetSourceTables();
int SetupBuiltinPositions();
int SetupEventList();
void EmptyModel();

// Media layer with its backends.
int VideoFileInit();
void VideoFileEnd();

// The render and preview threads.
int StartRenderThread();
void EndRenderThread();
void PreviewEnd();

// Glyph fonts for captions and overlays.
void SetupFonts();
void ForgetFonts();

// An empty project with the built-in positions and default settings, and
// the script's open-file table emptied and enabled.
void NewProjectStage();

// The script's open-file table: emptied and enabled by a new project,
// closed and disabled before the media layer ends.
void ScriptFilesReset();
void ScriptFilesEnd();

// Copy-video worker threads; a failure leaves compositing single-threaded.
void StartCopyVideoThreads();
void EndCopyVideoThreads();

}  // namespace vl
