// An open datalogger source: the import, its settings, and the range the
// project uses. The record lives on the heap behind the media handle's
// slot; every routine here works under the record's lock.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "engine/core/runlog.h"
#include "engine/datalogger/logger_data.h"
#include "engine/datalogger/logger_import.h"
#include "engine/datalogger/logger_source.h"
#include "engine/datalogger/logger_times.h"

namespace vl {
namespace {

// The length the media layer reads follows the timing step.
void PublishLength(LoggerSlot* slot, LoggerData& data) {
  if (!data.table.loaded) return;
  slot->length = data.table.duration;
  slot->lengthChanged = 1;
  data.table.loaded = false;
}

void Reassign(LoggerSlot* slot, LoggerData& data) {
  const uint8_t timeColumn = data.table.channel[kTimeCol];
  const float timeScale = data.table.timeScale;
  LoggerAssignColumns(&data.table, &data.conf, true);
  // The sources' settings are applied again after every segment of a
  // render; the row times only change with the time channel.
  if (data.table.channel[kTimeCol] != timeColumn || data.table.timeScale != timeScale)
    BuildLoggerTimeIndex(data.table, &data.times);
  data.dirty = true;
  PublishLength(slot, data);
}

bool Allocate(std::vector<uint8_t>& picture, int code, const char* message, bool quiet,
              int* failure) {
  try {
    picture.assign(kLoggerPictureBytes, 0);
    return true;
  } catch (const std::bad_alloc&) {
    if (!quiet) LogMessage(VL_LOG_ERROR, message, int(kLoggerPictureBytes));
    *failure = code;
    return false;
  }
}

int32_t SetRange(LoggerData& data, float start, float end) {
  const LoggerTable& t = data.table;
  if (t.rowCount == 0) return data.rangeEnd;
  const int32_t first = int32_t(LoggerSampleAtTime(t, data.times, start, 0, t.rowCount - 1));
  const int32_t last = int32_t(LoggerSampleAtTime(t, data.times, end, 0, t.rowCount - 1));
  if (first != data.rangeStart || last != data.rangeEnd) {
    data.rangeStart = first;
    data.rangeEnd = last;
    data.dirty = true;
  }
  return data.rangeEnd;
}

}  // namespace

int LoggerOpen(const char* path, LoggerSlot* slot, bool quiet) {
  *slot = LoggerSlot{};
  std::unique_ptr<LoggerData> data(new (std::nothrow) LoggerData);
  if (!data) return -1;
  LoggerReadOptions options;
  options.quiet = quiet;
  if (LoggerFileRead(path, &data->table, options) != 0) return -1;
  LoggerTable& t = data->table;
  BuildLoggerTimeIndex(t, &data->times);
  LogMessage(VL_LOG_TRACE,
             "LoggerOpen(%s)  Type: %d  SampleRate: %0.2f  Length: %0.2f  TimeScale: %0.2f", path,
             t.formatType, double(t.sampleRate), double(t.duration), double(t.timeScale));

  VlBitmapInfoHeader& h = data->header;
  h.size = sizeof(VlBitmapInfoHeader);
  h.width = kLoggerWidth;
  h.height = kLoggerHeight;
  h.planes = 1;
  h.bitCount = 32;
  h.compression = 0;
  h.sizeImage = uint32_t(kLoggerPictureBytes);
  int failure = 0;
  if (!Allocate(data->background, -2,
                "Unable to allocate %d bytes of memory for datalogger bitmap data!", quiet,
                &failure) ||
      !Allocate(data->frame, -3, "Unable to allocate %d bytes of memory for datalogger bitmap frame!",
                quiet, &failure))
    return failure;
  // The settings records are part of the record itself, so they cannot fail
  // on their own.
  LoggerOptDefaults(data->opt);
  std::memset(&data->conf, 0, sizeof data->conf);  // inactive until a source applies one
  SetRange(*data, 0, t.duration);
  data->dirty = true;

  slot->frameFormat = &data->header;
  slot->frame = data->frame.data();
  slot->width = kLoggerWidth;
  slot->height = kLoggerHeight;
  slot->length = t.duration;
  t.loaded = false;  // the media layer takes the length now
  slot->state = data.release();
  return 0;
}

void LoggerClose(LoggerSlot* slot) {
  if (!slot) return;
  if (LoggerData* data = slot->state) {
    { std::lock_guard wait(data->lock); }  // a user still inside finishes first
    delete data;
  }
  *slot = LoggerSlot{};
}

int32_t LoggerSetRange(LoggerSlot* slot, float start, float end) {
  if (!slot || !slot->state) return -1;
  std::lock_guard hold(slot->state->lock);
  return SetRange(*slot->state, start, end);
}

void LoggerReassign(LoggerSlot* slot) {
  if (!slot || !slot->state) return;
  std::lock_guard hold(slot->state->lock);
  Reassign(slot, *slot->state);
}

void LoggerApplySettings(LoggerSlot* slot, const LoggerConf* conf, const LoggerOpt* opt,
                         uint8_t lapTimerHold) {
  if (!slot || !slot->state) return;
  LoggerData& data = *slot->state;
  std::lock_guard hold(data.lock);
  LoggerConfDefaults(data.conf, conf);
  LoggerOptDefaults(data.opt, opt);
  data.lapTimerHold = lapTimerHold;
  Reassign(slot, data);
}

bool LoggerCopyColumnName(LoggerSlot* slot, int column, char* out, size_t size) {
  if (!slot || !slot->state || !out || size == 0 || column < 0) return false;
  LoggerData& data = *slot->state;
  std::lock_guard hold(data.lock);
  if (uint32_t(column) >= data.table.columnCount) return false;
  const char* name = data.table.columnNames[column];
  const size_t length = std::min(strnlen(name, kLoggerNameBytes), size - 1);
  std::memcpy(out, name, length);
  out[length] = '\0';
  return true;
}

}  // namespace vl
