// The two settings records a datalogger source carries: display options
// (LoggerOpt) and input configuration (LoggerConf). Their layout is public
// (velmora.h) because the front end edits copies of them, and it is stored
// byte for byte in project files.
#pragma once

#include <cstddef>

#include "engine/api/velmora.h"

namespace vl {

using LoggerOpt = ::VlLoggerOpt;
using LoggerConf = ::VlLoggerConf;

inline constexpr size_t kLoggerOptSize = 236;
inline constexpr size_t kLoggerConfSize = 1052;
static_assert(sizeof(LoggerOpt) == kLoggerOptSize);
static_assert(sizeof(LoggerConf) == kLoggerConfSize);
static_assert(offsetof(LoggerOpt, Layout) == 7 && offsetof(LoggerOpt, MaxGpsError) == 8);
static_assert(offsetof(LoggerOpt, Aux4TextColor) == 140 && offsetof(LoggerOpt, LayoutAux4Y) == 232);
static_assert(offsetof(LoggerConf, MapXCol) == 66 && offsetof(LoggerConf, Aux4Col) == 898);
static_assert(offsetof(LoggerConf, Aux4Max) == 1012 && offsetof(LoggerConf, Aux4Label) == 1040);

// Clears the record and sets the display defaults (custom layout geometry
// of the "Gauges - Standard" preset). Then, when src holds at least a
// non-zero leading size, copies min(size, 236, srcBytes) bytes of it, sets
// the size back to 236, and sends layouts 16 to 253 (no such preset) to 0.
void LoggerOptDefaults(LoggerOpt& record, const void* src = nullptr,
                       size_t srcBytes = kLoggerOptSize);

// The same for the input configuration, with at most 1,052 bytes copied.
void LoggerConfDefaults(LoggerConf& record, const void* src = nullptr,
                        size_t srcBytes = kLoggerConfSize);

}  // namespace vl
