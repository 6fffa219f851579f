#include "mediaio/cpu_features.h"

namespace vl::mediaio {

bool ProcessorHasAvx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}

}  // namespace vl::mediaio
