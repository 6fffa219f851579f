// The module's start and end, Close for both kinds of record, and the
// exports that do the same for every record.
#include <algorithm>
#include <vector>

#include "backends/common/module_start.h"
#include "backends/wm9/wm9_state.h"

namespace vl::wm9 {

std::atomic<bool> gReaderStop{false};
std::atomic<int> gThreadWaitMs{4000};
std::atomic<bool> gWriterStop{false};

vl::backend::Diagnostics& Diag() {
  static vl::backend::Diagnostics diagnostics;
  return diagnostics;
}

namespace {

std::mutex gOpenMutex;
std::vector<State*> gOpen;  // records opened or created and not closed

}  // namespace

void Register(State* state) {
  std::lock_guard lock(gOpenMutex);
  gOpen.push_back(state);
}

void Unregister(State* state) {
  std::lock_guard lock(gOpenMutex);
  gOpen.erase(std::remove(gOpen.begin(), gOpen.end(), state), gOpen.end());
}

InputState* InputOf(WM9struct* rec) {
  auto* state = rec ? static_cast<State*>(rec->internal) : nullptr;
  return state && !state->output ? static_cast<InputState*>(state) : nullptr;
}

OutputState* OutputOf(WM9struct* rec) {
  auto* state = rec ? static_cast<State*>(rec->internal) : nullptr;
  return state && state->output ? static_cast<OutputState*>(state) : nullptr;
}


}  // namespace vl::wm9

using namespace vl::wm9;

extern "C" {

int WM9Init(void) {
  OpenCounterReset();
  gReaderStop.store(false);
  gWriterStop.store(false);
  if (!vl::backend::FfmpegLibrariesMatch(Diag())) return -1;
  return 0;
}

void WM9End(void) {
  gReaderStop.store(true);
  gWriterStop.store(true);
  // Records still open lose their threads now: the module may be unloaded
  // next, and no thread may run on in it. Close still frees them.
  std::lock_guard lock(gOpenMutex);
  for (State* state : gOpen) {
    std::lock_guard call(state->call);
    if (state->output) {
      StopOutput(*static_cast<OutputState*>(state));
    } else {
      StopInput(*static_cast<InputState*>(state));
    }
  }
}

int WM9Close(WM9struct* rec) {
  if (!rec) return 0;
  auto* state = static_cast<State*>(rec->internal);
  if (!state) return 0;
  Diag().note("WM9Close()");
  Unregister(state);
  int result = 0;
  {
    std::lock_guard call(state->call);
    result = state->output ? CloseOutput(*static_cast<OutputState*>(state))
                           : CloseInput(*static_cast<InputState*>(state));
  }
  delete state;
  rec->internal = nullptr;
  rec->frame = nullptr;
  if (!rec->outputMode) {
    // The input audio buffer went with the state.
    rec->audio = nullptr;
    rec->audioBytes = 0;
  }
  return result;
}

int WM9GetDiagnostics(char* out, int size) { return Diag().copy(out, size); }

int WM9SetOutputSize(WM9struct*, int, int, int) { return -100; }

void WM9PrepareFrame(WM9struct*, float) {}

int WM9Open(const char* path, WM9struct* rec) { return WM9OpenW(path, rec); }

int WM9Create(const char* path, WM9struct* rec) { return WM9CreateW(path, rec); }

}  // extern "C"
