// There is no minimum system version to enforce here; the check records
// what the engine runs on, for support, and passes.
#include <sys/utsname.h>

#include "engine/core/os_check.h"
#include "engine/core/runlog.h"
#include "engine/platform/cpu.h"

namespace vl {

bool CheckOperatingSystem() {
  utsname name{};
  if (uname(&name) != 0) {
    LogMessage(VL_LOG_TRACE, "uname() failed!");
  } else {
    const char* bits = sizeof(void*) == 8 ? "64-bit" : "32-bit";
    LogMessage(VL_LOG_FILE, "%s %s version %s (build '%s') on platform %s", name.sysname, bits,
               name.release, name.version, name.machine);
  }
  LogMessage(VL_LOG_FILE, "CPU Count: %d Arch: %s", ProcessorCount(),
             name.machine[0] ? name.machine : "unknown");
  return true;
}

}  // namespace vl
