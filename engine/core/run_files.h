// The files an engine keeps in its private folder, named after the process
// that made them so that engines running side by side never share one: the
// run log "VL-log-<pid>.csv" and the script "VL-<pid>-<8 hex digits>.tmp".
// Killed runs leave theirs behind; the next engine to start removes them.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vl {

// Logs of ended processes kept for a look after a crash (the newest ones).
inline constexpr size_t kKeptEndedLogs = 5;

std::string LogFileName(pid_t pid);
std::string ScriptFileName(pid_t pid, uint32_t token);

// The pid in a log or script name of ours; 0 when name is not one.
pid_t PidOfLogName(std::string_view name);
pid_t PidOfScriptName(std::string_view name);

// Creates this process's script file in dir, mode 0600 and exclusively:
// "VL-<pid>-<token>.tmp", with another random token while a name is taken.
// The path, or "" when no name could be had.
std::string CreateScriptFile(const std::string& dir, pid_t pid, uint32_t firstToken);

// Removes from dir the scripts of ended processes and their logs beyond the
// newest keptLogs. Only regular files of this user with names of ours are
// touched; files of running processes never.
void RemoveLeftoverFiles(const std::string& dir, size_t keptLogs);

}  // namespace vl
