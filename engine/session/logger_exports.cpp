// The datalogger settings files and layout table as the front end reaches
// them. Records are copied in and out whole, so that a failed call leaves
// the caller's record as it was. None of these needs a started engine: the
// layout answers come from the preset data until the media layer's start
// builds the table.
#include <cstring>

#include "engine/api/velmora.h"
#include "engine/datalogger/logger_files.h"
#include "engine/datalogger/logger_layouts.h"

namespace {

template <typename Record>
Record CopyIn(const Record* from) {
  Record copy;
  std::memcpy(&copy, from, sizeof copy);
  return copy;
}

template <typename Record>
void CopyOut(Record* to, const Record& from) {
  std::memcpy(to, &from, sizeof from);
}

}  // namespace

extern "C" VL_API int LoggerExportOpts(const VlLoggerOpt* record, const char* path) {
  if (!record || !path) return -1;
  const vl::LoggerOpt copy = CopyIn(record);
  return vl::LoggerWriteOptsFile(&copy, path);
}

extern "C" VL_API int LoggerImportOpts(VlLoggerOpt* record, const char* path) {
  if (!record || !path) return -1;
  vl::LoggerOpt read = CopyIn(record);
  const int result = vl::LoggerReadOptsFile(&read, path);
  if (result == 0 || result == -99) CopyOut(record, read);
  return result;
}

extern "C" VL_API int LoggerExportConfig(const VlLoggerConf* record, const char* path) {
  if (!record || !path) return -1;
  const vl::LoggerConf copy = CopyIn(record);
  return vl::LoggerWriteConfFile(&copy, path);
}

extern "C" VL_API int LoggerImportConfig(VlLoggerConf* record, const char* path) {
  if (!record || !path) return -1;
  vl::LoggerConf read = CopyIn(record);
  const int result = vl::LoggerReadConfFile(&read, path);
  if (result == 0 || result == -99) CopyOut(record, read);
  return result;
}

extern "C" VL_API int LoggerGetLayoutParam(int layout, int parameter) {
  return vl::LoggerLayoutParam(layout, parameter);
}

extern "C" VL_API const char* LoggerGetLayoutName(int layout) {
  return vl::LoggerLayoutName(layout);
}

extern "C" VL_API int LoggerInitCustomLayout(int layout, VlLoggerOpt* record) {
  if (!record) return -1;
  vl::LoggerOpt changed = CopyIn(record);
  const int result = vl::LoggerCopyPresetToCustom(layout, &changed);
  if (result == 0) CopyOut(record, changed);
  return result;
}
