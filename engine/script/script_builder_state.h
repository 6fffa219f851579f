// The state behind script_builder.h: which model revision the script file
// on disk was built from.
#pragma once

#include <atomic>
#include <cstdint>

namespace vl {

struct ScriptBuilderState {
  // Written by BuildScript on the front end's thread, read by any thread:
  // the script file is whole and was built at builtRevision.
  std::atomic<bool> built{false};
  std::atomic<uint32_t> builtRevision{0};
};

}  // namespace vl
