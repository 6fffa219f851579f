// A table of tangents, so that turning a heading into a direction needs no
// call to tan per sample. The table never changes once made.
#pragma once

#include <array>

namespace vl {

// tan(i x 0.0174532925) for the whole degrees i = 0..179, computed on the
// first call (safe from any thread) and constant after.
const std::array<double, 180>& DegreeTangents();

// The engine's start stage: makes the table before any thread needs it.
void BuildTangentTable();

}  // namespace vl
