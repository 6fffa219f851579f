// Reading a datalogger export (comma, tab or semicolon separated text from
// lap timers, data systems and phone apps) into a LoggerTable: the
// separator is guessed, vendor layouts are recognised by their signature
// lines, the row of column names is found (or the table searched for), and
// column names are matched against the channel name tables.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/logger_records.h"
#include "engine/datalogger/logger_data.h"

namespace vl {

class LoggerByteSource;

struct LoggerReadOptions {
  bool quiet = false;  // error-class messages go to the run log only
  // The largest value table allowed, in bytes (tests lower it to see -6).
  uint64_t maxTableBytes = uint64_t(1) << 40;
};

// Codes of LoggerFileRead.
enum LoggerReadCode : int {
  kLoggerReadOk = 0,
  kLoggerCannotOpen = -1,
  kLoggerIncompatibleFormat = -2,
  kLoggerNoTable = -4,
  kLoggerNoDataRows = -5,
  kLoggerNoMemory = -6,
};

// Reads the file at path into table (cleared first; left cleared on any
// failure). 0 or a LoggerReadCode; every failure is logged.
int LoggerFileRead(const char* path, LoggerTable* table, const LoggerReadOptions& options = {});

// The same over bytes in memory; name stands for the path in messages.
int LoggerReadBytes(std::string_view bytes, const char* name, LoggerTable* table,
                    const LoggerReadOptions& options = {});

// The same over any source (the two above are this).
int LoggerReadSource(LoggerByteSource& source, const char* name, LoggerTable* table,
                     const LoggerReadOptions& options);

// Where the column-name row (or the first data row) of a file without a
// recognised heading starts, or -99, -98, -97 when no table is found.
int64_t LoggerFindTableData(LoggerByteSource& source, char separator);

// The channel assignment and timing steps: the name tables, then the
// configuration's names when conf is active (non-zero size), then the
// duration. Always succeeds.
void LoggerAssignColumns(LoggerTable* table, const LoggerConf* conf, bool quiet);

// The first column whose whole name is name (case ignored, at most 64
// characters of name compared), else kNoColumn.
uint8_t LoggerFindColumn(const LoggerTable& table, std::string_view name);
// The first column whose name begins with name, else kNoColumn.
uint8_t LoggerFindColumnPrefix(const LoggerTable& table, std::string_view name);

}  // namespace vl
