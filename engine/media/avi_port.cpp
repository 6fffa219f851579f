#include "engine/media/avi_port.h"

#include "engine/media/media_context.h"

namespace vl {

const AviOperations& Avi() {
  const AviOperations* ops = MediaCtx().aviPort.ops.load();
  return ops ? *ops : AviFileOperations();
}

void SetAviOperations(const AviOperations* ops) { MediaCtx().aviPort.ops.store(ops); }

}  // namespace vl
