// The run log and the messages every engine module reports.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "engine/api/velmora.h"

namespace vl {

struct RunLogState;  // runlog_state.h

// Formats a message with printf rules (always in the C locale) into 1,024
// bytes, cutting longer output to 1,023, and logs it by level: 0 run log
// only; 1 trace, discarded; 2 to 4 run log plus the user's message sink.
// Returns the sink's result, or 0. Outside text (file names, lines read)
// must only ever be an argument, never the format.
int LogMessage(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Codes that name a fault a guarded routine met.
enum FaultCode : int32_t {
  kFaultAccessViolation = int32_t(0xC0000005),
  kFaultIllegalInstruction = int32_t(0xC000001D),
  kFaultArrayBoundsExceeded = int32_t(0xC000008C),
  kFaultIntegerDivideByZero = int32_t(0xC0000094),
  kFaultPrivilegedInstruction = int32_t(0xC0000096),
  kFaultStackOverflow = int32_t(0xC00000FD),
};

// Logs "EXCEPTION: <fault> in <routine>" at level 0. Returns 1 when the
// fault is one the routine handles (it abandons its work), 0 when it is an
// unknown code that must be passed on.
int ReportFault(int code, const char* routineName);

// Creates the run log afresh (ReplacePrivateFile) and writes its header.
// False when it cannot be made; the engine then runs without a log file.
bool RunLogOpen(const std::string& path, uint32_t instanceId);
void RunLogClose();
bool RunLogIsOpen();
// Opens the current context's run log on the file other's writes to, with
// other's instance ID: a duplicate of its descriptor, so that the lines of
// both land in one file, in order. False when other has no log open.
bool RunLogShare(const RunLogState& other);

// One CSV line of the run log: id, local time, type, quoted message with
// every '"' doubled, and a line feed.
std::string FormatLogLine(uint32_t instanceId, const std::tm& localTime, std::string_view type,
                          std::string_view message);

}  // namespace vl
