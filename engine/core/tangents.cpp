#include "engine/core/tangents.h"

#include <cmath>

namespace vl {

const std::array<double, 180>& DegreeTangents() {
  static const std::array<double, 180> table = [] {
    std::array<double, 180> tangents{};
    for (int i = 0; i < 180; ++i) tangents[size_t(i)] = std::tan(i * 0.0174532925);
    return tangents;
  }();
  return table;
}

void BuildTangentTable() { DegreeTangents(); }

}  // namespace vl
