// Process-wide facts: the executable, fixed when the engine library is
// loaded, and the instance ID and the paths of the engine's files, fixed
// when the engine first starts in a process.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace vl {

inline constexpr const char* kAppName = "Velmora";
inline constexpr const char* kAppVersion = "1.7.1";
inline constexpr int kAppRelease = 20110215;  // YYYYMMDD, compared by the update check

// The ID and paths are set by the first InitVL (StartRunFiles), 0 and empty
// before.
struct EngineInfo {
  uint32_t instanceId = 0;
  std::string tempDirectory;  // private per-user folder, no trailing '/'; empty if unusable
  bool freshTempDirectory = false;  // made because the usual folder was unsafe
  std::string logPath;        // tempDirectory + "/VL-log-<pid>.csv"
  std::string scriptPath;     // tempDirectory + "/VL-<pid>-<8 hex>.tmp"; empty if not made
  std::string executablePath;
};

const EngineInfo& Engine();
// For the engine's load and start only.
EngineInfo& MutableEngineInfo();

// Whether InitVL has run and EndVL has not; exports that need the running
// engine check it.
bool EngineInitialised();
void SetEngineInitialised(bool running);

// The instance ID: the pid in the low 22 bits (every pid fits), so that
// engines running at the same time differ, and random bits above them.
uint32_t MakeInstanceId(pid_t pid, uint32_t randomBits);

}  // namespace vl
