#include "engine/datalogger/logger_import.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "engine/core/number_readers.h"
#include "engine/core/runlog.h"
#include "engine/core/time_strings.h"
#include "engine/datalogger/logger_numbers.h"
#include "engine/datalogger/logger_text.h"
#include "engine/platform/numbers.h"

namespace vl {
namespace {

constexpr size_t kFieldCapacity = 2048;
constexpr size_t kNameCapacity = 64;
constexpr size_t kKeptValue = 63;  // header texts keep this much
constexpr uint32_t kMaxRows = 0x7FFFFFFF;
constexpr int kSeparatorSampleLines = 30;

int ErrorLevel(bool quiet) { return quiet ? VL_LOG_FILE : VL_LOG_ERROR; }

// Field number `index` (0-based) of a line, read with capacity; empty when
// the line has fewer fields or the field does not fit.
std::string_view NthField(std::string_view line, char separator, int index, size_t capacity) {
  for (int i = 0;; ++i) {
    SeparatedField field = ReadSeparatedField(separator, line, capacity);
    if (field.consumed == 0) return {};
    if (i == index) return field.fits ? field.text : std::string_view();
    line.remove_prefix(field.consumed);
  }
}

void StoreText(char (&out)[kLoggerTextBytes], std::string_view text) {
  text = text.substr(0, std::min(text.size(), kKeptValue));
  std::memset(out, 0, sizeof out);
  if (!text.empty()) std::memcpy(out, text.data(), text.size());  // an empty value may have no bytes at all
}

char GuessSeparator(LoggerLineReader& reader) {
  long commas = 0, tabs = 0, semicolons = 0;
  std::string_view raw;
  for (int lines = 0; lines < kSeparatorSampleLines && reader.next(&raw);) {
    std::string_view line = TrimLoggerLine(raw, 0);
    if (line.empty()) continue;
    ++lines;
    for (char c : line) {
      commas += c == ',';
      tabs += c == '\t';
      semicolons += c == ';';
    }
  }
  char separator = ',';
  if (tabs > commas && tabs > semicolons)
    separator = '\t';
  else if (semicolons > tabs && semicolons > commas)
    separator = ';';
  LogMessage(VL_LOG_TRACE,
             "File sample contains %ld commas, %ld tabs, and %ld semi-colons. Separator value: %d",
             commas, tabs, semicolons, int(separator));
  return separator;
}

// Whether a "Time" key's value is a heading (it has words) rather than the
// log's clock time; upper-cases the value's letters as it looks.
bool ClockValueHasWords(std::string& value) {
  bool digitSeen = false;
  bool words = false;
  for (char& c : value) {
    if (c >= '0' && c <= '9') {
      digitSeen = true;
      continue;
    }
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z') {
      const bool meridiem = c == 'A' || c == 'P' || c == 'M';
      if (!meridiem || !digitSeen) words = true;
    }
  }
  return words;
}

enum class Step { kNextLine, kHeadingTest, kColumnNames };

// Pass 1a: header lines, signatures and the row of column names.
class HeaderPass {
 public:
  HeaderPass(LoggerTable& table, char separator, const char* name, bool quiet)
      : table_(table), separator_(separator), name_(name), quiet_(quiet) {}

  // 0 column names read (*dataStart after their line), 1 the lines ran
  // out first, or kLoggerIncompatibleFormat.
  int run(LoggerLineReader& reader, int64_t* dataStart) {
    std::string_view raw;
    while (reader.next(&raw)) {
      const std::string_view line = TrimLoggerLine(raw, separator_);
      const std::string_view first =
          TrimLoggerField(NthField(line, separator_, 0, kFieldCapacity));
      Step step = Step::kColumnNames;
      if (!header_) {
        int code = 0;
        step = classify(line, first, &code);
        if (code != 0) return code;
        if (step == Step::kHeadingTest) step = headingTest(first);
      }
      if (step != Step::kColumnNames) continue;
      if (first.empty()) {
        header_ = true;
        continue;
      }
      readColumnNames(line);
      *dataStart = reader.position();
      return 0;
    }
    return 1;
  }

  void startInHeaderMode() { header_ = true; }

 private:
  Step classify(std::string_view line, std::string_view first, int* code) {
    if (LoggerNameBegins(first, "Velmora Data")) {
      table_.formatType = 1;
      return Step::kHeadingTest;
    }
    if (LoggerNameBegins(first, "Data Output From Race Technology")) {
      table_.formatType = 4;
      return Step::kHeadingTest;
    }
    if (LoggerNameBegins(first, "RLC ")) {
      table_.formatType = 7;
      return Step::kHeadingTest;
    }
    const std::string_view value = TrimLoggerField(NthField(line, separator_, 1, kFieldCapacity));
    if (LoggerNameIs(first, "Format")) {
      if (LoggerNameBegins(value, "Traqmate Trackv"))
        table_.formatType = 2;
      else if (LoggerNameBegins(value, "AIM") || LoggerNameBegins(value, "MoTeC"))
        table_.formatType = 6;
      else if (table_.formatType == 0) {
        const std::string shown(value);
        LogMessage(ErrorLevel(quiet_), "Incompatible datalogger file format (%s): '%s'",
                   shown.c_str(), name_);
        *code = kLoggerIncompatibleFormat;
      }
      return Step::kNextLine;
    }
    if (LoggerNameIs(first, "Track") || LoggerNameIs(first, "Venue")) {
      StoreText(table_.track, value);
    } else if (LoggerNameIs(first, "Vehicle")) {
      StoreText(table_.vehicle, value);
    } else if (LoggerNameIs(first, "Driver") || LoggerNameIs(first, "User")) {
      StoreText(table_.driver, value);
    } else if (LoggerNameIs(first, "Starting Date") || LoggerNameIs(first, "Date") ||
               LoggerNameIs(first, "Log Date")) {
      StoreText(table_.logDate, value);
    } else if (LoggerNameIs(first, "Time") || LoggerNameIs(first, "Starting Time") ||
               LoggerNameIs(first, "Log Time")) {
      std::string clock(value);
      if (clock.empty() || !ClockValueHasWords(clock)) {
        StoreText(table_.logTime, clock);
        return Step::kNextLine;
      }
    } else if (LoggerNameBegins(first, "Sample Rate")) {
      table_.sampleRate = SaturatingFloat(ParseDecimal(value));
    } else if (LoggerNameBegins(first, "Duration")) {
      table_.duration = SaturatingFloat(ParseDecimal(value));
    } else if (LoggerNameBegins(first, "[column names]")) {
      table_.formatType = 9;
      header_ = true;
      return Step::kNextLine;
    }
    return plainLine(line, first);
  }

  // Lines without a key of their own: in a file of no known layout yet, a
  // line that begins like a known heading is the heading.
  Step plainLine(std::string_view line, std::string_view first) {
    if (table_.formatType != 0) return Step::kHeadingTest;
    if (LoggerNameBegins(line, "Elapsed Time,X,Y,Z,Latitude,Longitude") ||
        LoggerNameBegins(line, "Elapsed Time\tX\tY\tZ\tLatitude\tLongitude")) {
      table_.formatType = 8;
      return Step::kColumnNames;
    }
    if (LoggerNameBegins(line, "time;latitude;longitude")) {
      table_.formatType = 9;
      return Step::kColumnNames;
    }
    static constexpr std::string_view kHeadingStarts[] = {
        "Elapsed Time", "time ", "LAPINDEX", "Time(sec)", "Lap #", "sats"};
    bool heading = LoggerNameIs(first, "Time");
    for (std::string_view start : kHeadingStarts) heading = heading || LoggerNameBegins(first, start);
    if (heading && CountSeparatedFields(line, separator_) >= 2) {
      table_.formatType = 5;
      return Step::kColumnNames;
    }
    return Step::kHeadingTest;
  }

  Step headingTest(std::string_view first) {
    switch (table_.formatType) {
      case 1:
      case 7:
        return LoggerNameIs(first, "Time") ? Step::kColumnNames : Step::kNextLine;
      case 2:
        return LoggerNameIs(first, "GPS Reading") ? Step::kColumnNames : Step::kNextLine;
      case 4:
        return LoggerNameIs(first, "time [s]") ? Step::kColumnNames : Step::kNextLine;
      case 6:
        if (first.empty()) header_ = true;
        return LoggerNameIs(first, "Time") ? Step::kColumnNames : Step::kNextLine;
      case 5:
      case 8:
        return Step::kColumnNames;
      default:
        return Step::kNextLine;
    }
  }

  // The names end at the end of the line, at a name that does not fit, or
  // after the last column the table can hold.
  void readColumnNames(std::string_view line) {
    for (;;) {
      SeparatedField field = ReadSeparatedField(separator_, line, kNameCapacity);
      if (field.consumed == 0 || !field.fits) return;
      if (table_.columnCount == kLoggerMaxColumns) {
        LogMessage(VL_LOG_FILE, "Too many columns in datalogger file: '%s'", name_);
        return;
      }
      const std::string_view text = TrimLoggerField(field.text);
      std::memcpy(table_.columnNames[table_.columnCount++], text.data(), text.size());
      line.remove_prefix(field.consumed);
    }
  }

  LoggerTable& table_;
  const char separator_;
  const char* const name_;
  const bool quiet_;
  bool header_ = false;
};

// The lines of the table, without empty lines and section markers.
bool NextTableLine(LoggerLineReader& reader, const LoggerTable& table, char separator,
                   std::string_view* line) {
  std::string_view raw;
  while (reader.next(&raw)) {
    *line = TrimLoggerLine(raw, separator);
    if (line->empty()) continue;
    if (table.formatType == 9 && LoggerNameBegins(*line, "[data]")) continue;
    return true;
  }
  return false;
}

bool HasDigitAndNoLetter(std::string_view text) {
  bool digit = false;
  for (char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return false;
    digit = digit || (c >= '0' && c <= '9');
  }
  return digit;
}

// A line under the names is data when a field that is not its column's
// name holds a number; otherwise it names units, which join the names.
bool IsDataRow(const LoggerTable& table, std::string_view line, char separator) {
  for (uint32_t c = 0; c < table.columnCount; ++c) {
    SeparatedField field = ReadSeparatedField(separator, line, kFieldCapacity);
    if (field.consumed == 0) break;
    line.remove_prefix(field.consumed);
    const std::string_view text = field.fits ? TrimLoggerField(field.text) : std::string_view();
    if (LoggerNameIs(text, table.columnNames[c])) continue;
    if (RoundHalfEven64(ParseDecimal(text) * 10000.0) != 0 || HasDigitAndNoLetter(text))
      return true;
  }
  return false;
}

void MergeUnitRow(LoggerTable& table, std::string_view line, char separator) {
  for (uint32_t c = 0; c < table.columnCount; ++c) {
    SeparatedField field = ReadSeparatedField(separator, line, kFieldCapacity);
    if (field.consumed == 0) break;
    line.remove_prefix(field.consumed);
    const std::string_view unit = field.fits ? TrimLoggerField(field.text) : std::string_view();
    char* name = table.columnNames[c];
    if (unit.empty() || LoggerNameIs(unit, name)) continue;
    std::string merged = std::string(name) + ' ' + std::string(unit);
    merged.resize(std::min(merged.size(), kLoggerNameBytes - 1));
    std::memset(name, 0, kLoggerNameBytes);
    std::memcpy(name, merged.data(), merged.size());
  }
}

double FieldValue(std::string_view text, bool packedTime) {
  if (packedTime) return ReadPackedTime(text);
  if (text.find(':') != std::string_view::npos) return ReadTimeString(text);
  return ParseDecimal(text);
}

int Fail(LoggerTable* table, int code) {
  *table = LoggerTable{};
  return code;
}

}  // namespace

int LoggerReadSource(LoggerByteSource& source, const char* name, LoggerTable* table,
                     const LoggerReadOptions& options) {
  *table = LoggerTable{};
  const bool quiet = options.quiet;
  LoggerLineReader reader(source);

  LogMessage(VL_LOG_TRACE, "Loading datalogger file... (pass 0)");
  const char separator = GuessSeparator(reader);
  reader.seek(0);

  LogMessage(VL_LOG_TRACE, "Loading datalogger file... (pass 1a)");
  HeaderPass header(*table, separator, name, quiet);
  int64_t dataStart = 0;
  int found = header.run(reader, &dataStart);
  if (found == kLoggerIncompatibleFormat) return Fail(table, found);
  if (found != 0 && !reader.failed()) {
    const int64_t at = LoggerFindTableData(source, separator);
    if (at >= 0) {
      LogMessage(VL_LOG_TRACE, "Datalogger data found at position %lld in file: '%s'",
                 static_cast<long long>(at), name);
      reader.seek(at);
      header.startInHeaderMode();
      found = header.run(reader, &dataStart);
    }
    if (found != 0 && !reader.failed()) {
      LogMessage(ErrorLevel(quiet), "No datalogger data found: '%s'", name);
      return Fail(table, kLoggerNoTable);
    }
  }

  LogMessage(VL_LOG_TRACE, "Loading datalogger file... (pass 1b; type: %d)", table->formatType);
  uint32_t rows = 0;
  bool rowsCut = false;
  if (!reader.failed()) {
    reader.seek(dataStart);
    std::string_view line;
    while (NextTableLine(reader, *table, separator, &line)) {
      if (rows != 0) {
        if (rows == kMaxRows) {
          rowsCut = true;
          break;
        }
        ++rows;
      } else if (IsDataRow(*table, line, separator)) {
        rows = 1;
      } else {
        MergeUnitRow(*table, line, separator);
        dataStart = reader.position();
      }
    }
  }
  if (reader.failed()) {
    LogMessage(ErrorLevel(quiet), "Unable to read datalogger file: '%s'", name);
    return Fail(table, kLoggerCannotOpen);
  }
  if (rows == 0) {
    LogMessage(ErrorLevel(quiet), "No datalogger data found: '%s'", name);
    return Fail(table, kLoggerNoDataRows);
  }
  if (rowsCut)
    LogMessage(VL_LOG_FILE, "Datalogger file has more rows than can be read; using the first %u: '%s'",
               rows, name);

  const uint64_t cells = uint64_t(rows) * table->columnCount;
  const uint64_t bytes = cells * sizeof(double);
  LoggerValues values;
  if (bytes <= options.maxTableBytes && cells <= SIZE_MAX / sizeof(double))
    values.reset(static_cast<double*>(std::calloc(cells ? size_t(cells) : 1, sizeof(double))));
  if (!values) {
    LogMessage(ErrorLevel(quiet), "Unable to allocate %llu bytes of memory for datalogger!",
               static_cast<unsigned long long>(bytes));
    return Fail(table, kLoggerNoMemory);
  }

  LogMessage(VL_LOG_TRACE, "Loading datalogger file... (pass 2)");
  int packedTimeColumn = -1;
  if (table->formatType == 9)
    for (uint32_t c = 0; c < table->columnCount && packedTimeColumn < 0; ++c)
      if (LoggerNameIs(table->columnNames[c], "time")) packedTimeColumn = int(c);
  reader.seek(dataStart);
  std::string_view line;
  const uint32_t columns = table->columnCount;
  for (uint32_t row = 0; row < rows && NextTableLine(reader, *table, separator, &line); ++row) {
    double* out = values.get() + size_t(row) * columns;
    for (uint32_t c = 0; c < columns; ++c) {
      SeparatedField field = ReadSeparatedField(separator, line, kFieldCapacity);
      if (field.consumed == 0) break;  // the rest of the row stays 0
      line.remove_prefix(field.consumed);
      if (field.fits) out[c] = FieldValue(field.text, int(c) == packedTimeColumn);
    }
  }
  if (reader.failed()) {
    LogMessage(ErrorLevel(quiet), "Unable to read datalogger file: '%s'", name);
    return Fail(table, kLoggerCannotOpen);
  }
  table->rowCount = rows;
  table->values = std::move(values);
  LoggerAssignColumns(table, nullptr, quiet);
  return kLoggerReadOk;
}

int LoggerReadBytes(std::string_view bytes, const char* name, LoggerTable* table,
                    const LoggerReadOptions& options) {
  LoggerMemorySource source(bytes);
  return LoggerReadSource(source, name ? name : "", table, options);
}

int LoggerFileRead(const char* path, LoggerTable* table, const LoggerReadOptions& options) {
  const char* name = path ? path : "";
  LoggerFileSource source(name);
  if (!source.valid()) {
    *table = LoggerTable{};
    LogMessage(ErrorLevel(options.quiet), "Unable to open datalogger file: '%s'", name);
    return kLoggerCannotOpen;
  }
  return LoggerReadSource(source, name, table, options);
}

}  // namespace vl
