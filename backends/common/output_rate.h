// The frame rate a writer is given, as the rational a container stores.
#pragma once

#include "mediaio/mediaio.h"

namespace vl::backend {

// 25 stays 25/1, 29.97 becomes 30000/1001 (and so for every n * 1000 /
// 1001), anything else is kept to the millisecond. A rate that is not a
// number, not positive or above 1000 gives 30/1.
mediaio::Rational OutputFrameRate(double fps);

}  // namespace vl::backend
