// Loading and unloading the engine library, and starting and stopping the
// engine (InitVL / EndVL).
#pragma once

#include <cstddef>

namespace vl {

// What happens when the library is loaded into a process: identity, private
// temporary folder, run log, paths, and the first log lines. A test program
// that links the engine directly calls these itself.
void EngineLoad();
// Deletes the script file and closes the run log.
void EngineUnload();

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

bool EngineInitialised();

// The owner handle the front end passed to InitVL (may be null).
void* OwnerWindow();

}  // namespace vl
