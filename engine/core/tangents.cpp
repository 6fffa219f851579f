#include "engine/core/tangents.h"

#include <cmath>

namespace vl {

double g_degreeTangents[180];

void BuildTangentTable() {
  for (int i = 0; i < 180; ++i) g_degreeTangents[i] = std::tan(i * 0.0174532925);
}

}  // namespace vl
