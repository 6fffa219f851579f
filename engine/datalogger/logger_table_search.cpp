// A table in a file whose heading the import does not know: the most common
// number of fields marks the rows, the longest run of such rows is the
// table, and the line before it may be its row of column names.
#include <algorithm>
#include <string_view>

#include "engine/core/runlog.h"
#include "engine/datalogger/logger_import.h"
#include "engine/datalogger/logger_text.h"

namespace vl {

int64_t LoggerFindTableData(LoggerByteSource& source, char separator) {
  LogMessage(VL_LOG_TRACE,
             "Searching for datalogger table data in file... (using separator %d '%c')",
             int(separator), separator);
  static constexpr int kMostFields = 127;
  auto fieldsOf = [separator](std::string_view line) {
    while (!line.empty() && line.back() == separator) line.remove_suffix(1);
    return std::min(CountSeparatedFields(line, separator), kMostFields);
  };

  LoggerLineReader reader(source);
  long linesWith[kMostFields + 1] = {};
  std::string_view raw;
  while (reader.next(&raw)) {
    std::string_view line = TrimLoggerLine(raw, separator);
    if (!line.empty()) ++linesWith[fieldsOf(line)];
  }
  int target = 0;
  for (int count = 2; count <= kMostFields; ++count)
    if (linesWith[count] > 0 && linesWith[count] >= linesWith[target]) target = count;
  if (target == 0) {
    LogMessage(VL_LOG_TRACE, "Insufficient column counts in datalogger file");
    return -99;
  }
  if (linesWith[target] < 2) {
    LogMessage(VL_LOG_TRACE,
               "Insufficient potential row count (%ld) for target column count (%d) in "
               "datalogger file",
               linesWith[target], target);
    return -98;
  }
  LogMessage(VL_LOG_TRACE, "Target datalogger column count: %d  (%ld potential rows)", target,
             linesWith[target]);

  // The longest run of lines with at least the target's fields; empty lines
  // neither extend nor break a run.
  struct Streak {
    long length = 0;
    int64_t mark = 0, previousMark = 0;
    long firstLine = 0;
  };
  Streak best, current;
  int64_t mark = 0, previousMark = 0;
  long lineNumber = 0;
  auto endStreak = [&] {
    if (current.length > best.length) best = current;
    current = Streak{};
  };
  reader.seek(0);
  while (reader.next(&raw)) {
    ++lineNumber;
    std::string_view line = TrimLoggerLine(raw, separator);
    if (line.empty()) continue;
    if (fieldsOf(line) >= target) {
      if (current.length++ == 0) current = {1, mark, previousMark, lineNumber};
      continue;
    }
    endStreak();
    previousMark = mark;
    mark = reader.position();
  }
  endStreak();
  if (best.length < 2) {
    LogMessage(VL_LOG_TRACE,
               "Insufficient row streak (%ld) for target column count (%d) in datalogger file",
               best.length, target);
    return -97;
  }
  LogMessage(VL_LOG_TRACE,
             "Found a streak of %ld rows with %d columns at file position %lld  (row %ld)",
             best.length, target, static_cast<long long>(best.mark), best.firstLine);

  // The line before the data may be its heading: the streak's start, or
  // the line after the short line before it.
  for (int64_t candidate : {best.mark, best.previousMark}) {
    reader.seek(candidate);
    while (reader.next(&raw)) {
      std::string_view line = TrimLoggerLine(raw, separator);
      if (line.empty()) {
        candidate = reader.position();
        continue;
      }
      LineMeasure measure = MeasureSeparatedLine(line, separator);
      if (measure.fields >= 2 && measure.fields > target / 2 &&
          measure.withLetters > measure.digitFirst)
        return candidate;
      break;
    }
  }
  return best.mark;
}

}  // namespace vl
