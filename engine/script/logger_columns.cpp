#include "engine/script/logger_columns.h"

#include "engine/core/runlog.h"
#include "engine/core/sources.h"
#include "engine/datalogger/logger_data.h"
#include "engine/media/video_file.h"
#include "engine/script/script_files.h"

namespace vl {

const char* LoggerSourceColumn(int source, int column) {
  // A copy, so the name stays readable after the file closes or another
  // thread opens it.
  thread_local char name[kLoggerNameBytes];
  const SourceInfo* info = GetSourceInfo(source);
  if (!info) {
    LogMessage(VL_LOG_TRACE, "GetSourceFileName(%d) failed in GetLoggerSourceColumn()", source);
    return nullptr;
  }
  ScriptFilesLock lock;
  ScriptFileStatus status;
  VideoFile* vf = ScriptFileHandlerGet(lock, info->fileName, &status);
  if (!vf) {
    LogMessage(VL_LOG_TRACE, "ScriptFileHandlerGetVideo(%s) failed in GetLoggerSourceColumn()",
               info->fileName);
    return nullptr;
  }
  if (vf->handler != kHandlerLogger) {
    LogMessage(VL_LOG_TRACE, "Media source is not a datalogger in GetLoggerSourceColumn()");
    return nullptr;
  }
  return LoggerCopyColumnName(&vf->logger, column, name, sizeof name) ? name : nullptr;
}

}  // namespace vl
