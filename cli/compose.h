// Puts the sources and events of an invocation into the engine's project
// through the model exports, over the project InitVL leaves (new) or the
// project file the invocation names.
#pragma once

#include <string>
#include <vector>

#include "cli/arguments.h"

namespace vlcli {

struct ComposeResult {
  int exitCode = 0;     // 0 done; 2 an argument the model refused (unknown
                        // position or source name, too many events); 1 an
                        // engine failure
  std::string message;  // for the user when exitCode is not 0
};

// Loads the invocation's project file, if any, adds its sources and events,
// and saves the result when asked to.
ComposeResult ComposeProject(const Invocation& invocation);

// The sources of the composed project, loaded and added alike: their files,
// names and (when not 0) starts.
std::vector<SourceSpec> ComposedSources();

}  // namespace vlcli
