// Each source is asked of the engine before anything is rendered: a file
// the engine cannot open would be left out of the render with no more than
// a logged line, and a --start past a clip's end shows black and silence.
#pragma once

#include <string>
#include <vector>

#include "cli/arguments.h"

namespace vlcli {

struct SourceCheck {
  std::string error;                  // a source that cannot be opened; empty when none
  std::vector<std::string> warnings;  // for the user, the render goes on
};

// With allowMissing, a source that cannot be opened is a warning instead.
SourceCheck CheckSources(const std::vector<SourceSpec>& sources, bool allowMissing);

}  // namespace vlcli
