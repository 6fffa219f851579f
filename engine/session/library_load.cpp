// Runs when the engine library is loaded into a process and when it is
// unloaded (or the process ends).
#include "engine/session/lifecycle.h"

namespace {

struct LibraryLoad {
  LibraryLoad() { vl::EngineLoad(); }
  ~LibraryLoad() { vl::EngineUnload(); }
};

const LibraryLoad g_libraryLoad;

}  // namespace
