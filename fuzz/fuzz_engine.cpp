#include "fuzz/fuzz_engine.h"

#include <cstring>

#include "engine/api/velmora.h"
#include "engine/datalogger/formats_context.h"

namespace vlfuzz {
namespace {

// Reads every byte of what the engine hands the front end, so that a message
// built past its buffer or from a dangling text shows up under the address
// sanitizer here, where it is made, rather than in a user's message box.
int SwallowMessage(void*, int, const char* caption, const char* text) {
  volatile size_t length = std::strlen(caption) + std::strlen(text);
  (void)length;
  return 0;
}

}  // namespace

void InstallEngineContext() {
  if (vl::CurrentContextBase()) return;
  // Never freed: the targets use it until the process ends, and the engine's
  // one context pointer keeps it reachable for the leak check.
  vl::SetCurrentContext(new vl::FormatsContext);
  SetMessageSink(&SwallowMessage, nullptr);
}

}  // namespace vlfuzz
