#include "engine/datalogger/logger_files.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/core/engine_info.h"
#include "engine/core/runlog.h"
#include "engine/core/text_lines.h"
#include "engine/core/text_utils.h"
#include "engine/datalogger/logger_script_lines.h"
#include "engine/platform/ascii.h"
#include "engine/platform/regular_file.h"
#include "engine/platform/replace_file.h"
#include "engine/platform/scope_guard.h"

namespace vl {
namespace {

// What tells the two files apart.
struct SettingsFormat {
  std::string_view mark;       // the first line begins with it, then the version
  const char* title;           // the comment line after the mark
  std::string_view keyPrefix;  // of every setting line
  const char* cannotCreate;
  const char* cannotOpen;
  const char* notThisFormat;
  const char* badVersion;  // %d the version character's code
  const char* ignoring;    // %s the parameter, then the file
};

constexpr SettingsFormat kOptsFormat = {
    "VLLO",
    "# Velmora Datalogger Options",
    "LoggerOpt.",
    "Unable to create datalogger options file: '%s'",
    "Unable to open datalogger options file: '%s'",
    "File is not datalogger options data: '%s'",
    "Unsupported datalogger options format version (%d): '%s'",
    "Ignoring unrecognized parameter '%s' in datalogger options data: '%s'",
};

constexpr SettingsFormat kConfFormat = {
    "VLLC",
    "# Velmora Datalogger Configuration Profile",
    "LoggerConf.",
    "Unable to create datalogger configuration profile: '%s'",
    "Unable to open datalogger configuration profile: '%s'",
    "File is not a datalogger configuration profile: '%s'",
    "Unsupported datalogger configuration profile version (%d): '%s'",
    "Ignoring unrecognized parameter '%s' in datalogger configuration profile: '%s'",
};

constexpr char kVersion = '1';

// The record-specific parts of reading and writing.
template <typename Record>
struct Settings;

template <>
struct Settings<LoggerOpt> {
  static constexpr const SettingsFormat& kFormat = kOptsFormat;
  static void Defaults(LoggerOpt& record) { LoggerOptDefaults(record); }
  static int Set(LoggerOpt& record, std::string_view key, std::string_view value) {
    return LoggerSetOption(key, value, &record);
  }
  static void WriteLines(TextSink& sink, const LoggerOpt& record) {
    LoggerWriteOptLines(nullptr, sink, record);
  }
};

template <>
struct Settings<LoggerConf> {
  static constexpr const SettingsFormat& kFormat = kConfFormat;
  static void Defaults(LoggerConf& record) { LoggerConfDefaults(record); }
  static int Set(LoggerConf& record, std::string_view key, std::string_view value) {
    return LoggerSetConfig(&record, key, value);
  }
  static void WriteLines(TextSink& sink, const LoggerConf& record) {
    LoggerWriteConfLines(nullptr, sink, record);
  }
};

// One line as the readers take it: at most kLoggerFileLineLimit bytes
// without its line end ("\n" or "\r\n"), and whether more were dropped.
struct ReadLine {
  std::string text;
  bool overlong = false;

  void clear() {
    text.clear();
    overlong = false;
  }
  void add(char c) {
    if (text.size() < kLoggerFileLineLimit + 1) {  // one more, for a CR before the LF
      text.push_back(c);
    } else {
      overlong = true;
    }
  }
  void finish() {
    if (!text.empty() && text.back() == '\r' && !overlong) text.pop_back();
    if (text.size() > kLoggerFileLineLimit) {
      text.resize(kLoggerFileLineLimit);
      overlong = true;
    }
  }
};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && AsciiEqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// Applies one setting line (trimmed, not empty, no comment) unless it was
// cut (a cut line would store a cut value). False when it is refused: cut,
// without "=", with another prefix, or with a key the record does not know.
// *parameter names the line in the message: its key, or the whole line
// when it has no "=".
template <typename Record>
bool ApplyLine(Record& record, std::string_view line, bool cut, std::string* parameter) {
  const SettingsFormat& format = Settings<Record>::kFormat;
  size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    parameter->assign(line);
    return false;
  }
  std::string_view key = TrimView(line.substr(0, equals));
  std::string_view value = TrimView(line.substr(equals + 1));
  parameter->assign(key);
  if (cut || !StartsWithNoCase(key, format.keyPrefix)) return false;
  return Settings<Record>::Set(record, key.substr(format.keyPrefix.size()), value) == 0;
}

// The one reader of both files.
template <typename Record, typename Lines>
int ReadSettings(Record* record, Lines& lines, const char* name) {
  const SettingsFormat& format = Settings<Record>::kFormat;
  ReadLine line;
  if (!lines.next(&line)) line.clear();
  std::string_view first = TrimView(line.text);
  if (first.substr(0, format.mark.size()) != format.mark) {
    LogMessage(VL_LOG_FILE, format.notThisFormat, name);
    return -3;
  }
  const unsigned char version =
      first.size() > format.mark.size() ? static_cast<unsigned char>(first[format.mark.size()]) : 0;
  if (version != kVersion) {
    LogMessage(VL_LOG_FILE, format.badVersion, int(version), name);
    return -4;
  }

  Record read;
  Settings<Record>::Defaults(read);
  int ignored = 0;
  std::string parameter;
  while (lines.next(&line)) {
    std::string_view text = TrimView(line.text);
    if (text.empty() || text[0] == '#') continue;
    if (!ApplyLine(read, text, line.overlong, &parameter)) {
      LogMessage(VL_LOG_FILE, format.ignoring, parameter.c_str(), name);
      ++ignored;
    }
  }
  *record = read;
  return ignored ? -99 : 0;
}

template <typename Record>
int ReadSettingsText(Record* record, std::string_view text, const char* name) {
  if (!record) return -1;
  TextLines<ReadLine> lines(text);
  return ReadSettings(record, lines, name ? name : "");
}

// Only a regular file is a settings file: a FIFO, device or folder could
// block the read or never end.
FILE* OpenSettingsFile(const char* path) {
  int fd = OpenRegularFile(path);
  if (fd < 0) return nullptr;
  FILE* file = fdopen(fd, "r");
  if (!file) close(fd);
  return file;
}

template <typename Record>
int ReadSettingsFile(Record* record, const char* path) {
  if (!record || !path) return -1;
  FILE* file = OpenSettingsFile(path);
  if (!file) {
    LogMessage(VL_LOG_FILE, Settings<Record>::kFormat.cannotOpen, path);
    return -2;
  }
  ScopeGuard closeFile([file] { fclose(file); });
  FileLines<ReadLine> lines(file);
  return ReadSettings(record, lines, path);
}

template <typename Record>
void WriteSettingsText(TextSink& sink, const Record& record) {
  const SettingsFormat& format = Settings<Record>::kFormat;
  sink.format("%.*s%c\n%s\n# Version: %s\n", int(format.mark.size()), format.mark.data(), kVersion,
              format.title, kAppVersion);
  Settings<Record>::WriteLines(sink, record);
}

template <typename Record>
int WriteSettingsFile(const Record* record, const char* path) {
  if (!record || !path) return -1;
  StringSink text;
  WriteSettingsText(text, *record);
  if (text.failed() || !ReplaceFileWith(path, text.text())) {
    LogMessage(VL_LOG_FILE, Settings<Record>::kFormat.cannotCreate, path);
    return -1;
  }
  return 0;
}

}  // namespace

void LoggerWriteOptsText(TextSink& sink, const LoggerOpt& record) { WriteSettingsText(sink, record); }
void LoggerWriteConfText(TextSink& sink, const LoggerConf& record) { WriteSettingsText(sink, record); }

int LoggerWriteOptsFile(const LoggerOpt* record, const char* path) {
  return WriteSettingsFile(record, path);
}
int LoggerWriteConfFile(const LoggerConf* record, const char* path) {
  return WriteSettingsFile(record, path);
}

int LoggerReadOptsText(LoggerOpt* record, std::string_view text, const char* name) {
  return ReadSettingsText(record, text, name);
}
int LoggerReadConfText(LoggerConf* record, std::string_view text, const char* name) {
  return ReadSettingsText(record, text, name);
}

int LoggerReadOptsFile(LoggerOpt* record, const char* path) { return ReadSettingsFile(record, path); }
int LoggerReadConfFile(LoggerConf* record, const char* path) {
  return ReadSettingsFile(record, path);
}

}  // namespace vl
