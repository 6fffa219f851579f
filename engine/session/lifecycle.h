// Loading and unloading the engine library, and starting and stopping the
// engine (InitVL / EndVL).
#pragma once

#include <cstddef>

namespace vl {

struct EngineContext;

// What happens when the library is loaded into a process: the executable's
// path, and nothing that touches a file, so that
// nothing planted in the temporary folder can stop a program before main.
// A test program that links the engine directly calls these itself.
// EngineLoad makes the process's engine context (engine_context.h) and
// EngineUnload destroys it.
void EngineLoad();
// Deletes the script file and closes the run log; a fresh folder made in
// place of an unsafe one goes too (with our files, if no others are in it).
void EngineUnload();

// Readies the current, freshly made context as a load does: the hooks the
// lower layers are handed and the executable's path.
void PrepareLoadedContext();

// Gives the current context from's run files (ScopedEngineContext's
// RunFiles::kShared): its facts and paths, its run log, and its claim to
// have made them, so that a start in the current context makes none.
void ShareRunFiles(const EngineContext& from);

// The engine's files, as InitVL's first stage. The first call chooses the
// private folder (a fresh one when the usual one is unsafe, saying why on
// stderr and in the log), creates this process's run log and script file,
// and writes the first log lines. Every call removes what ended processes
// left behind (run_files.h). Returns 0: the engine runs on without files.
int StartRunFiles();

// One start-up stage: start() returns 0 or a failure; a failure makes the
// start return failureCode. stop (may be null) undoes a started stage.
struct EngineStage {
  const char* name;
  int (*start)();
  void (*stop)();
  int failureCode;
};

// Starts the stages in order. When one fails, the stages already started are
// stopped in reverse order and that stage's failureCode is returned.
int RunEngineStages(const EngineStage* stages, size_t count);
// Stops the first count stages, last first.
void StopEngineStages(const EngineStage* stages, size_t count);

// The owner handle the front end passed to InitVL (may be null).
void* OwnerWindow();

}  // namespace vl
