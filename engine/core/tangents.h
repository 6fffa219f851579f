#pragma once

namespace vl {

// tan(i × 0.0174532925) for the whole degrees i = 0..179, used to turn a
// heading into a direction without calling tan per sample.
extern double g_degreeTangents[180];

void BuildTangentTable();

}  // namespace vl
