// The module a thread's log lines come from. Each engine thread names itself
// once when it starts ("render", "preview", "copy worker 2", "audio"), so
// that a run-log line written while several threads run says which wrote
// it. The caller's own thread has no name.
#pragma once

namespace vl {

// name must outlive the thread (a literal, or storage the thread owns).
void SetLogModule(const char* name);
// The calling thread's name; empty when it has none.
const char* LogModule();

}  // namespace vl
