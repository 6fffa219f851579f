// What the QuickTime module keeps for the whole process, and what it keeps
// behind a record's `internal`.
#pragma once

#include <atomic>
#include <memory>

#include "backends/common/diagnostics.h"

namespace vl::backend::qt {

class Input;
class Output;

struct Module {
  Diagnostics diagnostics;
  std::atomic<int> opens{0};           // numbers each open; reset by QtInit
  std::atomic<bool> ending{false};     // set by QtEnd: blocking work ends early
  // How long a frame fetch waits for the frame thread (tests shorten it).
  std::atomic<int> frameWaitMs{5000};
};

Module& TheModule();

// Behind a record's `internal`: an input or an output.
struct RecordState {
  int id = 0;
  std::unique_ptr<Input> input;
  std::unique_ptr<Output> output;
  ~RecordState();
};

}  // namespace vl::backend::qt
