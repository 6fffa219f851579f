#include "engine/platform/cpu.h"

#include <sched.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace vl {

int ProcessorCount() {
  if (const char* forced = std::getenv("VL_CPUS")) {
    int n = 0;
    const char* end = forced + std::strlen(forced);
    auto [ptr, ec] = std::from_chars(forced, end, n);
    if (ec == std::errc() && ptr == end && n > 0) return n > 1024 ? 1024 : n;
  }
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) {
    int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  return 1;
}

}  // namespace vl
