#include "engine/core/runlog.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>

#include "engine/core/core_context.h"
#include "engine/platform/ascii.h"
#include "engine/platform/log_module.h"
#include "engine/platform/message_sink.h"
#include "engine/platform/numbers.h"
#include "engine/platform/paths.h"

namespace vl {
namespace {

constexpr size_t kMessageCapacity = 1024;
constexpr int kLockWaitMs = 100;

struct LevelStyle {
  const char* type;
  const char* caption;
};

LevelStyle StyleOf(int level) {
  switch (level) {
    case VL_LOG_INFO: return {"INFO", "Information"};
    case VL_LOG_WARN: return {"WARN", "Warning!"};
    case VL_LOG_ERROR: return {"ERROR", "ERROR!"};
    default: return {"", ""};
  }
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(size_t(n));
  }
  return true;
}

void WriteLogLine(int level, std::string_view message) {
  RunLogState& log = CoreCtx().runLog;
  if (log.fd.load() < 0) return;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::string line = FormatLogLine(log.instanceId.load(), local, StyleOf(level).type, message);
  // A writer that holds the lock too long must not stop logging: after the
  // bounded wait the line is written anyway, as one write.
  bool locked = log.lock.wait(kLockWaitMs);
  int fd = log.fd.load();
  if (fd >= 0) WriteAll(fd, line);
  if (locked) log.lock.set();
}

// The run log names the thread a line comes from ("[render] ..."); the
// user's message box shows the message alone.
std::string WithLogModule(std::string_view message) {
  const char* module = LogModule();
  if (!*module) return std::string(message);
  std::string line = "[";
  line.append(module).append("] ").append(message);
  return line;
}

}  // namespace

std::string FormatLogLine(uint32_t instanceId, const std::tm& t, std::string_view type,
                          std::string_view message) {
  char head[96];
  FormatC(head, sizeof head, "%08X,%d-%02d-%02d %02d:%02d:%02d,", instanceId, t.tm_year + 1900,
          t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  std::string line = head;
  line.append(type).append(",\"");
  for (char c : message) {
    if (c == '"') line.push_back('"');
    line.push_back(c);
  }
  line.append("\"\n");
  return line;
}

int LogMessage(int level, const char* format, ...) {
  if (level == VL_LOG_TRACE) return 0;
  char message[kMessageCapacity];
  message[0] = '\0';
  int n = 0;  // an absent format logs an empty message
  if (format) {
    va_list args;
    va_start(args, format);
    n = FormatCV(message, sizeof message, format, args);
    va_end(args);
  }
  size_t length = n < 0 ? 0 : std::min(size_t(n), kMessageCapacity - 1);
  // Never leave half a UTF-8 character at the cut.
  if (size_t(n) >= kMessageCapacity)
    length = WithoutPartialCharAtEnd(std::string_view(message, length)).size();
  message[length] = '\0';

  WriteLogLine(level, WithLogModule(std::string_view(message, length)));
  if (level == VL_LOG_FILE) return 0;
  return ShowUserMessage(level, StyleOf(level).caption, message);
}

int ReportFault(int code, const char* routineName) {
  const char* name = nullptr;
  switch (code) {
    case kFaultAccessViolation: name = "Access Violation"; break;
    case kFaultIllegalInstruction: name = "Illegal Instruction"; break;
    case kFaultArrayBoundsExceeded: name = "Array Bounds Exceeded"; break;
    case kFaultIntegerDivideByZero: name = "Integer Divide By Zero"; break;
    case kFaultPrivilegedInstruction: name = "Privileged Instruction"; break;
    case kFaultStackOverflow: name = "Stack Overflow"; break;
  }
  const char* routine = routineName ? routineName : "";
  if (name) {
    LogMessage(VL_LOG_FILE, "EXCEPTION: %s in %s", name, routine);
    return 1;
  }
  char unknown[24];
  FormatC(unknown, sizeof unknown, "Code %d", code);
  LogMessage(VL_LOG_FILE, "EXCEPTION: %s in %s", unknown, routine);
  return 0;
}

bool RunLogOpen(const std::string& path, uint32_t instanceId) {
  RunLogClose();
  if (path.empty()) return false;
  // Made anew: a planted FIFO, link or another user's file under the name
  // is replaced, never opened.
  int fd = ReplacePrivateFile(path);
  if (fd < 0) return false;
  if (!WriteAll(fd, "Instance ID,Timestamp,Type,Message\n")) {
    close(fd);
    return false;
  }
  RunLogState& log = CoreCtx().runLog;
  log.instanceId.store(instanceId);
  log.fd.store(fd);
  return true;
}

void RunLogClose() {
  RunLogState& log = CoreCtx().runLog;
  bool locked = log.lock.wait(-1);
  int fd = log.fd.exchange(-1);
  if (fd >= 0) close(fd);
  if (locked) log.lock.set();
}

bool RunLogShare(const RunLogState& other) {
  RunLogClose();
  const int otherFd = other.fd.load();
  if (otherFd < 0) return false;
  const int fd = fcntl(otherFd, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return false;
  RunLogState& log = CoreCtx().runLog;
  log.instanceId.store(other.instanceId.load());
  log.fd.store(fd);
  return true;
}

// Also asked between the engine's unload and a new load: no context, no log.
bool RunLogIsOpen() {
  return CurrentContextBase() && CoreCtx().runLog.fd.load() >= 0;
}

}  // namespace vl
