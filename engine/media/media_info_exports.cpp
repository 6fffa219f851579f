// The media-information exports the front end calls. Until the script's
// open-file table exists, each opens a handle of its own, quietly, reads the
// answer and closes it again.
#include "engine/api/velmora.h"
#include "engine/core/runlog.h"
#include "engine/media/type_detect.h"
#include "engine/media/video_file.h"
#include "engine/platform/numbers.h"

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

}  // namespace
}  // namespace vl

using namespace vl;

extern "C" VL_API int GuessMediaFileType(const char* path) {
  return GuessMediaType(path);
}

extern "C" VL_API int GetMediaFileType(const char* path) {
  if (EmptyPath(path)) return -1;
  DirectHandle handle(path, "ScriptFileHandlerGetType");
  return handle.opened() ? handle.file().handler : -2;
}

extern "C" VL_API int GetMediaFileXY(const char* path, int* width, int* height) {
  if (EmptyPath(path)) return -1;
  DirectHandle handle(path, "ScriptFileHandlerGetXY");
  if (!handle.opened()) return -2;
  if (width) *width = int(handle.file().width);
  if (height) *height = int(handle.file().height);
  return 0;
}

extern "C" VL_API int GetMediaFileLength(const char* path) {
  if (EmptyPath(path)) return -1;
  DirectHandle handle(path, "ScriptFileHandlerGetLength");
  if (!handle.opened()) return -2;
  RefreshLoggerLength(&handle.file());
  return RoundHalfEven(double(handle.file().length) * 100.0);
}
