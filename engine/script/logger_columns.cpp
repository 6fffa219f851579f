#include "engine/script/logger_columns.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/runlog.h"
#include "engine/core/sources.h"
#include "engine/datalogger/logger_data.h"
#include "engine/media/video_file.h"
#include "engine/script/script_files.h"
#include "engine/script/script_files_state.h"

namespace vl {
namespace {

void TraceNotALogger() {
  LogMessage(VL_LOG_TRACE, "Media source is not a datalogger in GetLoggerSourceColumn()");
}

// The column's name copied into name, or null when the handle is not a
// datalogger or has no such column.
const char* CopyColumnName(VideoFile* vf, int column, char* name, size_t size) {
  if (vf->handler != kHandlerLogger) {
    TraceNotALogger();
    return nullptr;
  }
  return LoggerCopyColumnName(&vf->logger, column, name, size) ? name : nullptr;
}

// The column names of a file read on a handle of this thread's own, kept
// while the file stays the same: a channel picker asks for every column in
// turn, and a long log takes a while to read.
struct OwnColumnNames {
  std::string path;
  FileIdentity identity;
  bool logger = false;
  std::vector<std::string> names;
};

// Reads the file's names into names; false when it cannot be opened.
bool ReadOwnColumnNames(const std::string& path, OwnColumnNames* names) {
  *names = OwnColumnNames{};
  const FileIdentity identity = IdentityOf(path);
  VideoFile own{};
  const bool opened = VideoFileOpen(&own, path.c_str(), true) == 0;
  if (opened) {
    names->path = path;
    names->identity = identity;
    names->logger = own.handler == kHandlerLogger;
    char name[kLoggerNameBytes];
    for (int column = 0; names->logger && LoggerCopyColumnName(&own.logger, column, name, sizeof name);
         ++column)
      names->names.emplace_back(name);
  }
  VideoFileClose(&own);
  return opened;
}

}  // namespace

const char* LoggerSourceColumn(int source, int column) {
  // A copy, so the name stays readable after the file closes or another
  // thread opens it.
  thread_local char name[kLoggerNameBytes];
  const SourceInfo* info = GetSourceInfo(source);
  if (!info) {
    LogMessage(VL_LOG_TRACE, "GetSourceFileName(%d) failed in GetLoggerSourceColumn()", source);
    return nullptr;
  }
  ScriptFileStatus status;
  {
    ScriptFilesLock lock;
    if (VideoFile* vf = ScriptFileHandlerGet(lock, info->fileName, &status))
      return CopyColumnName(vf, column, name, sizeof name);
  }
  LogMessage(VL_LOG_TRACE, "ScriptFileHandlerGetVideo(%s) failed in GetLoggerSourceColumn()",
             info->fileName);
  if (status == ScriptFileStatus::kOpenFailed) return nullptr;
  // The table cannot serve (while a render runs its handles are the render
  // thread's): the names come from a handle of this thread's own, as the
  // media-information questions do.
  thread_local OwnColumnNames own;
  const std::string path = info->fileName;
  if (!(own.path == path && own.identity == IdentityOf(path)) && !ReadOwnColumnNames(path, &own))
    return nullptr;
  if (!own.logger) {
    TraceNotALogger();
    return nullptr;
  }
  if (column < 0 || size_t(column) >= own.names.size()) return nullptr;
  std::snprintf(name, sizeof name, "%s", own.names[size_t(column)].c_str());
  return name;
}

}  // namespace vl
