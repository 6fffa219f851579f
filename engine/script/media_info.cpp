#include "engine/script/media_info.h"

#include <functional>

#include "engine/core/runlog.h"
#include "engine/media/video_file.h"
#include "engine/platform/numbers.h"
#include "engine/script/held_file_handle.h"

namespace vl {
namespace {

bool EmptyPath(const char* path) { return !path || !*path; }

// The handle of path for one question; the trace names the table's question
// that could not be asked.
std::function<void()> TraceDirectOpen(const char* asker, const char* path) {
  return [asker, path] {
    LogMessage(VL_LOG_TRACE, "%s(%s) failed, opening file directly...", asker, path);
  };
}

}  // namespace

int MediaFileKind(const char* path) {
  if (EmptyPath(path)) return -1;
  HeldFileHandle handle(path, TraceDirectOpen("ScriptFileHandlerGetType", path));
  return handle.get() ? handle.get()->handler : -2;
}

int MediaFileSize(const char* path, int* width, int* height) {
  if (EmptyPath(path)) return -1;
  HeldFileHandle handle(path, TraceDirectOpen("ScriptFileHandlerGetXY", path));
  if (!handle.get()) return -2;
  if (width) *width = int(handle.get()->width);
  if (height) *height = int(handle.get()->height);
  return 0;
}

int MediaFileLengthHundredths(const char* path) {
  if (EmptyPath(path)) return -1;
  HeldFileHandle handle(path, TraceDirectOpen("ScriptFileHandlerGetLength", path));
  if (!handle.get()) return -2;
  RefreshLoggerLength(handle.get());
  return RoundHalfEven(double(handle.get()->length) * 100.0);
}

}  // namespace vl
