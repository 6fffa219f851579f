// What the AVI reader and writer share: closing, error names, and the table
// through which the media layer reaches them.
#include <cstdint>

#include "engine/core/runlog.h"
#include "engine/media/avi_state.h"

namespace vl {

int AviClose(AviRecord* rec) {
  AviState* st = StateOf(rec);
  if (!st) return 0;
  int result = 0;
  if (st->writer) {
    // Finishing writes the trailer; a file that could not be finished is
    // broken, and the caller must hear of it.
    mediaio::Status status = st->writer->finish();
    if (!status.ok()) {
      LogMessage(VL_LOG_ERROR, "Could not finish output AVI file '%s'.\n\n%s", st->path.c_str(),
                 status.message.c_str());
      result = -2;
    } else {
      StoreThousandths(st->path, st->frameRate);
    }
  }
  delete st;
  rec->internal = nullptr;
  rec->frame = nullptr;
  if (!rec->writer) {
    rec->audio = nullptr;  // the buffer went with the state
    rec->audioBytes = 0;
  }
  return result;
}

const char* AviErrorName(int code) {
  switch (uint32_t(code)) {
    case 0x80040154u: return "AVI Handler Not Registered";
    case 0x800401F0u: return "AVI COM Not Initialized";
    case 0x80044066u: return "AVI Bad Format";
    case 0x80044067u: return "AVI Memory Error";
    case 0x8004406Du: return "AVI File Read Error";
    case 0x8004406Eu: return "AVI File Write Error";
    case 0x8004406Fu: return "AVI File Open Error";
    case 0x80044074u: return "AVI Buffer Too Small";
    default: return "";
  }
}

const char* AviFailureReason(const AviRecord* rec) {
  const AviState* st = static_cast<const AviState*>(rec->internal);
  return st ? st->failure.c_str() : "";
}

const AviOperations& AviFileOperations() {
  static constexpr AviOperations kOps = {AviOpen,     AviBeginStreaming, AviGetFrame,
                                         AviGetAudio, AviCreate,         AviPutFrame,
                                         AviPutAudio, AviClose,          AviErrorName,
                                         AviFailureReason, AviPassFrame, AviFrameInto,
                                         AviFrameRows};
  return kOps;
}

}  // namespace vl
