// What the processor offers beyond the x86-64 baseline, asked once.
#pragma once

namespace vl::mediaio {

// Whether the processor runs AVX2 instructions.
bool ProcessorHasAvx2();

}  // namespace vl::mediaio
