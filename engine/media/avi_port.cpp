#include "engine/media/avi_port.h"

#include <atomic>

namespace vl {
namespace {

std::atomic<const AviOperations*> g_avi{nullptr};

}  // namespace

const AviOperations& Avi() {
  const AviOperations* ops = g_avi.load();
  return ops ? *ops : AviFileOperations();
}

void SetAviOperations(const AviOperations* ops) { g_avi.store(ops); }

}  // namespace vl
