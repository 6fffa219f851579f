// The media-information exports the front end calls, over the script
// layer's routines that share its open-file table.
#include "engine/api/velmora.h"
#include "engine/media/type_detect.h"
#include "engine/script/logger_columns.h"
#include "engine/script/media_info.h"

using namespace vl;

extern "C" VL_API int GuessMediaFileType(const char* path) { return GuessMediaType(path); }

extern "C" VL_API int GetMediaFileType(const char* path) { return MediaFileKind(path); }

extern "C" VL_API int GetMediaFileXY(const char* path, int* width, int* height) {
  return MediaFileSize(path, width, height);
}

extern "C" VL_API int GetMediaFileLength(const char* path) {
  return MediaFileLengthHundredths(path);
}

extern "C" VL_API const char* GetLoggerSourceColumn(int source, int column) {
  return LoggerSourceColumn(source, column);
}
