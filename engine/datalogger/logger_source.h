// An open datalogger source as the media handle holds it: a pointer to its
// record, and the overlay picture and length the media layer reads. Every
// routine here takes the record's lock.
#pragma once

#include <cstdint>

#include "backends/contract/vl_backend.h"
#include "engine/core/logger_records.h"

namespace vl {

struct LoggerData;

struct LoggerSlot {
  LoggerData* state;                      // null when closed
  const VlBitmapInfoHeader* frameFormat;  // the overlay bitmap
  uint8_t* frame;
  uint32_t width;
  uint32_t height;
  float length;           // seconds
  uint8_t lengthChanged;  // set when the length moved; the media layer clears it
};

// Imports path and sets up the record: 0; -1 the import failed; -2 to -5
// an allocation failed. The slot is cleared first and stays clear on
// failure.
int LoggerOpen(const char* path, LoggerSlot* slot, bool quiet);
// Frees the record and clears the slot.
void LoggerClose(LoggerSlot* slot);

// The rows the project uses, from start to end seconds: the record is
// prepared again when they changed. The range's last row.
int32_t LoggerSetRange(LoggerSlot* slot, float start, float end);

// Runs the channel assignment again (after the configuration changed) and
// marks the record for a new prepare.
void LoggerReassign(LoggerSlot* slot);

// Sets the source's configuration and options from stored records (null:
// the defaults) and the lap timer's hold (tenths of a second), and
// reassigns the columns; the next frame prepares anew.
void LoggerApplySettings(LoggerSlot* slot, const LoggerConf* conf, const LoggerOpt* opt,
                         uint8_t lapTimerHold = 30);

// Copies the name of column `column` into out (size bytes, cut and
// terminated): true, or false when the source has no such column.
bool LoggerCopyColumnName(LoggerSlot* slot, int column, char* out, size_t size);

}  // namespace vl
