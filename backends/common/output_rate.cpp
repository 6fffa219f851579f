#include "backends/common/output_rate.h"

#include <cmath>

namespace vl::backend {

mediaio::Rational OutputFrameRate(double fps) {
  if (!(fps > 0) || fps > 1000) return {30, 1};
  const double whole = std::round(fps);
  if (std::fabs(fps - whole) < 1e-3) return {int(whole), 1};
  const double ntsc = std::round(fps * 1.001);
  if (std::fabs(fps - ntsc * 1000.0 / 1001.0) < 1e-3) return {int(ntsc) * 1000, 1001};
  return {int(std::lround(fps * 1000)), 1000};
}

}  // namespace vl::backend
