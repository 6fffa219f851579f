// Facts about processes that the engine's file housekeeping needs.
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace vl {

// Whether a process with this id exists now (one of another user counts).
bool ProcessExists(pid_t pid);

// 32 random bits from the kernel; from the clock and the pid when it has none.
uint32_t RandomBits32();

}  // namespace vl
