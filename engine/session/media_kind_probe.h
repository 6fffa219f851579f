// The model asks "what kind of file is this" when a file is chosen for a
// source; the answer comes from the script layer's open-file table, above
// the model, so the engine installs it when the library loads.
#pragma once

namespace vl {

void InstallMediaKindProbe();

}  // namespace vl
