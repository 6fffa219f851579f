#include "engine/media/avi_port.h"

#include <atomic>

namespace vl {
namespace {

// Until the AVI reader and writer exist, every AVI open fails as a reader
// failure would, and no AVI output can be created.
int UnavailableOpen(AviRecord*, const char*, bool) { return -2; }
int UnavailableBegin(AviRecord*, float, float) { return 0; }
int UnavailableGetFrame(AviRecord* rec, float) {
  rec->frame = nullptr;
  return -99;
}
int UnavailableGetAudio(AviRecord* rec, float, float) {
  rec->audio = nullptr;
  rec->audioBytes = 0;
  return -99;
}
int UnavailableCreate(AviRecord*, const char*) { return -100; }
int UnavailablePutFrame(AviRecord*, int, uint32_t) { return -100; }
int UnavailablePutAudio(AviRecord*, int) { return -100; }
void UnavailableClose(AviRecord* rec) { rec->internal = nullptr; }
const char* UnavailableErrorName(int) { return "AVI writer not available"; }

const AviOperations kUnavailable = {
    UnavailableOpen,     UnavailableBegin,    UnavailableGetFrame,
    UnavailableGetAudio, UnavailableCreate,   UnavailablePutFrame,
    UnavailablePutAudio, UnavailableClose,    UnavailableErrorName,
};

std::atomic<const AviOperations*> g_avi{&kUnavailable};

}  // namespace

const AviOperations& Avi() { return *g_avi.load(); }

void SetAviOperations(const AviOperations* ops) { g_avi.store(ops ? ops : &kUnavailable); }

}  // namespace vl
