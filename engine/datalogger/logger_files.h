// The datalogger settings files: the options file (first line "VLLO1") and
// the configuration profile ("VLLC1"). Each is a short header and the
// record's "LoggerOpt." or "LoggerConf." lines without a source prefix, so a
// user can read and edit it.
//
// Readers never leave a record half read: they fill a copy set to the
// defaults and hand it over only when the file was read (0 or -99). Writers
// never leave a half-written file under the name: the text goes to a new
// file beside it, which replaces the old one only once it is complete.
#pragma once

#include <string_view>

#include "engine/core/logger_records.h"
#include "engine/platform/text_sink.h"

namespace vl {

// Longest line the readers take; the rest of a longer line is dropped and
// the line counted as ignored.
inline constexpr size_t kLoggerFileLineLimit = 255;

// The whole text of each file: header, version line, record lines.
void LoggerWriteOptsText(TextSink& sink, const LoggerOpt& record);
void LoggerWriteConfText(TextSink& sink, const LoggerConf& record);

// Writes the file at path: 0; -1 no record or path (silently), or the file
// could not be created or completely written ("Unable to create datalogger
// options file: '%s'" or "... configuration profile ...", run log only).
// An older file under the name is left intact on failure.
int LoggerWriteOptsFile(const LoggerOpt* record, const char* path);
int LoggerWriteConfFile(const LoggerConf* record, const char* path);

// Reads the text of a settings file into record. name names the text in
// the run-log messages (the path). 0; -99 read, but some lines were ignored
// (each logged); -1 no record; -3 the first line does not begin with the
// file's mark; -4 a version other than 1. On -1 to -4 the record is left
// as it was; on 0 and -99 it holds the defaults with the text's values.
int LoggerReadOptsText(LoggerOpt* record, std::string_view text, const char* name);
int LoggerReadConfText(LoggerConf* record, std::string_view text, const char* name);

// The same from the file at path, and -1 also for no path, -2 when it
// cannot be opened (or is not a regular file).
int LoggerReadOptsFile(LoggerOpt* record, const char* path);
int LoggerReadConfFile(LoggerConf* record, const char* path);

}  // namespace vl
