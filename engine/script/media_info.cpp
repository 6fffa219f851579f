#include "engine/script/media_info.h"

#include "engine/core/runlog.h"
#include "engine/media/video_file.h"
#include "engine/platform/numbers.h"
#include "engine/script/script_files.h"

namespace vl {
namespace {

// An input handle opened for one question and closed when it is answered.
class DirectHandle {
 public:
  DirectHandle(const char* path, const char* asker) {
    LogMessage(VL_LOG_TRACE, "%s(%s) failed, opening file directly...", asker, path);
    opened_ = VideoFileOpen(&vf_, path, true) == 0;
  }
  ~DirectHandle() { VideoFileClose(&vf_); }
  DirectHandle(const DirectHandle&) = delete;
  DirectHandle& operator=(const DirectHandle&) = delete;

  bool opened() const { return opened_; }
  VideoFile& file() { return vf_; }

 private:
  VideoFile vf_{};
  bool opened_ = false;
};

bool EmptyPath(const char* path) { return !path || !*path; }

// Whether the table answered: it did, or the file could not be opened.
bool TableAnswered(ScriptFileStatus status) {
  return status == ScriptFileStatus::kOk || status == ScriptFileStatus::kOpenFailed;
}

}  // namespace

int MediaFileKind(const char* path) {
  if (EmptyPath(path)) return -1;
  int kind = 0;
  ScriptFileStatus status = ScriptFileHandlerGetType(path, &kind);
  if (TableAnswered(status)) return status == ScriptFileStatus::kOk ? kind : -2;
  DirectHandle handle(path, "ScriptFileHandlerGetType");
  return handle.opened() ? handle.file().handler : -2;
}

int MediaFileSize(const char* path, int* width, int* height) {
  if (EmptyPath(path)) return -1;
  int w = 0, h = 0;
  ScriptFileStatus status = ScriptFileHandlerGetXY(path, &w, &h);
  if (TableAnswered(status)) {
    if (status != ScriptFileStatus::kOk) return -2;
    if (width) *width = w;
    if (height) *height = h;
    return 0;
  }
  DirectHandle handle(path, "ScriptFileHandlerGetXY");
  if (!handle.opened()) return -2;
  if (width) *width = int(handle.file().width);
  if (height) *height = int(handle.file().height);
  return 0;
}

int MediaFileLengthHundredths(const char* path) {
  if (EmptyPath(path)) return -1;
  float seconds = 0;
  ScriptFileStatus status = ScriptFileHandlerGetLength(path, &seconds);
  if (TableAnswered(status))
    return status == ScriptFileStatus::kOk ? RoundHalfEven(double(seconds) * 100.0) : -2;
  DirectHandle handle(path, "ScriptFileHandlerGetLength");
  if (!handle.opened()) return -2;
  RefreshLoggerLength(&handle.file());
  return RoundHalfEven(double(handle.file().length) * 100.0);
}

}  // namespace vl
