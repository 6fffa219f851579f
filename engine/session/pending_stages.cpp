// Engine stages whose modules are not built yet. Each does nothing and
// succeeds; the issue that builds a module moves its stages into it.
#include "engine/session/pending_stages.h"

namespace vl {

void InitNet() {}
void NetEnd() {}

}  // namespace vl
