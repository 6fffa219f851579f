// Engine stages whose modules are not built yet: each does nothing and
// succeeds until the module that owns it replaces it.
#pragma once

namespace vl {

// Update-check networking.
void InitNet();
void NetEnd();

}  // namespace vl
