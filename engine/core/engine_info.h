// Process-wide facts fixed when the engine library is loaded.
#pragma once

#include <cstdint>
#include <string>

namespace vl {

inline constexpr const char* kAppName = "Velmora";
inline constexpr const char* kAppVersion = "1.7.1";
inline constexpr int kAppRelease = 20110215;  // YYYYMMDD, compared by the update check

struct EngineInfo {
  uint32_t instanceId = 0;
  std::string tempDirectory;  // private per-user folder, no trailing '/'; empty if unusable
  std::string logPath;        // tempDirectory + "/VL-log.csv"
  std::string scriptPath;     // tempDirectory + "/VL-%08X.tmp"
  std::string executablePath;
};

const EngineInfo& Engine();

// The instance ID: tick count times calendar seconds, modulo 2^32.
uint32_t MakeInstanceId(uint32_t tickCountMs, uint64_t calendarSeconds);

// The script file name for an instance ID: "VL-%08X.tmp".
std::string ScriptFileName(uint32_t instanceId);

// Sets the bits reported by MediaLibraryStatus (bit 0 Windows Media,
// bit 1 QuickTime, bit 2 DirectShow).
void SetMediaLibraryStatus(int bits);

}  // namespace vl
