// The datalogger records as "LoggerOpt." and "LoggerConf." lines: written
// into render scripts (after "Source[name].") and into the options and
// configuration files (without prefix), and read back key by key.
#pragma once

#include <string_view>

#include "engine/core/logger_records.h"
#include "engine/platform/text_sink.h"

namespace vl {

// One line per option in the fixed order, prefixed "Source[<name>]." when
// escapedName is given. The custom layout section follows when Layout is
// 255 or 254, and always without prefix.
void LoggerWriteOptLines(const char* escapedName, TextSink& sink, const LoggerOpt& record);

// One line per configuration field; column names and labels are escaped.
void LoggerWriteConfLines(const char* escapedName, TextSink& sink, const LoggerConf& record);

// Stores the value of the option named key (the text after "LoggerOpt.",
// case ignored). 0; -1 missing record; -3 unknown key.
int LoggerSetOption(std::string_view key, std::string_view value, LoggerOpt* record);

// Stores the configuration field named key (after "LoggerConf."). Column
// names and labels are unescaped and cut to their fields; an empty value is
// a valid one (an empty column name leaves the channel to automatic
// detection). Numbers are read as C floating-point text in any locale; one
// that is no finite float reads as 0. 0; -1 missing record; -2 unknown key.
int LoggerSetConfig(LoggerConf* record, std::string_view key, std::string_view value);

// Whether the configuration key names a text field (a column name or a
// label) rather than a number.
bool LoggerConfKeyIsText(std::string_view key);

}  // namespace vl
