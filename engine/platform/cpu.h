#pragma once

namespace vl {

// Processors this process may run on (its affinity mask), at least 1.
// The environment variable VL_CPUS (a positive number) overrides it, so that
// tests can choose the single- and multi-processor paths.
int ProcessorCount();

}  // namespace vl
